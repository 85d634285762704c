#include "plotter/plotfeed.h"
#include "plotter/plotview.h"
#include "support/recordinglog.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// What the plotter costs per line the board prints and per frame it draws. A board at 115200
// baud prints at most about 11,000 characters a second; a frame comes at most 25 times a
// second.
class BenchPlotter : public QObject
{
    Q_OBJECT
private slots:
    void parseLines_data();
    void parseLines();
    void drawAFullPlot();
};

void BenchPlotter::parseLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("tuple") << "(21.53, 1006.21, 45.2, 3)\r\n";
    QTest::newRow("pairs") << "t:21.53 p:1006.21 h:45.2 n:3\r\n";
    QTest::newRow("text") << "Temperature 21.53 C, pressure 1006.21 hPa\r\n";
}

// 1000 lines, about 1.5 s of a board printing flat out.
void BenchPlotter::parseLines()
{
    QFETCH(QString, line);
    const QString chunk = line.repeated(1000);
    TRecordingLog log;
    TPlotPoints points;
    TPlotFeed feed(log, points);
    QBENCHMARK
    {
        log.received.clear();
        feed.appendReceived(chunk);
    }
}

void BenchPlotter::drawAFullPlot()
{
    TPlotPoints points;
    for (int i = 0; i < TPlotPoints::Capacity; ++i)
        points.add({{}, {std::sin(i / 20.0), std::cos(i / 30.0), i / 100.0, double(i % 7)}});
    TPlotView view(points);
    view.resize(900, 300);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    QBENCHMARK
    {
        view.render(&frame);
    }
}

QTEST_MAIN(BenchPlotter)
#include "bench_plotter.moc"

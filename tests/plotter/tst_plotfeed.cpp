/*
 * Feeds text to TPlotFeed in chunks and checks both of its outputs. The TRecordingLog gets every
 * received character unchanged in received, and the program's own lines in comLines. TPlotPoints
 * gets only complete lines that parse as numbers, which the test reads through its CSV.
 */
#include "plotter/plotfeed.h"
#include "plotter/plotlineparser.h"
#include "support/recordinglog.h"

#include <QtTest>

// The board's text on its way to the console log: the log gets all of it unchanged, the
// plotter the lines that hold only numbers, however the text was cut into chunks.
class TestPlotFeed : public QObject
{
    Q_OBJECT
private slots:
    void linesAcrossChunks_data();
    void linesAcrossChunks();
    void pauseKeepsTheLogGoing();
    void restartDropsTheLineBegun();
};

void TestPlotFeed::linesAcrossChunks_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QByteArray>("csv");

    QTest::newRow("whole lines") << QStringList{"(1, 2)\r\n", "(3, 4)\r\n"}
                                 << QByteArray("value1,value2\n1,2\n3,4\n");
    QTest::newRow("a number cut in two") << QStringList{"(1, 2)\r\n(3", "0, 4", "0)\r\n"}
                                         << QByteArray("value1,value2\n1,2\n30,40\n");
    // A CR at the end of one chunk followed by an LF in the next is one line end, not an empty
    // line.
    QTest::newRow("CR LF cut in two")
        << QStringList{"1 2\r", "\n3 4\r", "\n"} << QByteArray("value1,value2\n1,2\n3,4\n");
    // A lone CR ends a line just as LF does.
    QTest::newRow("LF and lone CR")
        << QStringList{"1 2\n3 4\r5 6\n"} << QByteArray("value1,value2\n1,2\n3,4\n5,6\n");
    QTest::newRow("a line not ended yet")
        << QStringList{"1 2\r\n3 4"} << QByteArray("value1,value2\n1,2\n");
    // Only the t:... p:... lines are plotted, and their names make the header; the trailing "> "
    // never ends.
    QTest::newRow("text, prompts and empty lines between")
        << QStringList{"Booting\r\n\r\n>>> \r\nt:1 p:2\r\n", "12abc\r\nt:3 p:4\r\n> "}
        << QByteArray("t,p\n1,2\n3,4\n");
    // A line of MaxLineLength plus 10 sevens, split across two chunks, is dropped whole, and the
    // lines around it still plot.
    const QString overlong(TPlotLineParser::MaxLineLength + 10, QLatin1Char('7'));
    QTest::newRow("an overlong line, in pieces")
        << QStringList{"1 2\r\n" + overlong.left(3000), overlong.mid(3000), "\r\n3 4\r\n"}
        << QByteArray("value1,value2\n1,2\n3,4\n");
}

void TestPlotFeed::linesAcrossChunks()
{
    QFETCH(QStringList, chunks);
    QFETCH(QByteArray, csv);
    TRecordingLog log;
    TPlotPoints points;
    TPlotFeed feed(log, points);
    for (const QString &chunk : chunks)
        feed.appendReceived(chunk);
    // addToComWindow output goes only to comLines, so received holds the board's chunks alone.
    feed.addToComWindow("the program's own line");
    QCOMPARE(points.csv(), csv);
    QCOMPARE(log.received, chunks.join(QString()));
    QCOMPARE(log.comLines, QStringList{"the program's own line"});
}

void TestPlotFeed::pauseKeepsTheLogGoing()
{
    TRecordingLog log;
    TPlotPoints points;
    TPlotFeed feed(log, points);
    feed.appendReceived("1 2\r\n3 ");
    feed.setPaused(true);
    // The line begun before the pause ends during it: it is not plotted either.
    feed.appendReceived("4\r\n5 6\r\n7 ");
    feed.setPaused(false);
    feed.appendReceived("8\r\n9 10\r\n");
    QCOMPARE(points.csv(), QByteArray("value1,value2\n1,2\n7,8\n9,10\n"));
    QCOMPARE(log.received, "1 2\r\n3 4\r\n5 6\r\n7 8\r\n9 10\r\n");
}

void TestPlotFeed::restartDropsTheLineBegun()
{
    TRecordingLog log;
    TPlotPoints points;
    TPlotFeed feed(log, points);
    feed.appendReceived("1 2\r\n3");
    feed.restart();
    feed.appendReceived("4 5\r\n");
    // Without restart, the kept "3" would have made the line "34 5".
    QCOMPARE(points.csv(), QByteArray("value1,value2\n1,2\n4,5\n"));
}

QTEST_GUILESS_MAIN(TestPlotFeed)
#include "tst_plotfeed.moc"

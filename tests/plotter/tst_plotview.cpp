#include "plotter/plotpoints.h"
#include "plotter/plotview.h"

#include <QImage>
#include <QtTest>

namespace
{

// The relative luminance of a colour and the contrast ratio of two, as in the usual
// readability measure: 1 (none) to 21 (black on white).
double luminance(const QColor &color)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QPalette palette(const QColor &base, const QColor &text, const QColor &mid)
{
    QPalette colours;
    colours.setColor(QPalette::Base, base);
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Mid, mid);
    return colours;
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    }
    return count;
}

} // namespace

// The plot takes its colours from the widget's palette, and its series' colours read on light
// and dark bases alike.
class TestPlotView : public QObject
{
    Q_OBJECT
private slots:
    void followsThePalette_data();
    void followsThePalette();
    void drawsAnyValues_data();
    void drawsAnyValues();
};

void TestPlotView::followsThePalette_data()
{
    QTest::addColumn<QPalette>("colours");
    QTest::newRow("light") << palette(Qt::white, Qt::black, QColor(0xa0, 0xa0, 0xa0));
    QTest::newRow("dark") << palette(QColor(0x1e, 0x1e, 0x1e), QColor(0xdd, 0xdd, 0xdd),
                                     QColor(0x50, 0x50, 0x50));
    QTest::newRow("high contrast") << palette(Qt::black, Qt::white, Qt::white);
}

void TestPlotView::followsThePalette()
{
    QFETCH(QPalette, colours);
    const QColor base = colours.color(QPalette::Base);
    TPlotPoints points;
    // Three flat series far apart: each line lies along a row of pixels.
    for (int i = 0; i < 100; ++i)
        points.add({{}, {0, 50, 100}});
    TPlotView view(points);
    view.setPalette(colours);
    view.resize(400, 240);
    const QImage image = view.grab().toImage();

    QCOMPARE(image.pixelColor(1, 1), base);
    QVERIFY(pixelsOf(image, colours.color(QPalette::Mid)) > 100); // the frame and the grid
    for (int series = 0; series < 3; ++series) {
        const QColor color = TPlotView::seriesColor(series);
        QVERIFY2(pixelsOf(image, color) > 50, qPrintable(color.name()));
    }
    for (int series = 0; series < 8; ++series) {
        const QColor color = TPlotView::seriesColor(series);
        QVERIFY2(contrast(color, base) >= 2.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                              .arg(color.name(), base.name())
                                                              .arg(contrast(color, base))));
    }
}

void TestPlotView::drawsAnyValues_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("one point") << QList<double>{7};
    QTest::newRow("all zero") << QList<double>{0, 0, 0};
    QTest::newRow("apart by less than a step at their size") << QList<double>{1e17, 1e17 + 16};
    QTest::newRow("tiny differences") << QList<double>{1e-300, 2e-300};
}

// The axis fits the values at any size; drawing them ends.
void TestPlotView::drawsAnyValues()
{
    QFETCH(QList<double>, values);
    TPlotPoints points;
    for (const double value : values)
        points.add({{}, {value}});
    TPlotView view(points);
    view.resize(300, 200);
    const QImage image = view.grab().toImage();
    QVERIFY(pixelsOf(image, TPlotView::seriesColor(0)) > 0);
}

QTEST_MAIN(TestPlotView)
#include "tst_plotview.moc"

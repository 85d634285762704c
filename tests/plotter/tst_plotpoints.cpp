/*
 * Checks TPlotPoints, the store behind the plot. Each added TPlotLine becomes a row with a running
 * sample number. Its values give series by position, its names rename those series, and only the
 * newest Capacity rows are kept. csv and saveCsv write the rows under a header of series names,
 * and clear empties the store and changes its revision.
 */
#include "plotter/plotpoints.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Builds a line with values and no names, so its series keep their default names.
TPlotLine numbers(const QList<double> &values)
{
    return {{}, values};
}

} // namespace

// The plotter's store: the last points of each series, their names and the CSV of them.
class TestPlotPoints : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheLastPoints_data();
    void keepsTheLastPoints();
    void seriesByPositionWithGaps();
    void namesByPositionTheLatestWinning();
    void csv_data();
    void csv();
    void saveCsv();
    void clearStartsAfresh();
};

void TestPlotPoints::keepsTheLastPoints_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("kept");

    // These rows' expectations take Capacity to be 500.
    QTest::newRow("fewer than the capacity") << 200 << 200;
    QTest::newRow("exactly the capacity") << 500 << 500;
    QTest::newRow("one more") << 501 << 500;
    QTest::newRow("many more") << 2345 << 500;
}

void TestPlotPoints::keepsTheLastPoints()
{
    QFETCH(int, added);
    QFETCH(int, kept);
    TPlotPoints points;
    for (int i = 0; i < added; ++i)
        points.add(numbers({double(i), double(-i)}));
    QCOMPARE(qsizetype(points.rows().size()), kept);
    QCOMPARE(points.seriesCount(), 2);
    for (const int series : {0, 1}) {
        const QList<QPointF> line = points.series(series);
        QCOMPARE(line.size(), kept);
        // The newest points, oldest first, each at its own sample number.
        for (int i = 0; i < kept; ++i) {
            // Samples are numbered from 0 as they are added, so with 501 added and 500 kept, the
            // first kept point is sample 1.
            const int sample = added - kept + i;
            QCOMPARE(line.at(i), QPointF(sample, series == 0 ? sample : -sample));
        }
    }
}

void TestPlotPoints::seriesByPositionWithGaps()
{
    TPlotPoints points;
    points.add(numbers({1, 10}));
    // A row of one value leaves a gap: series 1 has no point at sample 1.
    points.add(numbers({2}));
    points.add(numbers({3, 30, 300}));
    QCOMPARE(points.seriesCount(), 3);
    QCOMPARE(points.series(0), (QList<QPointF>{{0, 1}, {1, 2}, {2, 3}}));
    QCOMPARE(points.series(1), (QList<QPointF>{{0, 10}, {2, 30}}));
    QCOMPARE(points.series(2), (QList<QPointF>{{2, 300}}));
    // The widest line gone, its series goes too.
    for (int i = 0; i < TPlotPoints::Capacity; ++i)
        points.add(numbers({1, 2}));
    QCOMPARE(points.seriesCount(), 2);
}

void TestPlotPoints::namesByPositionTheLatestWinning()
{
    TPlotPoints points;
    points.add(numbers({1, 2, 3}));
    QCOMPARE(points.seriesName(0), "value1");
    points.add({{"t", "p"}, {21.5, 1006.2}});
    // Only position 0 is renamed; position 1 keeps "p", and position 2, never named, keeps its
    // default "value3".
    points.add({{"temp"}, {22}});
    QCOMPARE(points.seriesName(0), "temp");
    QCOMPARE(points.seriesName(1), "p");
    QCOMPARE(points.seriesName(2), "value3");
}

void TestPlotPoints::csv_data()
{
    QTest::addColumn<QList<TPlotLine>>("lines");
    QTest::addColumn<QByteArray>("csv");

    QTest::newRow("unnamed") << QList<TPlotLine>{numbers({21.5, 1006.2}), numbers({21.75, 1006})}
                             << QByteArray("value1,value2\n21.5,1006.2\n21.75,1006\n");
    QTest::newRow("named") << QList<TPlotLine>{{{"t", "p"}, {21.5, 1006.2}}}
                           << QByteArray("t,p\n21.5,1006.2\n");
    // Shorter rows leave their missing cells empty, and the header spans the widest row.
    QTest::newRow("rows of different widths")
        << QList<TPlotLine>{numbers({1}), numbers({2, 20, 200}), numbers({3, 30})}
        << QByteArray("value1,value2,value3\n1,,\n2,20,200\n3,30,\n");
    // Values are expected in full precision without needless digits: 1/3 with sixteen threes,
    // -1e-07, and 123456789012 with no exponent.
    QTest::newRow("exact values")
        << QList<TPlotLine>{numbers({0.1, -1e-7, 123456789012, 1.0 / 3})}
        << QByteArray("value1,value2,value3,value4\n0.1,-1e-07,123456789012,0.3333333333333333\n");
}

void TestPlotPoints::csv()
{
    QFETCH(QList<TPlotLine>, lines);
    QFETCH(QByteArray, csv);
    TPlotPoints points;
    for (const TPlotLine &line : lines)
        points.add(line);
    QCOMPARE(points.csv(), csv);
}

void TestPlotPoints::saveCsv()
{
    QTemporaryDir folder;
    TPlotPoints points;
    points.add({{"t", "p"}, {21.5, 1006.2}});
    QString error;
    const QString path = folder.filePath("plot.csv");
    QVERIFY2(points.saveCsv(path, error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), points.csv());

    // A folder that does not exist makes saveCsv fail and fill in error.
    QVERIFY(!points.saveCsv(folder.filePath("no/such/folder/plot.csv"), error));
    QVERIFY(!error.isEmpty());
}

void TestPlotPoints::clearStartsAfresh()
{
    TPlotPoints points;
    points.add({{"t"}, {1}});
    points.add({{"t"}, {2}});
    const quint64 before = points.revision();
    points.clear();
    QVERIFY(points.revision() != before);
    QCOMPARE(points.seriesCount(), 0);
    points.add(numbers({5}));
    // After clear, sample numbers restart at 0 and names go back to their defaults.
    QCOMPARE(points.series(0), (QList<QPointF>{{0, 5}}));
    QCOMPARE(points.seriesName(0), "value1");
}

QTEST_GUILESS_MAIN(TestPlotPoints)
#include "tst_plotpoints.moc"

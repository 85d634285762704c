/*
 * Drives the untitled-number pool through scripted steps and compares the numbers it hands out
 * with an expected list. Each row of numbers_data pairs a list of "take" and "free <n>" steps with
 * the numbers the takes must return. numbers() replays the steps on a fresh pool and checks after
 * each step that the number is in use or free. The rows expect the lowest free number to come
 * first, freeing a number that is not taken to change nothing, and the pool to keep working past
 * 32.
 */
#include "editor/untitledpool.h"

#include <QtTest>

class TestUntitledPool : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
};

// Each step is "take" (the number handed out is recorded) or "free <n>".
void TestUntitledPool::numbers_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("taken");

    QTest::newRow("three new documents")
        << QStringList{"take", "take", "take"} << QList<int>{1, 2, 3};
    QTest::newRow("Untitled2 reused")
        << QStringList{"take", "take", "take", "free 2", "take"} << QList<int>{1, 2, 3, 2};
    // Freeing 3 and then 1 leaves both free, so the next takes return 1, then 3, and only then the
    // new number 4.
    QTest::newRow("Untitled1 reused first")
        << QStringList{"take", "take", "take", "free 3", "free 1", "take", "take", "take"}
        << QList<int>{1, 2, 3, 1, 3, 4};
    QTest::newRow("numbers outside the set change nothing")
        << QStringList{"take", "free 0", "free -1", "free 33", "free 1000", "take"}
        << QList<int>{1, 2};
    QTest::newRow("freeing a free number changes nothing")
        << QStringList{"take", "free 2", "free 1", "free 1", "take", "take"} << QList<int>{1, 1, 2};
    // Takes 1 to 32 fill the first 32 numbers, so the rows below start from a full set.
    QStringList full(32, QStringLiteral("take"));
    QList<int> first32;
    for (int n = 1; n <= 32; ++n)
        first32.append(n);
    QTest::newRow("the set grows past 32")
        << full + QStringList{"take", "take"} << first32 + QList<int>{33, 34};
    QTest::newRow("a freed number past 32 comes back")
        << full + QStringList{"take", "take", "free 33", "take"}
        << first32 + QList<int>{33, 34, 33};
    QTest::newRow("a low number before a high one")
        << full + QStringList{"take", "free 33", "free 5", "take", "take"}
        << first32 + QList<int>{33, 5, 33};
}

void TestUntitledPool::numbers()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, taken);
    TUntitledPool pool;
    QList<int> actual;
    for (const QString &step : steps) {
        if (step == QLatin1String("take")) {
            const int n = pool.GetUntitledNumber();
            QVERIFY(pool.isInUse(n));
            actual.append(n);
        } else {
            // The number is the text after the first space, so "free -1" gives -1; the check below
            // also runs for numbers that were never taken.
            const int n = step.section(QLatin1Char(' '), 1).toInt();
            pool.ReleaseUntitledNumber(n);
            QVERIFY(!pool.isInUse(n));
        }
    }
    QCOMPARE(actual, taken);
}

QTEST_GUILESS_MAIN(TestUntitledPool)
#include "tst_untitledpool.moc"

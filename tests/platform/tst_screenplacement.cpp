/*
 * Checks the screen-placement helpers against two fixed work areas. liesOnScreen decides from a
 * frame and a list of areas whether a window may stay where it is. fittingSize shrinks a size to
 * fit one area, and centredIn places that size in the area's middle.
 */
#include "platform/screenplacement.h"

#include <QtTest>

// Two screens side by side, the left one with a panel along its top.
namespace
{
// Spans x 0..1279 and y 32..799, while the right area spans x 1280..3199 and y 0..1079, so the two
// screens touch at x 1280.
const QRect leftArea(0, 32, 1280, 768);
const QRect rightArea(1280, 0, 1920, 1080);
} // namespace

class TestScreenPlacement : public QObject
{
    Q_OBJECT
private slots:
    void liesOnScreen_data();
    void liesOnScreen();
    void fittingSize_data();
    void fittingSize();
};

void TestScreenPlacement::liesOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("lies");
    QTest::newRow("inside the left screen") << QRect(100, 100, 800, 600) << true;
    QTest::newRow("inside the right screen") << QRect(1400, 0, 800, 600) << true;
    QTest::newRow("title bar under the panel") << QRect(100, 10, 800, 600) << false;
    QTest::newRow("title bar just below the panel") << QRect(100, 32, 800, 600) << true;
    QTest::newRow("across both screens, mostly right") << QRect(1000, 100, 800, 600) << true;
    // Rows 500..1099 against an area that ends at 799 leave 300 of 600 rows on screen, and the
    // frame is accepted; the next row keeps only 100 rows and is refused.
    QTest::newRow("half off the bottom") << QRect(100, 500, 800, 600) << true;
    QTest::newRow("most of it below the bottom") << QRect(100, 700, 800, 600) << false;
    QTest::newRow("most of it left of every screen") << QRect(-700, 100, 800, 600) << false;
    QTest::newRow("beyond the right screen") << QRect(3300, 100, 800, 600) << false;
    QTest::newRow("below the left, beside the right screen") << QRect(100, 900, 800, 100) << false;
    QTest::newRow("far larger than any screen") << QRect(0, 32, 5000, 4000) << false;
    QTest::newRow("empty") << QRect(100, 100, 0, 0) << false;
}

void TestScreenPlacement::liesOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(bool, lies);
    QCOMPARE(::liesOnScreen(frame, {leftArea, rightArea}), lies);
}

void TestScreenPlacement::fittingSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("fitting");
    QTest::newRow("fits") << QSize(1000, 600) << QSize(1000, 600);
    // Room is left for the frame the desktop adds: nine tenths of the area.
    QTest::newRow("too wide") << QSize(1400, 600) << QSize(1152, 600);
    // 768 times nine tenths is 691.2, which the expected height gives as 691.
    QTest::newRow("too tall") << QSize(800, 900) << QSize(800, 691);
    QTest::newRow("no size") << QSize(0, 0) << QSize(1, 1);
}

void TestScreenPlacement::fittingSize()
{
    QFETCH(QSize, size);
    QFETCH(QSize, fitting);
    QCOMPARE(::fittingSize(size, leftArea), fitting);
    const QRect centred = centredIn(fitting, leftArea);
    QCOMPARE(centred.size(), fitting);
    // QRect centres come from integer halving, so one pixel of slack is allowed either way.
    QVERIFY(qAbs(centred.center().x() - leftArea.center().x()) <= 1);
    QVERIFY(qAbs(centred.center().y() - leftArea.center().y()) <= 1);
}

QTEST_GUILESS_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"

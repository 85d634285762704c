/*
 * Tests how TAppPalette builds a QPalette from a scheme's four colours and how it reads the
 * desktop's light or dark preference from GTK_THEME. It also checks that a colour is lifted to a
 * 4.5:1 contrast ratio against a background, and that a palette applied application-wide switches
 * the style to Fusion and reaches existing and new widgets. Several tests change process-wide
 * state: the environment, the application palette and the style. cleanup undoes the first two so
 * that each test starts from the light desktop look.
 */
#include "look/apppalette.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QtTest>

// The palette made from a scheme's four colours, the desktop's preference and the colours a
// console keeps readable.
class TestAppPalette : public QObject
{
    Q_OBJECT
private slots:
    // GTK_THEME is cleared before desktop() is reapplied, because desktop() follows that variable
    // and a leftover dark value would leave the next test dark.
    void cleanup()
    {
        qunsetenv("GTK_THEME");
        TAppPalette::apply(TAppPalette::desktop());
    }
    void fromScheme_data();
    void fromScheme();
    void desktopPreference_data();
    void desktopPreference();
    void readableOn_data();
    void readableOn();
    void applyTakesFusionAndReachesNewWidgets();
};

void TestAppPalette::fromScheme_data()
{
    // background and text vary by row; dark is the side that isDark must report for the resulting
    // palette.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::newRow("midnight") << QColor(0x1D, 0x23, 0x30) << QColor(0xD5, 0xDA, 0xE6) << true;
    QTest::newRow("black on white") << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("cream") << QColor(0xFD, 0xF6, 0xE3) << QColor(0x58, 0x6E, 0x75) << false;
}

// The editor's own colours stay; everything around is a shade off them, on the same side.
void TestAppPalette::fromScheme()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    // The selection colour and white selected text are fixed for every row, passed third and
    // fourth.
    const QColor selection(0x30, 0x60, 0xA0);
    const QPalette palette = TAppPalette::fromScheme({background, text, selection, Qt::white});
    QCOMPARE(palette.color(QPalette::Base), background);
    QCOMPARE(palette.color(QPalette::Text), text);
    QCOMPARE(palette.color(QPalette::WindowText), text);
    QCOMPARE(palette.color(QPalette::Highlight), selection);
    QCOMPARE(palette.color(QPalette::HighlightedText), QColor(Qt::white));
    QCOMPARE(TAppPalette::isDark(palette), dark);
    // Each surrounding role must fall on the background's side of lightness 128 and differ from
    // it; only AlternateBase may equal the background.
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase}) {
        QCOMPARE(palette.color(role).lightness() < 128, dark);
        QVERIFY(palette.color(role) != background || role == QPalette::AlternateBase);
    }
    // Disabled text lies between the text and the background: readable as disabled.
    const int disabled = palette.color(QPalette::Disabled, QPalette::WindowText).lightness();
    // For black on white, lightness 0 and 255, the disabled text must lie strictly between them.
    QVERIFY(disabled > qMin(text.lightness(), background.lightness()));
    QVERIFY(disabled < qMax(text.lightness(), background.lightness()));
    // Links must be readable on the editor background at the usual 4.5:1 threshold.
    QVERIFY(TAppPalette::contrastRatio(palette.color(QPalette::Link), background) >= 4.5);
}

void TestAppPalette::desktopPreference_data()
{
    QTest::addColumn<QByteArray>("gtkTheme");
    QTest::addColumn<bool>("dark");
    // Only a ":dark" suffix, in any case, marks a dark desktop; "Darkish" has dark in the theme
    // name but no suffix and stays light, as does no variable at all.
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("Adwaita") << QByteArray("Adwaita") << false;
    QTest::newRow("Adwaita:dark") << QByteArray("Adwaita:dark") << true;
    QTest::newRow("any theme, dark variant") << QByteArray("Materia:DARK") << true;
    QTest::newRow("dark in the name only") << QByteArray("Darkish") << false;
}

void TestAppPalette::desktopPreference()
{
    QFETCH(QByteArray, gtkTheme);
    QFETCH(bool, dark);
    // The "none" row removes the variable instead of setting it to an empty value.
    if (gtkTheme.isEmpty())
        qunsetenv("GTK_THEME");
    else
        qputenv("GTK_THEME", gtkTheme);
    QCOMPARE(TAppPalette::desktopIsDark(), dark);
    // The desktop palette must agree with the preference read from the environment.
    QCOMPARE(TAppPalette::isDark(TAppPalette::desktop()), dark);
}

void TestAppPalette::readableOn_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // kept is true where the colour already reaches 4.5:1 on that background, so readableOn must
    // return it unchanged.
    QTest::newRow("yellow on black") << QColor(Qt::yellow) << QColor(Qt::black) << true;
    QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
    QTest::newRow("blue on midnight") << QColor(Qt::blue) << QColor(0x1D, 0x23, 0x30) << false;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << true;
    QTest::newRow("grey on mid grey")
        << QColor(0x90, 0x90, 0x90) << QColor(0x80, 0x80, 0x80) << false;
}

// Readable afterwards, and a colour that was readable is not touched; an adjusted one keeps
// its hue.
void TestAppPalette::readableOn()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor readable = TAppPalette::readableOn(colour, background);
    QVERIFY(TAppPalette::contrastRatio(readable, background) >= 4.5);
    QCOMPARE(readable == colour, kept);
    // Greys have no hue (hsvSaturation is 0), so only saturated colours that were changed are
    // checked to stay within 2 degrees of their hue.
    if (!kept && colour.hsvSaturation() > 0)
        QVERIFY(qAbs(readable.hsvHue() - colour.hsvHue()) <= 2);
}

void TestAppPalette::applyTakesFusionAndReachesNewWidgets()
{
    // Only background and text matter here; selection and selected text are left as
    // default-constructed colours.
    const QPalette dark =
        TAppPalette::fromScheme({QColor(0x20, 0x20, 0x20), QColor(0xEE, 0xEE, 0xEE), {}, {}});
    // Made before apply, to show that apply reaches widgets that already exist and not only those
    // made afterwards.
    QWidget madeBefore;
    TAppPalette::apply(dark);
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QWidget madeUnderDark;
    // A child label checks that the palette also reaches children.
    QLabel child(&madeUnderDark);
    // A widget's own colours stay its own.
    QWidget ownColours;
    QPalette own;
    own.setColor(QPalette::Window, Qt::red);
    ownColours.setPalette(own);
    // ownColours is left out of both loops; it is checked on its own below.
    for (QWidget *widget : {&madeBefore, &madeUnderDark, static_cast<QWidget *>(&child)})
        QCOMPARE(widget->palette().color(QPalette::Window), dark.color(QPalette::Window));
    // Applying the desktop palette again must bring all three back to the light side.
    TAppPalette::apply(TAppPalette::desktop());
    for (QWidget *widget : {&madeBefore, &madeUnderDark, static_cast<QWidget *>(&child)})
        QVERIFY(!TAppPalette::isDark(widget->palette()));
    // A widget with an explicitly set Window colour keeps it through both apply calls.
    QCOMPARE(ownColours.palette().color(QPalette::Window), QColor(Qt::red));
}

QTEST_MAIN(TestAppPalette)
#include "tst_apppalette.moc"

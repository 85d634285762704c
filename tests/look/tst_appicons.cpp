/*
 * Checks the bundled icon set. Each icon is rendered at 16 and 24 pixels under a light and a dark
 * palette, and must be drawn only in that palette's active window-text colour, with neither too
 * little nor too much ink. The disabled mode must use the disabled text colour, Refresh, Restart
 * and Compile must differ in coverage, and every theme name must be unique, non-empty and backed
 * by an SVG resource. The helpers render one icon into an ARGB32 image and count its covered
 * pixels. cleanup reapplies the desktop palette after every test so that a scheme applied in one
 * test does not carry into the next.
 */
#include "look/appicons.h"
#include "look/apppalette.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

namespace
{

// Asks the bundled set, not the desktop theme, for a size-by-size pixmap in the given mode, and
// converts it to ARGB32 so every image is read in one known format.
QImage picture(TAppIcons::TIcon icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return TAppIcons::bundled(icon)
        .pixmap(size, size, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels the drawing covers; a covered pixel in any other colour than colour fails.
int coveredPixels(const QImage &image, const QColor &colour)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as drawn from alpha 128 upwards; fainter edge pixels are ignored and
            // may have any colour.
            if (pixel.alpha() < 128)
                continue;
            ++covered;
            // Each channel may be off by at most 2: against black, (2, 0, 1) passes and (3, 0, 0)
            // fails.
            if (qAbs(pixel.red() - colour.red()) > 2 || qAbs(pixel.green() - colour.green()) > 2 ||
                qAbs(pixel.blue() - colour.blue()) > 2)
                return -1;
        }
    }
    // The result is the count, or -1 as soon as one drawn pixel is off colour, so callers check
    // for a negative value before using it as a count.
    return covered;
}

// Scheme colours in the order background, text, selection, selected text; this one is used as the
// dark case.
const TSchemeColors midnight{QColor(0x1D, 0x23, 0x30), QColor(0xD5, 0xDA, 0xE6),
                             QColor(0x34, 0x46, 0x6A), QColor(0xF2, 0xF5, 0xFA)};
// The light case: black text on white.
const TSchemeColors paper{Qt::white, Qt::black, QColor(0x00, 0x78, 0xD7), Qt::white};

} // namespace

// The program's own pictures: each drawn at the toolbar's sizes in the palette's text colour,
// and the three circular commands told apart.
class TestAppIcons : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TAppPalette::apply(TAppPalette::desktop()); }
    void everyPictureInTheTextColour_data();
    void everyPictureInTheTextColour();
    void disabledLooksDisabled();
    void refreshRestartCompileDiffer_data();
    void refreshRestartCompileDiffer();
    void namesAreFreedesktopNames();
};

// Four rows per icon, named like "<theme name> 16 dark", from two sizes times two palettes.
void TestAppIcons::everyPictureInTheTextColour_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("dark");
    for (const TAppIcons::TIcon icon : TAppIcons::all()) {
        for (const int size : {16, 24}) {
            for (const bool dark : {false, true}) {
                QTest::addRow("%s %d %s", qPrintable(TAppIcons::themeName(icon)), size,
                              dark ? "dark" : "light")
                    << int(icon) << size << dark;
            }
        }
    }
}

void TestAppIcons::everyPictureInTheTextColour()
{
    QFETCH(int, icon);
    QFETCH(int, size);
    QFETCH(bool, dark);
    // The palette is applied before rendering because the icons take their colour from the
    // application palette in force at that moment.
    TAppPalette::apply(TAppPalette::fromScheme(dark ? midnight : paper));
    const QImage image = picture(TAppIcons::TIcon(icon), size);
    QCOMPARE(image.size(), QSize(size, size));
    const int covered =
        coveredPixels(image, QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    QVERIFY2(covered >= 0, "a pixel in another colour than the palette's text");
    // Enough ink to be seen, not a filled square.
    QVERIFY2(covered >= size * size / 12, qPrintable(QString::number(covered)));
    QVERIFY2(covered <= size * size * 3 / 4, qPrintable(QString::number(covered)));
}

// An enabled Delete is drawn in full text colour; the disabled one in the disabled text colour.
void TestAppIcons::disabledLooksDisabled()
{
    TAppPalette::apply(TAppPalette::fromScheme(paper));
    const QPalette palette = QApplication::palette();
    QVERIFY(coveredPixels(picture(TAppIcons::Delete, 16, QIcon::Normal),
                          palette.color(QPalette::Active, QPalette::WindowText)) > 0);
    QVERIFY(coveredPixels(picture(TAppIcons::Delete, 16, QIcon::Disabled),
                          palette.color(QPalette::Disabled, QPalette::WindowText)) > 0);
    // Without this check the two checks above would pass even if both modes were drawn in the same
    // colour.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::WindowText) !=
            palette.color(QPalette::Active, QPalette::WindowText));
}

void TestAppIcons::refreshRestartCompileDiffer_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("24") << 24;
}

// At least a sixth of the pixels tell any two of the three apart.
void TestAppIcons::refreshRestartCompileDiffer()
{
    QFETCH(int, size);
    // Three icons give the pairs (0,1), (0,2) and (1,2); each pair is rendered fresh at the row's
    // size.
    const QList<TAppIcons::TIcon> icons{TAppIcons::Refresh, TAppIcons::Restart, TAppIcons::Compile};
    for (qsizetype i = 0; i < icons.size(); ++i) {
        for (qsizetype j = i + 1; j < icons.size(); ++j) {
            const QImage first = picture(icons[i], size);
            const QImage second = picture(icons[j], size);
            int differing = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // The same alpha threshold as coveredPixels, so only drawn-versus-empty is
                    // compared, not colour.
                    const bool a = first.pixelColor(x, y).alpha() >= 128;
                    const bool b = second.pixelColor(x, y).alpha() >= 128;
                    differing += a != b ? 1 : 0;
                }
            }
            // At 16 px, 256/6 = 42 pixels must differ; at 24 px, 96.
            QVERIFY2(differing >= size * size / 6,
                     qPrintable(TAppIcons::themeName(icons[i]) + " and " +
                                TAppIcons::themeName(icons[j]) + ": " +
                                QString::number(differing)));
        }
    }
}

// The theme is asked by name and the bundled set answers when it has no such icon.
void TestAppIcons::namesAreFreedesktopNames()
{
    // A theme name that matches no installed theme makes every lookup miss, so a non-null pixmap
    // below must come from the bundled fallback.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QStringList names;
    for (const TAppIcons::TIcon icon : TAppIcons::all()) {
        const QString name = TAppIcons::themeName(icon);
        QVERIFY(!name.isEmpty());
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
        // Each name needs its own resource file, e.g. :/look/icons/view-refresh.svg.
        QVERIFY(QFile::exists(QStringLiteral(":/look/icons/") + name + QStringLiteral(".svg")));
        QVERIFY(!TAppIcons::icon(icon).pixmap(16).isNull());
    }
    // Two names are pinned to their freedesktop spelling.
    QCOMPARE(TAppIcons::themeName(TAppIcons::Refresh), QStringLiteral("view-refresh"));
    QCOMPARE(TAppIcons::themeName(TAppIcons::Delete), QStringLiteral("edit-delete"));
}

QTEST_MAIN(TestAppIcons)
#include "tst_appicons.moc"

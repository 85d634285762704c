#pragma once

#include <QColor>
#include <QPalette>

// The four colours of a colour scheme's editor that the whole window's palette is built from.
struct TSchemeColors {
    QColor background;
    QColor text;
    QColor selectionBackground;
    QColor selectionText;
};

// The whole window's palette under the Fusion style: derived from a colour scheme's editor
// colours, or the desktop's own look (light, or dark when the desktop prefers dark).
class TAppPalette
{
public:
    // The desktop prefers dark: Qt's colour-scheme hint (Qt 6.5 on), a GTK_THEME ending in
    // ":dark", or a desktop palette whose windows are dark.
    static bool desktopIsDark();
    // The palette for a scheme whose editor colours follow the desktop ("DEFAULT").
    static QPalette desktop();
    // Every role from the scheme's four colours: panels and buttons a shade off the editor's
    // background, disabled text half-way to it, links kept readable.
    static QPalette fromScheme(const TSchemeColors &colors);
    // Fusion with the palette for every window, popup and dialog, those made later included.
    static void apply(const QPalette &palette);

    static bool isDark(const QPalette &palette);
    // The colour moved towards white or black just as far as it takes to read well on
    // background (contrast ratio 4.5 or more); a colour that already does stays as it is.
    static QColor readableOn(const QColor &color, const QColor &background);
    static double contrastRatio(const QColor &first, const QColor &second);
};

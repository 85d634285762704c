#pragma once

#include <QList>
#include <QString>

// Colours as every settings file and colour scheme stores them: a signed 32-bit number, red +
// 256 × green + 65536 × blue for a plain colour (0x00BBGGRR), 0xFF000000 + an index for a
// colour of the desktop's palette, and 0x1FFFFFFF for none (transparent).
namespace ColorValues
{

constexpr int clNone = 0x1FFFFFFF;
constexpr int systemColorBase = int(0xFF000000u);
constexpr int systemColorCount = 25;

constexpr int rgb(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr int red(int value)
{
    return value & 0xFF;
}
constexpr int green(int value)
{
    return (value >> 8) & 0xFF;
}
constexpr int blue(int value)
{
    return (value >> 16) & 0xFF;
}

constexpr int systemColor(int index)
{
    return systemColorBase + index;
}
constexpr bool isSystemColor(int value)
{
    return (unsigned(value) & 0xFF000000u) == 0xFF000000u;
}
constexpr int systemColorIndex(int value)
{
    return int(unsigned(value) & 0x00FFFFFFu);
}

// Indexes of the desktop palette's colours that the program's defaults use.
enum TSystemColor {
    clScrollBar,
    clBackground,
    clActiveCaption,
    clInactiveCaption,
    clMenu,
    clWindow,
    clWindowFrame,
    clMenuText,
    clWindowText,
    clCaptionText,
    clActiveBorder,
    clInactiveBorder,
    clAppWorkSpace,
    clHighlight,
    clHighlightText,
    clBtnFace,
    clBtnShadow,
    clGrayText,
    clBtnText,
    clInactiveCaptionText,
    clBtnHighlight,
    cl3DDkShadow,
    cl3DLight,
    clInfoText,
    clInfoBk
};

struct TNamedColor {
    QString name;  // as the settings files and schemes know it ("clWindow")
    QString label; // as the user reads it ("Window background")
    int value;
};

// The colours a colour box offers, in its order: the 16 plain colours, the 25 colours of the
// desktop palette and "clNone".
const QList<TNamedColor> &namedColors();
// The entry of the list holding value; 0 (the first) for a colour the list lacks.
int namedColorIndex(int value);
// A colour of no name as the user reads it: "#RRGGBB".
QString colorLabel(int value);

} // namespace ColorValues

/*
 * Converts between the stored integer colour and font-style values and Qt's QColor and QFont. A
 * stored colour is clNone, a palette colour whose index picks a group and role from systemRoles,
 * or a plain value split into red, green and blue. Palette colours are read from the application
 * palette on each call, so they follow whatever palette was applied last. The four style bits map
 * one to one onto QFont's bold, italic, underline and strike-out flags.
 */
#include "qtcolors.h"

#include "editorsettings/colorvalues.h"
#include "editorsettings/editorsettings.h"

#include <QGuiApplication>
#include <QPalette>

using namespace ColorValues;

namespace
{

// One palette lookup: the colour group (active, inactive or disabled) and the role read within
// that group.
struct TPaletteRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop palette's role nearest to each index of the platform's system colours.
const TPaletteRole systemRoles[systemColorCount] = {
    {QPalette::Active, QPalette::Button},          // clScrollBar
    {QPalette::Active, QPalette::Dark},            // clBackground
    {QPalette::Active, QPalette::Highlight},       // clActiveCaption
    {QPalette::Inactive, QPalette::Mid},           // clInactiveCaption
    {QPalette::Active, QPalette::Window},          // clMenu
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::Shadow},          // clWindowFrame
    {QPalette::Active, QPalette::WindowText},      // clMenuText
    {QPalette::Active, QPalette::Text},            // clWindowText
    {QPalette::Active, QPalette::HighlightedText}, // clCaptionText
    {QPalette::Active, QPalette::Window},          // clActiveBorder
    {QPalette::Inactive, QPalette::Window},        // clInactiveBorder
    {QPalette::Active, QPalette::Mid},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Mid},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text},          // clGrayText
    {QPalette::Active, QPalette::ButtonText},      // clBtnText
    {QPalette::Disabled, QPalette::WindowText},    // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},        // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
};

} // namespace

namespace QtColors
{

QColor toColor(int value)
{
    // clNone is checked first, so it yields an invalid QColor; toValue and toColorOr both treat
    // that as none.
    if (value == clNone)
        return QColor();
    if (isSystemColor(value)) {
        const int index = systemColorIndex(value);
        // An index past the systemRoles table gives black instead of reading beyond the table's
        // systemColorCount entries.
        if (index >= systemColorCount)
            return QColor(Qt::black);
        const TPaletteRole &entry = systemRoles[index];
        return QGuiApplication::palette().color(entry.group, entry.role);
    }
    // Any other value is a plain colour, and the result is opaque.
    return QColor(red(value), green(value), blue(value));
}

// Only red, green and blue are kept, so alpha is lost and a colour read from the palette is stored
// as a plain value with no tie to its role.
int toValue(const QColor &color)
{
    if (!color.isValid())
        return clNone;
    return rgb(color.red(), color.green(), color.blue());
}

// The fallback is used whenever toColor gives an invalid colour, which in the cases shown here is
// clNone.
QColor toColorOr(int value, const QColor &fallback)
{
    const QColor color = toColor(value);
    return color.isValid() ? color : fallback;
}

// The font is taken by value. Each flag is set or cleared from its bit, and other bits are
// ignored. Example: fsBold|fsUnderline on an italic font gives a bold, underlined font that is not
// italic.
QFont styled(QFont font, int style)
{
    font.setBold((style & fsBold) != 0);
    font.setItalic((style & fsItalic) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    font.setStrikeOut((style & fsStrikeOut) != 0);
    return font;
}

// Gives the inverse of styled for the four bits: styleOf(styled(f, s)) equals s with only those
// four bits kept.
int styleOf(const QFont &font)
{
    return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
           (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
}

} // namespace QtColors

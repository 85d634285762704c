/*
 * Builds the named-colour table once and answers lookups against it by value. The table is a
 * function-local static: it is built on first use and shared by every caller. namedColorIndex
 * scans it linearly. colorLabel formats a value the table does not hold.
 */
#include "colorvalues.h"

namespace ColorValues
{

const QList<TNamedColor> &namedColors()
{
    // The lambda runs once. Initialisation of a function-local static is thread-safe in C++11 and
    // later.
    static const QList<TNamedColor> colors = [] {
        QList<TNamedColor> list{
            {QStringLiteral("clBlack"), QStringLiteral("Black"), rgb(0, 0, 0)},
            {QStringLiteral("clMaroon"), QStringLiteral("Maroon"), rgb(0x80, 0, 0)},
            {QStringLiteral("clGreen"), QStringLiteral("Green"), rgb(0, 0x80, 0)},
            {QStringLiteral("clOlive"), QStringLiteral("Olive"), rgb(0x80, 0x80, 0)},
            {QStringLiteral("clNavy"), QStringLiteral("Navy"), rgb(0, 0, 0x80)},
            {QStringLiteral("clPurple"), QStringLiteral("Purple"), rgb(0x80, 0, 0x80)},
            {QStringLiteral("clTeal"), QStringLiteral("Teal"), rgb(0, 0x80, 0x80)},
            {QStringLiteral("clGray"), QStringLiteral("Gray"), rgb(0x80, 0x80, 0x80)},
            {QStringLiteral("clSilver"), QStringLiteral("Silver"), rgb(0xC0, 0xC0, 0xC0)},
            {QStringLiteral("clRed"), QStringLiteral("Red"), rgb(0xFF, 0, 0)},
            {QStringLiteral("clLime"), QStringLiteral("Lime"), rgb(0, 0xFF, 0)},
            {QStringLiteral("clYellow"), QStringLiteral("Yellow"), rgb(0xFF, 0xFF, 0)},
            {QStringLiteral("clBlue"), QStringLiteral("Blue"), rgb(0, 0, 0xFF)},
            {QStringLiteral("clFuchsia"), QStringLiteral("Fuchsia"), rgb(0xFF, 0, 0xFF)},
            {QStringLiteral("clAqua"), QStringLiteral("Aqua"), rgb(0, 0xFF, 0xFF)},
            {QStringLiteral("clWhite"), QStringLiteral("White"), rgb(0xFF, 0xFF, 0xFF)},
        };
        // The desktop palette's colours, by their settings name and what they colour.
        const char *systemNames[systemColorCount][2] = {
            {"clScrollBar", "Scroll bar"},
            {"clBackground", "Desktop"},
            {"clActiveCaption", "Active title bar"},
            {"clInactiveCaption", "Inactive title bar"},
            {"clMenu", "Menu background"},
            {"clWindow", "Window background"},
            {"clWindowFrame", "Window frame"},
            {"clMenuText", "Menu text"},
            {"clWindowText", "Window text"},
            {"clCaptionText", "Title bar text"},
            {"clActiveBorder", "Active border"},
            {"clInactiveBorder", "Inactive border"},
            {"clAppWorkSpace", "Application background"},
            {"clHighlight", "Selection"},
            {"clHighlightText", "Selected text"},
            {"clBtnFace", "Button face"},
            {"clBtnShadow", "Button shadow"},
            {"clGrayText", "Disabled text"},
            {"clBtnText", "Button text"},
            {"clInactiveCaptionText", "Inactive title bar text"},
            {"clBtnHighlight", "Button highlight"},
            {"cl3DDkShadow", "3D dark shadow"},
            {"cl3DLight", "3D light"},
            {"clInfoText", "Tooltip text"},
            {"clInfoBk", "Tooltip background"}};
        // Each row's value comes from its position, so the rows must keep TSystemColor's order.
        // Row 6, "Window frame", gets 0xFF000006, which is systemColor(clWindowFrame).
        for (int index = 0; index < systemColorCount; ++index)
            list.append({QLatin1String(systemNames[index][0]), QLatin1String(systemNames[index][1]),
                         systemColor(index)});
        // clNone comes last, after 16 + 25 entries, giving 42 in all.
        list.append({QStringLiteral("clNone"), QStringLiteral("None"), clNone});
        return list;
    }();
    return colors;
}

int namedColorIndex(int value)
{
    const QList<TNamedColor> &colors = namedColors();
    for (int i = 0; i < colors.size(); ++i) {
        // All values in the table are distinct (plain colours, base + index, clNone), so the first
        // match is the only match.
        if (colors.at(i).value == value)
            return i;
    }
    // Black also sits at index 0, so callers compare the entry's value with their own to tell a
    // miss from Black.
    return 0;
}

QString colorLabel(int value)
{
    // Stored as 0x00BBGGRR.
    const uint bgr = uint(value) & 0xFFFFFF;
    // Swaps the red and blue bytes. Stored 0x00336699 (red 0x99, green 0x66, blue 0x33) gives
    // 0x996633.
    const uint rgbValue = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    // Padded to six hex digits and upper-cased, so 0x0000FF becomes "#0000FF" and not "#ff".
    return QStringLiteral("#%1").arg(rgbValue, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace ColorValues

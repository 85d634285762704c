#include "colorvalues.h"

namespace ColorValues
{

const QList<TNamedColor> &namedColors()
{
    static const QList<TNamedColor> colors = [] {
        QList<TNamedColor> list{
            {QStringLiteral("clBlack"), rgb(0, 0, 0)},
            {QStringLiteral("clMaroon"), rgb(0x80, 0, 0)},
            {QStringLiteral("clGreen"), rgb(0, 0x80, 0)},
            {QStringLiteral("clOlive"), rgb(0x80, 0x80, 0)},
            {QStringLiteral("clNavy"), rgb(0, 0, 0x80)},
            {QStringLiteral("clPurple"), rgb(0x80, 0, 0x80)},
            {QStringLiteral("clTeal"), rgb(0, 0x80, 0x80)},
            {QStringLiteral("clGray"), rgb(0x80, 0x80, 0x80)},
            {QStringLiteral("clSilver"), rgb(0xC0, 0xC0, 0xC0)},
            {QStringLiteral("clRed"), rgb(0xFF, 0, 0)},
            {QStringLiteral("clLime"), rgb(0, 0xFF, 0)},
            {QStringLiteral("clYellow"), rgb(0xFF, 0xFF, 0)},
            {QStringLiteral("clBlue"), rgb(0, 0, 0xFF)},
            {QStringLiteral("clFuchsia"), rgb(0xFF, 0, 0xFF)},
            {QStringLiteral("clAqua"), rgb(0, 0xFF, 0xFF)},
            {QStringLiteral("clWhite"), rgb(0xFF, 0xFF, 0xFF)},
        };
        const char *systemNames[systemColorCount] = {
            "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
            "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
            "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
            "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
            "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
            "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
            "clInfoBk"};
        for (int index = 0; index < systemColorCount; ++index)
            list.append({QLatin1String(systemNames[index]), systemColor(index)});
        list.append({QStringLiteral("clNone"), clNone});
        return list;
    }();
    return colors;
}

int namedColorIndex(int value)
{
    const QList<TNamedColor> &colors = namedColors();
    for (int i = 0; i < colors.size(); ++i) {
        if (colors.at(i).value == value)
            return i;
    }
    return 0;
}

} // namespace ColorValues

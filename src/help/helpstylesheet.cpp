/*
 * Rewrites the hex colours inside color, background* and border* declarations of a CSS text to
 * suit a palette's base colour, and copies every other part of the text unchanged.
 */
#include "helpstylesheet.h"

#include "look/apppalette.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

// The written colour's distance from white, taken from the base: darker than a light base,
// lighter than a dark one; on a white base the colour as written.
QColor shade(const QColor &base, const QColor &written)
{
    // Worked numbers: on a black base (lightness 0), a written #F0F0F0 gives 0 + (255 - 240) = 15
    // per channel, #0F0F0F; on a white base, 255 - 15 = 240, the colour as written.
    const int towards = base.lightness() < 128 ? 1 : -1;
    const auto channel = [towards](int from, int writtenChannel) {
        return std::clamp(from + towards * (255 - writtenChannel), 0, 255);
    };
    return QColor(channel(base.red(), written.red()), channel(base.green(), written.green()),
                  channel(base.blue(), written.blue()));
}

} // namespace

QString HelpStyleSheet::forPalette(const QString &css, const QPalette &palette)
{
    static const QRegularExpression declaration(QStringLiteral("([\\w-]+)\\s*:\\s*([^;{}]*)"));
    // Only six- and three-digit hex forms are rewritten; colour names, rgb() and eight-digit forms
    // fail the \b test or the pattern and stay as written.
    static const QRegularExpression hexColour(
        QStringLiteral("#[0-9A-Fa-f]{6}\\b|#[0-9A-Fa-f]{3}\\b"));
    const QColor base = palette.color(QPalette::Base);
    QString result;
    qsizetype copied = 0;
    auto declarations = declaration.globalMatch(css);
    while (declarations.hasNext()) {
        const QRegularExpressionMatch match = declarations.next();
        const QString property = match.captured(1).toLower();
        // Only the exact "color" property counts as text; every other kept property, such as
        // border-color, is shaded against the base.
        const bool isText = property == QLatin1String("color");
        if (!isText && !property.startsWith(QLatin1String("background")) &&
            !property.startsWith(QLatin1String("border")))
            continue;
        QString value = match.captured(2);
        QString adjusted;
        qsizetype from = 0;
        auto colours = hexColour.globalMatch(value);
        while (colours.hasNext()) {
            const QRegularExpressionMatch colour = colours.next();
            const QColor written(colour.captured());
            const QColor shown =
                isText ? TAppPalette::readableOn(written, base) : shade(base, written);
            // shown.name() writes #rrggbb, so a three-digit colour comes out with six digits.
            adjusted += value.mid(from, colour.capturedStart() - from) + shown.name();
            from = colour.capturedEnd();
        }
        adjusted += value.mid(from);
        // The text between values, including selectors, property names and braces, is copied from
        // the source by offset.
        result += css.mid(copied, match.capturedStart(2) - copied) + adjusted;
        copied = match.capturedEnd(2);
    }
    return result + css.mid(copied);
}

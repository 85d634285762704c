#include "helpstylesheet.h"

#include "look/apppalette.h"

#include <QRegularExpression>

namespace
{

QColor shade(const QColor &base, const QColor &text, const QColor &written)
{
    const double amount = (255 - written.lightness()) / 255.0;
    return QColor::fromRgbF(float(base.redF() + (text.redF() - base.redF()) * amount),
                            float(base.greenF() + (text.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (text.blueF() - base.blueF()) * amount));
}

} // namespace

QString HelpStyleSheet::forPalette(const QString &css, const QPalette &palette)
{
    static const QRegularExpression declaration(QStringLiteral("([\\w-]+)\\s*:\\s*([^;{}]*)"));
    static const QRegularExpression hexColour(
        QStringLiteral("#[0-9A-Fa-f]{6}\\b|#[0-9A-Fa-f]{3}\\b"));
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    QString result;
    qsizetype copied = 0;
    auto declarations = declaration.globalMatch(css);
    while (declarations.hasNext()) {
        const QRegularExpressionMatch match = declarations.next();
        const QString property = match.captured(1).toLower();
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
                isText ? TAppPalette::readableOn(written, base) : shade(base, text, written);
            adjusted += value.mid(from, colour.capturedStart() - from) + shown.name();
            from = colour.capturedEnd();
        }
        adjusted += value.mid(from);
        result += css.mid(copied, match.capturedStart(2) - copied) + adjusted;
        copied = match.capturedEnd(2);
    }
    return result + css.mid(copied);
}

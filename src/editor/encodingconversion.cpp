#include "encodingconversion.h"

#include "common/ansicodepage.h"

#include <QRegularExpression>

namespace
{

QString withCrLfBreaks(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n|\\x{2028}"));
    QString joined = text;
    return joined.replace(lineBreak, QStringLiteral("\r\n"));
}

bool isUnicode(TSynEncoding encoding)
{
    return encoding == seUTF8 || encoding == seUTF16LE || encoding == seUTF16BE;
}

} // namespace

bool codePageConvertsText(int codePage, int ansiCodePage)
{
    const TAnsiCodePage page(codePage == 0 ? ansiCodePage : codePage);
    return page.isValid() && page.minCharSize() == 1;
}

TConversionResult convertEncodingText(const QString &text, TSynEncoding from, TSynEncoding to,
                                      int codePage, int ansiCodePage, QString &converted)
{
    const bool toAnsi = to == seAnsi && isUnicode(from);
    const bool toUtf8 = to == seUTF8 && from == seAnsi;
    if (!toAnsi && !toUtf8)
        return TConversionResult::Unchanged;
    if (!codePageConvertsText(codePage, ansiCodePage))
        return TConversionResult::Refused;
    TAnsiCodePage chosen(codePage == 0 ? ansiCodePage : codePage);
    TAnsiCodePage ansi(ansiCodePage);
    const QString lines = withCrLfBreaks(text);
    const QByteArray bytes = toAnsi ? chosen.encode(lines) : ansi.encode(lines);
    TAnsiCodePage &reader = toAnsi ? ansi : chosen;
    const QString result = reader.decode(bytes);
    // Bytes the reading page has no character for (1251 bytes read as UTF-8, say) would not
    // come back: the text would be lost.
    if (reader.encode(result) != bytes)
        return TConversionResult::Refused;
    converted = result;
    return TConversionResult::Converted;
}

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
    const QString lines = withCrLfBreaks(text);
    // The ANSI side is the document's own: its text stands for the file's bytes as reading
    // and writing an ANSI file map them (every byte kept, also under UTF-8's code page).
    QByteArray bytes;
    QString result;
    bool readsBack = false;
    if (toAnsi) {
        bytes = chosen.encode(lines);
        result = decodeText(bytes, seAnsi, ansiCodePage);
        readsBack = encodeText(result, seAnsi, false, ansiCodePage) == bytes;
    } else {
        bytes = encodeText(lines, seAnsi, false, ansiCodePage);
        result = chosen.decode(bytes);
        // Bytes the chosen page has no character for (1251 bytes read as UTF-8, say) would
        // not come back: the text would be lost.
        readsBack = chosen.encode(result) == bytes;
    }
    if (!readsBack)
        return TConversionResult::Refused;
    converted = result;
    return TConversionResult::Converted;
}

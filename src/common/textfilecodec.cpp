/*
 * decodeTextFile reads a file by a leading byte-order mark (UTF-8 or UTF-16). Without a mark it
 * uses UTF-8 when asked to and the bytes are well-formed, and otherwise the given 8-bit code page
 * through TAnsiCodePage. encodeTextFile writes the 8-bit page only when decoding that output gives
 * the same text back; otherwise it writes UTF-8 behind its mark, which decodeTextFile recognises.
 */
#include "textfilecodec.h"

#include "ansicodepage.h"

#include <QStringDecoder>

namespace
{

const QByteArray utf8Mark("\xEF\xBB\xBF");
const QByteArray utf16LEMark("\xFF\xFE");
const QByteArray utf16BEMark("\xFE\xFF");

QString decodeWith(QStringDecoder::Encoding encoding, const QByteArray &bytes, qsizetype skip)
{
    // Stateless, because the whole file is one piece and nothing needs keeping for a later call.
    // The mark is skipped by slicing.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes).sliced(skip));
}

} // namespace

QString decodeTextFile(const QByteArray &bytes, int ansiCodePage, TUnmarkedText unmarked)
{
    if (bytes.startsWith(utf8Mark))
        return decodeWith(QStringDecoder::Utf8, bytes, utf8Mark.size());
    if (bytes.startsWith(utf16LEMark))
        return decodeWith(QStringDecoder::Utf16LE, bytes, utf16LEMark.size());
    if (bytes.startsWith(utf16BEMark))
        return decodeWith(QStringDecoder::Utf16BE, bytes, utf16BEMark.size());
    if (unmarked == TUnmarkedText::Utf8IfWellFormed) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    TAnsiCodePage page(ansiCodePage);
    return page.decode(bytes);
}

QByteArray encodeTextFile(const QString &text, int ansiCodePage)
{
    TAnsiCodePage page(ansiCodePage);
    const QByteArray ansi = page.encode(text);
    // The page bytes are decoded again to check the round trip, since best-fit and "?"
    // substitutions change the text. A character the page lacks encodes as "?" and decodes as "?",
    // no longer matches the original, and so sends the text to UTF-8.
    TAnsiCodePage reader(ansiCodePage);
    if (reader.decode(ansi) == text)
        return ansi;
    return utf8Mark + text.toUtf8();
}

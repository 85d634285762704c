#include "initext.h"

#include <QStringDecoder>

namespace
{

// A line the reader takes: blank, a comment, a section header or a key with "=".
bool isIniLine(QByteArrayView line)
{
    const QByteArrayView text = line.trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return true;
    if (text.startsWith('['))
        return text.indexOf(']') > 0;
    const qsizetype equals = text.indexOf('=');
    return equals > 0;
}

} // namespace

TIniText readableIniText(const QByteArray &raw)
{
    TIniText result;
    result.bytes = raw;
    const bool littleEndian = raw.startsWith("\xFF\xFE");
    if (littleEndian || raw.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        result.bytes = QString(decoder.decode(QByteArrayView(raw).sliced(2))).toUtf8();
        result.damage.append(QStringLiteral("UTF-16"));
    }
    if (result.bytes.contains('\0')) {
        result.bytes.replace(QByteArrayView("\0", 1), QByteArrayView());
        result.damage.append(QStringLiteral("NUL bytes"));
    }
    // The reader drops what is no setting without a word, and a "[" line without "]" can make
    // it take the next lines into a section name: such lines are left out here (the original
    // keeps them).
    const QByteArrayView text(result.bytes);
    const qsizetype mark = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QByteArray settings = text.first(mark).toByteArray();
    bool dropped = false;
    for (qsizetype start = mark; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArrayView line = text.sliced(start, end - start);
        if (isIniLine(line))
            settings.append(line).append('\n');
        else
            dropped = true;
        start = end + 1;
    }
    if (dropped) {
        result.bytes = settings;
        result.damage.append(QStringLiteral("lines that are no setting"));
    }
    return result;
}

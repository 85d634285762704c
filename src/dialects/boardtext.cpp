#include "boardtext.h"

#include "common/ansicodepage.h"
#include "common/textfilecodec.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

bool hasBinaryFileName(const QString &fileName)
{
    static const QStringList binarySuffixes{
        QStringLiteral("lc"),   QStringLiteral("mpy"), QStringLiteral("bin"),
        QStringLiteral("dat"),  QStringLiteral("png"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("bmp"),
        QStringLiteral("ico"),  QStringLiteral("gz"),  QStringLiteral("zip"),
        QStringLiteral("der"),  QStringLiteral("wav"), QStringLiteral("mp3"),
        QStringLiteral("pdf")};
    return binarySuffixes.contains(QFileInfo(fileName).suffix().toLower());
}

bool isBoardText(const QByteArray &bytes, const QString &fileName, int linkCodePage,
                 int ansiCodePage)
{
    // A text upload writes what it decoded: the mark and the line ends it stands for would
    // not reach the board. A marked file keeps them by going byte for byte.
    const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                               bytes.startsWith("\xFE\xFF");
    if (byteOrderMark || hasBinaryFileName(fileName))
        return false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\n' && byte != '\t' && byte != '\f')
            return false;
    }
    const QString text = decodeTextFile(bytes, ansiCodePage, TUnmarkedText::Utf8IfWellFormed);
    // Bytes that are neither UTF-8 nor text of the 8-bit code page (which may be UTF-8 too).
    // Stateless: a sequence cut by the file's end is an error, not a wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    if (utf8.hasError() && TAnsiCodePage(ansiCodePage).encode(text) != bytes)
        return false;
    TAnsiCodePage board(linkCodePage);
    return board.decodeChunk(board.encode(text)) == text;
}

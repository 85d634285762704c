/*
 * Turns board files into bytes on disk or into text for the viewer. readBoardFileBytes picks the
 * transfer. A binary name goes byte for byte. The automatic mode asks for the size, reads as text,
 * and marks bytes that cannot be shown as text. An explicit text read takes lines and undoes the
 * serial line's CR LF. downloadBoardFile writes the result through QSaveFile, and
 * boardFileViewText decodes text or returns a hex dump. saveTargetInFolder checks a board name
 * before it becomes a local path.
 */
#include "boarddownload.h"

#include "common/ansicodepage.h"
#include "dialects/boardtext.h"
#include "dialects/myesplanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TSaveTarget saveTargetInFolder(const QString &folder, const QString &boardName)
{
    const QString refusal = QStringLiteral("The board file \"") + boardName +
                            QStringLiteral("\" is not saved: its name holds a path separator or "
                                           "\"..\" and would not land in \"") +
                            QDir::toNativeSeparators(folder) + QStringLiteral("\".");
    // The first check is on the text. Any name holding "..", even "a..b", is refused, as are ".",
    // a separator and a NUL.
    if (boardName.isEmpty() || boardName.contains(QLatin1Char('/')) ||
        boardName.contains(QLatin1Char('\\')) || boardName.contains(QLatin1String("..")) ||
        boardName == QLatin1String(".") || boardName.contains(QChar(0)))
        return {QString(), refusal};
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(boardName);
    // Whatever the name looks like, the file must sit directly in the folder.
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {QString(), refusal};
    return {path, QString()};
}

QByteArray boardTextBytes(const QString &text, int codePage)
{
    QString board = text;
    // Only CR LF pairs become LF; a lone CR stays.
    board.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return TAnsiCodePage(codePage).encode(board);
}

namespace
{

// A text read may give a file that holds CR or NUL bytes, or bytes the code page lacks: it is
// shown as bytes all the same.
bool isShownAsText(const QByteArray &bytes, int codePage)
{
    // A byte that the code page cannot map decodes to U+FFFD, so looking for that character finds
    // it.
    return !bytes.contains('\r') && !bytes.contains('\0') &&
           !TAnsiCodePage(codePage).decode(bytes).contains(QChar::ReplacementCharacter);
}

} // namespace

std::optional<TBoardFileBytes> readBoardFileBytes(TMyESPLanguage &dialect, int codePage,
                                                  const QString &fn, TTransferMode mode,
                                                  QString *error)
{
    auto failed = [&]() -> std::optional<TBoardFileBytes> {
        if (error) {
            *error = QStringLiteral("cannot read \"") + fn + QStringLiteral("\" from the board");
            if (!dialect.lastError().isEmpty())
                *error += QStringLiteral(": ") + dialect.lastError();
        }
        return std::nullopt;
    };
    // A binary name skips the text attempt altogether.
    if (mode == TTransferMode::Automatic && hasBinaryFileName(fn))
        mode = TTransferMode::Binary;
    if (mode == TTransferMode::Automatic) {
        const qint64 size = dialect.espFileSize(fn);
        // A negative size means the board did not list the file.
        if (size < 0)
            return failed();
        // When the text read gives no bytes, control falls through to the byte-for-byte read
        // below.
        if (const std::optional<QByteArray> bytes = dialect.espReadTextBytes(fn, size))
            return TBoardFileBytes{*bytes, !isShownAsText(*bytes, codePage)};
    } else if (mode == TTransferMode::Text) {
        const QString text = dialect.espReadFile(fn);
        // The text read reports failure by returning readFailureText(), so an empty file still
        // counts as read.
        if (text == TMyESPLanguage::readFailureText())
            return failed();
        return TBoardFileBytes{boardTextBytes(text, codePage), false};
    }
    // This point is reached in Binary mode, for binary names, and for automatic reads whose text
    // attempt gave nothing.
    const std::optional<QByteArray> bytes = dialect.espReadBinaryFile(fn);
    if (!bytes)
        return failed();
    return TBoardFileBytes{*bytes, true};
}

bool downloadBoardFile(TMyESPLanguage &dialect, int codePage, const QString &fn,
                       const QString &saveFN, QString *error, TTransferMode mode, bool *binary)
{
    const std::optional<TBoardFileBytes> file =
        readBoardFileBytes(dialect, codePage, fn, mode, error);
    if (!file)
        return false;
    if (binary)
        *binary = file->binary;
    const QByteArray &bytes = file->bytes;
    // QSaveFile replaces saveFN only on commit, so after a failed open, a short write or a failed
    // commit the existing file is left as it was.
    QSaveFile saved(saveFN);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(bytes) != bytes.size() ||
        !saved.commit()) {
        if (error)
            *error = QStringLiteral("cannot write \"") + saveFN + QStringLiteral("\": ") +
                     saved.errorString();
        return false;
    }
    return true;
}

std::optional<QString> boardFileViewText(TMyESPLanguage &dialect, int codePage, const QString &fn)
{
    const std::optional<TBoardFileBytes> file =
        readBoardFileBytes(dialect, codePage, fn, TTransferMode::Automatic);
    if (!file)
        return std::nullopt;
    if (file->binary)
        return hexDumpText(file->bytes);
    TAnsiCodePage page(codePage);
    return page.decodeChunk(file->bytes);
}

QString hexDumpText(const QByteArray &bytes)
{
    QString dump;
    // Example: 20 bytes give two rows, at offsets 00000000 and 00000010. The second row fills each
    // of its 12 missing bytes with three spaces so that its text column lines up.
    for (qsizetype row = 0; row < bytes.size(); row += 16) {
        const QByteArray part = bytes.mid(row, 16);
        // The offset is eight hex digits, zero-padded and upper case.
        dump += QStringLiteral("%1  ").arg(row, 8, 16, QLatin1Char('0')).toUpper();
        QString text;
        for (qsizetype i = 0; i < 16; ++i) {
            if (i < part.size()) {
                const auto byte = static_cast<unsigned char>(part.at(i));
                dump += QStringLiteral("%1 ").arg(uint(byte), 2, 16, QLatin1Char('0')).toUpper();
                // Only bytes 0x20 to 0x7E appear as themselves in the text column; every other
                // byte shows as ".".
                text += byte >= 0x20 && byte < 0x7f ? QLatin1Char(char(byte)) : QLatin1Char('.');
            } else {
                dump += QStringLiteral("   ");
            }
            // One extra space after the eighth byte splits each row into two halves.
            if (i == 7)
                dump += QLatin1Char(' ');
        }
        dump += QLatin1Char(' ') + text + QLatin1Char('\n');
    }
    return dump;
}

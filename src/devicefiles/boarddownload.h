#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TMyESPLanguage;

// Where a board file is saved inside a chosen folder. A board name is outside input: one that
// holds a path separator or "..", or that would land anywhere but directly in the folder, gets
// no path and a refusal to show.
struct TSaveTarget {
    QString path;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
TSaveTarget saveTargetInFolder(const QString &folder, const QString &boardName);

// The bytes of a board file from the text a read gave back. The serial line turns each line
// feed the board prints into CR LF; undoing that gives the file as the board holds it.
QByteArray boardTextBytes(const QString &text, int codePage);

// How a board file travels: as text lines, or byte for byte in a printable encoding. The
// automatic choice reads a file with a binary name byte for byte, any other as text, and
// reads it again byte for byte when the text read cannot show that it kept every byte (the
// size the board lists differs, a CR, a byte the code page lacks).
enum class TTransferMode { Automatic, Text, Binary };

// The bytes of board file fn, and whether they are no text to show (they came byte for byte,
// or hold CR, NUL or bytes the code page lacks). nullopt, with the reason in error when asked,
// when the board gives no file.
struct TBoardFileBytes {
    QByteArray bytes;
    bool binary = false;
};
std::optional<TBoardFileBytes> readBoardFileBytes(TMyESPLanguage &dialect, int codePage,
                                                  const QString &fn, TTransferMode mode,
                                                  QString *error = nullptr);

// Reads board file fn through the dialect and writes it as saveFN, replacing an existing
// file. False, with the reason in error when asked, when the board gives no file or the file
// cannot be written; nothing is written then. binary tells whether the file came byte for
// byte (a file that is no text).
bool downloadBoardFile(TMyESPLanguage &dialect, int codePage, const QString &fn,
                       const QString &saveFN, QString *error = nullptr,
                       TTransferMode mode = TTransferMode::Automatic, bool *binary = nullptr);

// What the viewer shows of board file fn: its text, or the hex dump of a file that is no
// text; nullopt when the board gives no file.
std::optional<QString> boardFileViewText(TMyESPLanguage &dialect, int codePage, const QString &fn);

// A hex dump of bytes: offset, sixteen bytes in hexadecimal, the printable ones as text.
QString hexDumpText(const QByteArray &bytes);

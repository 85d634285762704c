#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The programs of a MicroPython upload sent in raw-paste mode. The board compiles a program as
// it arrives and asks for each window of bytes, so a program may be long: each carries a few
// kilobytes of the file, text as a string literal in UTF-8 (only quotes, backslashes and
// control characters escaped), other bytes as Base64, the densest form the board decodes.
class TMicroPythonPasteUpload
{
public:
    // File characters (text) or bytes (binary) per program: a string the board's heap holds
    // easily, long enough that a program's own round trip costs little.
    static constexpr int textPiece = 4096;
    static constexpr int binaryPiece = 3072;

    // The programs that write bytes to the file named by the literal temporaryLiteral, left
    // open in f for the close command; text: bytes are UTF-8 text.
    static QStringList programs(const QString &temporaryLiteral, const QByteArray &bytes,
                                bool text);
    // text as the inside of a triple-quoted Python string that gives back text unchanged.
    static QString tripleQuotedInside(const QString &text);
    // bytes as the inside of a Python bytes literal: printable ASCII as it is, the rest
    // escaped.
    static QString bytesLiteralInside(const QByteArray &bytes);
};

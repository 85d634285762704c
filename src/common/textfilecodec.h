#pragma once

#include <QByteArray>
#include <QString>

// How a text file without a byte-order mark is read.
enum class TUnmarkedText {
    Ansi,            // always the system's 8-bit code page (the program's own data files)
    Utf8IfWellFormed // UTF-8 when the bytes are well-formed UTF-8, else the 8-bit code page
};

// A byte-order mark at the start selects UTF-8 or UTF-16; without one, unmarked decides.
QString decodeTextFile(const QByteArray &bytes, int ansiCodePage,
                       TUnmarkedText unmarked = TUnmarkedText::Ansi);

// The bytes to write for text: the 8-bit code page when it holds every character, else UTF-8
// behind a byte-order mark, so that decodeTextFile reads back what was written.
QByteArray encodeTextFile(const QString &text, int ansiCodePage);

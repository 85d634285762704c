#pragma once

#include <QByteArray>
#include <QString>

// Text files the user edits beside the program (command lists): a byte-order mark at the start
// selects UTF-8 or UTF-16; without one the text is in the system's 8-bit code page.
QString decodeTextFile(const QByteArray &bytes, int ansiCodePage);

// The bytes to write for text: the 8-bit code page when it holds every character, else UTF-8
// behind a byte-order mark, so that decodeTextFile reads back what was written.
QByteArray encodeTextFile(const QString &text, int ansiCodePage);

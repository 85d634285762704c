#pragma once

#include <QByteArray>
#include <QString>

// Whether a local file goes to the board as text lines: it starts with no byte-order mark, its
// name is not one of a compiled or data file (.lc, .mpy, images, archives), it holds no NUL, CR
// or other control byte but tab and form feed, and its text (UTF-8 when well formed, else in
// ansiCodePage) can be written in the code page the board speaks. Anything else is sent byte
// for byte, so that the board holds the file's own bytes.
bool isBoardText(const QByteArray &bytes, const QString &fileName, int linkCodePage,
                 int ansiCodePage);

// A board file that holds bytes rather than text, judged by its name.
bool hasBinaryFileName(const QString &fileName);

#pragma once

#include <QString>

// File paths in an INI file. The reader trims blanks around values and section names, ends a
// section name at "]" and a line at a line break, so a path holding such characters is stored
// escaped: "%" followed by two hexadecimal digits for "%", "[", "]", control characters and
// blanks at either end. Other paths are stored as they are.
QString escapeIniPath(const QString &path);
// The inverse of escapeIniPath; a "%" without two hexadecimal digits stays as it is.
QString unescapeIniPath(const QString &stored);
// True when escapeIniPath leaves path as it is.
bool isPlainIniPath(const QString &path);

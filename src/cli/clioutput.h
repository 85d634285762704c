#pragma once

#include <QByteArray>
#include <QString>

// Standard output and standard error of the command-line tool. Texts go out as UTF-8; file
// contents go out as the bytes given.
void writeOut(const QByteArray &bytes);
void printLine(const QString &text);
void printError(const QString &text);

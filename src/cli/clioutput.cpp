/*
 * Writes to standard output and standard error through stdio, and flushes after each write so
 * every line or block appears at once.
 */
#include "clioutput.h"

#include <cstdio>

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printLine(const QString &text)
{
    writeOut((text + QLatin1Char('\n')).toUtf8());
}

void printError(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

/*
 * Keeps the program's lines for the running command and mirrors them, and the board's text, to
 * standard error only when verbose. The watchdog flag rises when a logged line equals the link's
 * watchdog message.
 */
#include "clilog.h"

#include "device/serialcommunication.h"

#include <cstdio>

void TCliLog::appendReceived(const QString &text)
{
    if (!fVerbose)
        return;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs(plain.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void TCliLog::addToComWindow(const QString &text)
{
    fLines.append(text);
    if (text == TSerialCommunication::watchdogMessage())
        fWatchdogFired = true;
    if (fVerbose) {
        std::fprintf(stderr, "\n[%s]\n", text.toUtf8().constData());
        std::fflush(stderr);
    }
}

void TCliLog::forget()
{
    fLines.clear();
    fWatchdogFired = false;
}

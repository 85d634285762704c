#include "clilog.h"

#include <cstdio>

namespace
{

// What the link logs when a wait ends because the board stayed silent.
const QString watchdogReport = QStringLiteral("WD Error");

} // namespace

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
    if (text.startsWith(watchdogReport))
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

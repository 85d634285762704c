/*
 * Hands dialects the main window's log and progress; readSettings takes AnsiCodePage from "Main",
 * defaulting to the locale's.
 */
#include "maindialecthost.h"

#include "platform/inifile.h"

TMainDialectHost::TMainDialectHost(IOutputLog &log, IProgress &progress)
    : fLog(log), fProgress(progress)
{
}

void TMainDialectHost::readSettings(const TIniFile &settings)
{
    const QString main = QStringLiteral("Main");
    fAnsiCodePage =
        settings.ReadInteger(main, QStringLiteral("AnsiCodePage"), localeAnsiCodePage());
}

#include "maindialecthost.h"

#include "inifile.h"

TMainDialectHost::TMainDialectHost(IOutputLog &log, IProgress &progress)
    : fLog(log), fProgress(progress)
{
}

void TMainDialectHost::readSettings(const TIniFile &settings)
{
    const QString main = QStringLiteral("Main");
    fUploadOptions.OnFileUpload_dontWait =
        settings.ReadInteger(main, QStringLiteral("OnFileUpload_dontWait"), 0) == 1;
    fUploadOptions.OnFileUpload_hiddeConversation =
        settings.ReadInteger(main, QStringLiteral("OnFileUpload_hiddeConversation"), 1) == 1;
    fAnsiCodePage = settings.ReadInteger(main, QStringLiteral("AnsiCodePage"), 1252);
}

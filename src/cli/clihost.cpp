#include "clihost.h"

TCliHost::TCliHost(int ansiCodePage, bool verbose)
    : fAnsiCodePage(ansiCodePage), fLog(verbose), fProgress(verbose), fLink(ansiCodePage)
{
    fUploadOptions.OnFileUpload_dontWait = false;
    fUploadOptions.OnFileUpload_hiddeConversation = true;
    fLink.setIncomingLog(&fLog);
}

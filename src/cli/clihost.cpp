#include "clihost.h"

TCliHost::TCliHost(int ansiCodePage, bool verbose)
    : fAnsiCodePage(ansiCodePage), fLog(verbose), fProgress(verbose), fLink(ansiCodePage)
{
    fUploadOptions.OnFileUpload_dontWait = false;
    fUploadOptions.OnFileUpload_hiddeConversation = true;
    fLink.setIncomingLog(&fLog);
    // "run" prints what the board says from the link's answer as it grows.
    fLink.setIdleAnswerLimit(4 * 1024 * 1024);
}

/*
 * Registers itself as the process-wide answerer while it lives and gives fixed answers without a
 * user, printing messages on standard error only when verbose.
 */
#include "clianswerer.h"

#include "clioutput.h"

TCliAnswerer::TCliAnswerer(bool verbose) : fVerbose(verbose)
{
    setAnswerer(this);
}

TCliAnswerer::~TCliAnswerer()
{
    setAnswerer(nullptr);
}

TModalResult TCliAnswerer::messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons)
{
    if (fVerbose)
        printError(messageTitle(kind) + QStringLiteral(": ") + text);
    // Each button set maps to one fixed answer; an unlisted value falls through to OK.
    switch (buttons) {
    case TMsgDlgButtons::OK:
        return TModalResult::OK;
    case TMsgDlgButtons::YesNo:
    case TMsgDlgButtons::YesNoCancel:
        return TModalResult::Yes;
    case TMsgDlgButtons::AbortRetryIgnore:
        return TModalResult::Abort;
    }
    return TModalResult::OK;
}

void TCliAnswerer::showMessage(const QString &text)
{
    if (fVerbose)
        printError(text);
}

// Every input request is declined by returning false, and value is left untouched.
bool TCliAnswerer::inputQuery(const QString &, const QString &, QString &, bool)
{
    return false;
}

/*
 * Routes every user question through the installed answerer, which starts as a console answerer
 * that prints to standard error and answers nothing. Each My* call that waits for the user wraps
 * its forwarding in a TModalScope, so modalMessageShown is true while the answerer waits and
 * returns to its earlier value afterwards. MyWithdrawOpenQuestions forwards without a scope.
 */
#include "messages.h"

#include <cstdio>

bool modalMessageShown = false;

namespace
{

class TConsoleAnswerer final : public IAnswerer
{
public:
    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(messageTitle(kind)), qPrintable(text));
        // None rather than OK or No, so a caller can tell that nobody answered.
        return TModalResult::None;
    }
    void showMessage(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    // No input is possible here: the query counts as cancelled and the file dialog chooses
    // nothing.
    bool inputQuery(const QString &, const QString &, QString &, bool) override { return false; }
    QStringList fileDialog(const TFileDialogRequest &) override { return {}; }
};

TConsoleAnswerer consoleAnswerer;
IAnswerer *installed = &consoleAnswerer;

// Keeps modalMessageShown true for exactly as long as a box is up, also when the answerer
// throws.
class TModalScope
{
public:
    // Keeping the earlier value leaves the flag true when an inner box closes while an outer one
    // is still up.
    TModalScope() : fWasShown(modalMessageShown) { modalMessageShown = true; }
    ~TModalScope() { modalMessageShown = fWasShown; }

private:
    bool fWasShown;
};

} // namespace

void setAnswerer(IAnswerer *answerer)
{
    installed = answerer ? answerer : &consoleAnswerer;
}

IAnswerer *currentAnswerer()
{
    return installed;
}

TModalResult MyMessageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons)
{
    TModalScope scope;
    return installed->messageDlg(text, kind, buttons);
}

void MyWithdrawOpenQuestions()
{
    installed->withdrawOpenQuestions();
}

void MyShowMessage(const QString &text)
{
    TModalScope scope;
    installed->showMessage(text);
}

bool MyInputQuery(const QString &caption, const QString &prompt, QString &value, bool selectAll)
{
    TModalScope scope;
    // The answerer edits a copy, so value stays unchanged when the user cancels.
    QString edited = value;
    if (!installed->inputQuery(caption, prompt, edited, selectAll))
        return false;
    value = edited;
    return true;
}

QStringList MyFileDialog(const TFileDialogRequest &request)
{
    TModalScope scope;
    return installed->fileDialog(request);
}

QString messageTitle(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::Warning:
        return QStringLiteral("Warning");
    case TMsgDlgType::Error:
        return QStringLiteral("Error");
    case TMsgDlgType::Information:
        return QStringLiteral("Information");
    case TMsgDlgType::Confirmation:
        return QStringLiteral("Confirm");
    }
    return QString();
}

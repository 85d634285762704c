#pragma once

#include "platform/messages.h"

// Answers the dialects' questions without asking anybody: OK, Yes, or Abort. The command
// reports its own outcome, so the messages show on standard error only when verbose.
// Installs itself for its lifetime.
class TCliAnswerer final : public IAnswerer
{
public:
    explicit TCliAnswerer(bool verbose);
    ~TCliAnswerer() override;
    TCliAnswerer(const TCliAnswerer &) = delete;
    TCliAnswerer &operator=(const TCliAnswerer &) = delete;

    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override;
    void showMessage(const QString &text) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value,
                    bool selectAll) override;
    // No dialog runs here: the command line names every file.
    QStringList fileDialog(const TFileDialogRequest &) override { return {}; }

private:
    bool fVerbose;
};

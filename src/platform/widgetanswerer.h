/*
 * Declares the dialog-based answerer, which keeps guarded pointers to the message boxes it has
 * open so that withdrawing questions can reach them.
 */
#pragma once

#include "messages.h"

#include <QList>
#include <QPointer>

class QMessageBox;

// Asks the user with real dialogs.
class TWidgetAnswerer final : public IAnswerer
{
public:
    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override;
    void showMessage(const QString &text) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value,
                    bool selectAll) override;
    QStringList fileDialog(const TFileDialogRequest &request) override;
    void withdrawOpenQuestions() override;

private:
    QList<QPointer<QMessageBox>> fOpenBoxes;
};

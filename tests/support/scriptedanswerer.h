#pragma once

#include "platform/messages.h"

#include <QList>
#include <QStringList>

// Answers the program's questions from a script and remembers what was asked.
class TScriptedAnswerer final : public IAnswerer
{
public:
    struct Shown {
        QString text;
        TMsgDlgType kind;
        TMsgDlgButtons buttons;
    };

    TScriptedAnswerer() { setAnswerer(this); }
    ~TScriptedAnswerer() override { setAnswerer(nullptr); }

    QList<Shown> shown;
    QList<TModalResult> answers;            // taken from the front; OK when the script runs dry
    QStringList inputs;                     // values typed into input questions, from the front
    QList<TFileDialogRequest> fileRequests; // the file and folder dialogs shown
    QList<QStringList> fileAnswers;         // their choices, from the front; cancel when dry

    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override
    {
        shown.append({text, kind, buttons});
        return answers.isEmpty() ? TModalResult::OK : answers.takeFirst();
    }
    void showMessage(const QString &text) override
    {
        shown.append({text, TMsgDlgType::Information, TMsgDlgButtons::OK});
    }
    bool inputQuery(const QString &caption, const QString &, QString &value, bool) override
    {
        shown.append({caption, TMsgDlgType::Confirmation, TMsgDlgButtons::OK});
        if (inputs.isEmpty())
            return false;
        value = inputs.takeFirst();
        return true;
    }

    QStringList fileDialog(const TFileDialogRequest &request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result.append(s.text);
        return result;
    }
};

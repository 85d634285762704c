#pragma once

#include "platform/messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <functional>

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
    // A message box whose text this accepts stays open, with events running as under a real
    // box, until the program withdraws it (answered No) or a minute has passed (scripted).
    std::function<bool(const QString &)> holdOpen;
    QStringList withdrawn; // the held boxes the program closed

    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override
    {
        shown.append({text, kind, buttons});
        if (holdOpen && holdOpen(text)) {
            fHeld = text;
            const QDeadlineTimer deadline(60000);
            while (!fHeld.isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (fHeld.isEmpty())
                return TModalResult::No;
            fHeld.clear();
        }
        return answers.isEmpty() ? TModalResult::OK : answers.takeFirst();
    }
    void withdrawOpenQuestions() override
    {
        if (!fHeld.isEmpty())
            withdrawn.append(fHeld);
        fHeld.clear();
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

private:
    QString fHeld; // the text of the box held open
};

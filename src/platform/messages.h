#pragma once

#include <QString>
#include <QStringList>

// The program's modal questions. Everything that asks the user goes through one replaceable
// answerer: the main window installs one that shows real dialogs, a test installs one that
// answers from a script and records what was shown.

enum class TMsgDlgType { Warning, Error, Information, Confirmation };
enum class TMsgDlgButtons { OK, YesNo, YesNoCancel, AbortRetryIgnore };
enum class TModalResult { None, OK, Yes, No, Cancel, Abort, Retry, Ignore };

// A file or folder dialog. File-type lists are written "description|patterns|description|
// patterns|..." with the patterns separated by ";".
struct TFileDialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString folder;      // where the dialog starts; empty leaves it to the dialog
    QString fileName;    // the name proposed in a save dialog
    QString filter;      // the file-type list
    int filterIndex = 1; // the preselected file type, counted from 1
    bool multiSelect = false;
    QString okCaption;             // the OK button's text, when it is not the dialog's own
    bool confirmOverwrite = false; // a save dialog asks before replacing an existing file
};

class IAnswerer
{
public:
    virtual ~IAnswerer() = default;
    virtual TModalResult messageDlg(const QString &text, TMsgDlgType kind,
                                    TMsgDlgButtons buttons) = 0;
    virtual void showMessage(const QString &text) = 0;
    // Returns true and fills value when the user confirms.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString &value,
                            bool selectAll) = 0;
    // The chosen paths (absolute), or nothing when the user cancels.
    virtual QStringList fileDialog(const TFileDialogRequest &request) = 0;
    // Closes the message boxes that are open: what they asked no longer applies. Each counts
    // as answered with its cancelling button (No for a Yes/No question).
    virtual void withdrawOpenQuestions() {}
};

// Installs the answerer (not owned); nullptr restores the console answerer, which writes the
// text to standard error and answers nothing.
void setAnswerer(IAnswerer *answerer);
IAnswerer *currentAnswerer();

// True while one of the functions below waits for the user.
extern bool modalMessageShown;

TModalResult MyMessageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons);
void MyShowMessage(const QString &text);
bool MyInputQuery(const QString &caption, const QString &prompt, QString &value,
                  bool selectAll = true);
QStringList MyFileDialog(const TFileDialogRequest &request);
void MyWithdrawOpenQuestions();

// The box's title for a kind: "Warning", "Error", "Information", "Confirm".
QString messageTitle(TMsgDlgType kind);

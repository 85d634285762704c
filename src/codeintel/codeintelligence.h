#pragma once

#include "codeintel/checkprotocol.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TEditorForm;

// The main window's code intelligence: it equips every editor form with completion and the
// syntax check, lists the problems of the last check on the "Build" page (a double click goes
// to the line) and carries the View menu's "Syntax Check" switch.
class TCodeIntelligence : public QObject
{
    Q_OBJECT
public:
    struct TSettings {
        std::function<bool()> addParams;          // calls inserted with their parameters
        std::function<bool()> syntaxCheck;        // checks switched on
        std::function<void(bool)> setSyntaxCheck; // the switch flipped: store it at once
        std::function<int()> checkTimeLimit;      // seconds a check may take
    };

    // The "Build" page joins panel.
    TCodeIntelligence(QTabWidget &panel, TSettings settings, QObject *parent = nullptr);

    // Gives a new editor form its completion and its check.
    void attach(TEditorForm &form);
    // The form whose editor had the focus last, if it still exists.
    TEditorForm *lastActiveForm() const { return fLastActive; }
    // The switch's check mark follows the setting.
    void updateSyntaxCheckAction();

    QListWidget *buildMessages() const { return fBuildMessages; }
    QAction *actSyntaxCheck;

    // Double click on a message: to its line in the last active editor.
    void buildMessagesDblClick(QListWidgetItem *item);

private:
    void addMessage(const QString &title, const std::shared_ptr<TProblem> &problem);
    void syntaxCheckFlipped();

    TSettings fSettings;
    QListWidget *fBuildMessages;
    QPointer<TEditorForm> fLastActive;
};

#pragma once

#include "editor/editordisplayoptions.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class IHelpHost;
class QAction;
class QLabel;
class QTabWidget;
class QTimer;
class QsciScintilla;
class THelpCommands;

// An example's files, one read-only highlighted tab each, over the main window. F1 asks for
// help on the word left of the caret; "Save as my project..." copies the example into a
// folder of the user's and offers to open the copies in the editor.
class TExampleViewForm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int ResizeInterval = 1000;
    static constexpr int StatusInterval = 100;
    static constexpr const char *PlacementSection = "Window.ExampleViewForm";

    TExampleViewForm(IHelpHost &host, THelpCommands &help, QWidget *parent = nullptr);

    // A tab for every file of folder (ending in "/"), in name order.
    void openFolder(const QString &folder);
    // A tab for one file; a file that cannot be read is reported and gets none.
    void openFile(const QString &path);
    void SaveWindowPlacement();
    // "Save as my project...": false when cancelled or the copy stopped.
    bool actLocalSaveAsExecute();

    QAction *actLocalSaveAs;
    QAction *actExit;
    QTabWidget *pages() const { return fPages; }
    // The example's files with their editors, in tab order.
    const QList<QPair<QString, QsciScintilla *>> &files() const { return fFiles; }
    // The editor of the active tab once a key was pressed in it.
    QsciScintilla *SynEditor = nullptr;
    QString caretText() const;
    QString stateText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshStatus();

    IHelpHost &fHost;
    THelpCommands &fHelp;
    QTabWidget *fPages;
    QList<QPair<QString, QsciScintilla *>> fFiles;
    QLabel *fCaretPanel;
    QLabel *fStatePanel;
    QTimer *ResizeTimer;
    QTimer *fStatusTimer;
    TEditorDisplayOptions fDisplayOptions;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "editor/tabpages.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class QWidget;
class TEditor;
class TEditorFactory;
class TRecentFiles;
class TViewSwitches;

// The editor workspace of the main window: the factory, the tabs in the editing area, the
// document commands of the File and Edit menus, the status bar panels and the check for files
// changed outside the program.
class TEditorCommands : public QObject
{
    Q_OBJECT
public:
    TEditorCommands(QMainWindow &mainWindow, QWidget &editorArea);
    ~TEditorCommands() override;

    // Opens a file in a tab, or activates the tab that already shows it; an empty path gives
    // a new untitled document.
    void DoOpenFile(const QString &fileName);
    // The same for a document of any name: a ".esp" file opens as text, not as a project.
    void OpenDocument(const QString &fileName);
    // Closes every document from the last tab to the first; a refusal keeps that one. Then
    // allClosed ends the current project.
    void CloseAll();
    // Opens a ".esp" file as a project; unset, such a file opens nothing.
    std::function<void(const QString &path)> projectOpener;
    // Asks every document from the last tab to the first whether it may close.
    bool QuerySaveAll();
    // Looks for files changed outside the program, from the last tab to the first.
    void CheckOutsideChanges();
    // Re-evaluates the commands' enabled states and the status bar (run when idle).
    void UpdateCommands();

    // The File menu's items, placed before `before` (the Exit item).
    void addFileMenuItems(QMenu &fileMenu, QAction *before);
    // The Edit and View menus, placed before `before` in the menu bar.
    void addEditAndViewMenus(QMenuBar &menuBar, QAction *before);

    TEditorFactory &factory() const { return *fFactory; }
    TRecentFiles &recentFiles() const { return *MRUList; }
    TViewSwitches &viewSwitches() const { return *fViewSwitches; }
    // The "Open &Recent" submenu, rebuilt MruInterval ms after the list changed.
    QMenu *recentMenu() const { return fRecentMenu; }
    void RebuildRecentMenu();
    // Opens the windows list below the windows-list button; returns it (it frees itself).
    QWidget *ShowWindowsList();
    QAction *actWindowsList;
    // The device commands at the top of every editor's context menu (the send commands).
    void setDeviceContextCommands(const QList<QAction *> &commands);
    // The board upload commands: both join the File menu, the first also the tab menu and the
    // windows list's menu.
    void setUploadCommands(QAction *uploadCurrent, QAction *uploadAll);

signals:
    void allClosed();
    // An editor's context menu opens: its selected text and the text of the line under the
    // mouse pointer (empty when the pointer is below the last line).
    void editorContextMenu(const QString &selectedText, const QString &lineText);

public:
    static constexpr int MruInterval = 400;
    TTabPages *pages() const { return fPages; }
    TEditor *CurrentEditor() const;
    TEditor *CurrentCommands() const;
    QString statusText(int panel) const;

    QAction *actFileNew, *actFileOpen, *actFileSave, *actFileSaveAs, *actFileClose,
        *actFileCloseAll;
    QAction *actEditUndo, *actEditRedo, *actEditCut, *actEditCopy, *actEditPaste, *actEditDelete,
        *actEditSelectAll, *actBlockIdent, *actBlockUnident, *actGotoLineNumber;
    QAction *actSearchFind, *actSearchFindNext, *actSearchFindPrev, *actSearchReplace;

private:
    QAction *makeAction(const char *name, const QString &caption, const QKeySequence &shortcut);
    void createActions();
    void createStatusBar();
    void updateStatusBar();
    void showTabMenu(const QPoint &globalPos);

    QMainWindow &fMainWindow;
    std::unique_ptr<TEditorFactory> fFactory;
    TRecentFiles *MRUList;
    QTimer *MruListTimer;
    QMenu *fRecentMenu = nullptr;
    QPointer<TTabPages> fPages;
    QWidget *PagesManipulationPanel;
    QToolButton *btnSelectWindow;
    QToolButton *btnCloseTab;
    QMenu *TabPopupMenu;
    QTimer *fIdleTimer;
    QLabel *fPanels[4];
    bool fChecking = false;
    QList<QAction *> fDeviceContextCommands;
    TViewSwitches *fViewSwitches = nullptr;
    QMenu *fFileMenu = nullptr;
    QAction *fFileMenuEnd = nullptr;
    QAction *fUploadCurrent = nullptr;
    void contextMenuOpening(TEditorForm *form, const QPoint &pos);
};

#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class IBoardOperations;
class QWidget;
class TEditorCommands;
class TFilesManager;

// The ways to put files on the board: the current editor's file ("Save to ESP", also with a
// run), every open editor's text, files chosen on the computer, and files and folders dropped
// onto the files panel. Each goes into the folder the files panel shows, under its own name,
// through the current dialect's upload; the first failure stops the rest.
class TUploadCommands : public QObject
{
    Q_OBJECT
public:
    static constexpr int RefreshInterval = 100;
    // After dropped files the list reloads later than after chosen ones: the board is still
    // busy closing the last file.
    static constexpr int ChosenFilesReload = 100;
    static constexpr int DroppedFilesReload = 500;

    // The commands' shortcuts work anywhere in window.
    TUploadCommands(IBoardOperations &board, TEditorCommands &editors, QWidget &window);

    // The files panel that lists what was uploaded (may stay null).
    void setFilesPanel(TFilesManager *panel) { fFilesPanel = panel; }
    // Where "Save All Opened Files to ESP" tells which files it sent (the log).
    std::function<void(const QString &)> report = [](const QString &) {};

    QAction *actFileUploadToESP;
    QAction *actFileUploadToESPandRun;
    QAction *actFileUploadAllToESP;
    QAction *actUploadFilesToESP;

    // The four commands into the "E&SP" menu before espPlace, the two editor ones onto the
    // tool bar before toolPlace.
    void placeIn(QMenu &espMenu, QAction *espPlace, QToolBar &toolBar, QAction *toolPlace);

    void FileUploadToESP();
    void FileUploadToESPandRun();
    void FileUploadAllToESP();
    void UploadFilesToESP();
    void uploadDroppedFiles(const QStringList &files);

    // Re-evaluates the enabled states (also run every RefreshInterval ms).
    void UpdateCommands();

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint);
    // Saves and uploads the current editor; the board name it got, or empty on failure.
    QString uploadCurrentEditor();
    // Uploads files (and folders, with everything in them) read from the computer in order;
    // false at the first failure.
    bool uploadLocalFiles(const QStringList &files);
    bool uploadLocalFolder(const QString &folder);
    // The board name of local file (or folder) fileName: its name in the panel's folder.
    QString boardName(const QString &fileName) const;
    bool filesPanelVisible() const;

    IBoardOperations &fBoard;
    TEditorCommands &fEditors;
    QWidget &fWindow;
    TFilesManager *fFilesPanel = nullptr;
    QTimer *fRefreshTimer;
};

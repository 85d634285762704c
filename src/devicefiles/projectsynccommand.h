#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class IBoardOperations;
class TFilesManager;

// "Upload Changed Files": brings the board's root up to date with the open project's folder
// (the folder of its ".esp" file, which itself stays on the computer), sending only the files
// whose content the board does not hold yet. Each file's outcome goes to the log, a failure
// to a message; the files panel is reloaded afterwards.
class TProjectSyncCommand : public QObject
{
    Q_OBJECT
public:
    TProjectSyncCommand(IBoardOperations &board, QWidget &window);

    // The open project's file; empty when none is open.
    std::function<QString()> projectFile = [] { return QString(); };
    // Where each file's outcome goes (the log).
    std::function<void(const QString &)> report = [](const QString &) {};
    void setFilesPanel(TFilesManager *panel) { fFilesPanel = panel; }

    QAction *actUploadChangedFiles;

    // Into each menu before its place; the command's state follows as the menu opens.
    void placeIn(QMenu &menu, QAction *before);
    void UploadChangedFiles();
    void UpdateCommand();

private:
    IBoardOperations &fBoard;
    TFilesManager *fFilesPanel = nullptr;
};

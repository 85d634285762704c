#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TMainForm;
class TSessionSettings;

// Projects: a ".esp" file holding the window's layout and the open files with their carets,
// bookmarks and active file. Opening one replaces the open files; the current one is saved
// when the program closes and reopened at the next start.
class TProjects : public QObject
{
    Q_OBJECT
public:
    TProjects(TMainForm &form, TSessionSettings &session);

    const QString &currentProjectName() const { return fCurrentProjectName; }
    // Sets the current project and the window title: "<name> - Zarvex", or "Zarvex" without one.
    void SetCurrentProjectName(const QString &path);

    // Saves the workspace as project path (its extension becomes ".esp"); asks for the name first
    // when path is empty or ask is set. False when cancelled or not written.
    bool SaveProject(const QString &path, bool ask);
    // Closes every editor, then opens the project's layout and files and makes it current.
    void OpenProject(const QString &path);
    // "Close All" ended the current project: it goes to the recent files.
    void CloseProject();

    // "Project...", in the File menu's hidden "New" submenu; "Open Project..." and "Save Project
    // As..." exist but stay hidden and disabled: projects open through their ".esp" files.
    void addToFileMenu(QMenu &fileMenu, QAction *before);
    QAction *actProjectNew, *actProjectOpen, *actProjectSaveAs;

private:
    void newProject();
    void openProjectDialog();

    TMainForm &fForm;
    TSessionSettings &fSession;
    QString fCurrentProjectName;
};

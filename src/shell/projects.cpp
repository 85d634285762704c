/*
 * Manages project files: the actions that create, open and save them, plus the window title and
 * remembered-project key that follow the current project. Saving empties the project, writes the
 * session's layout, open files and the files panel's visibility, and only after a successful write
 * makes it current. Opening closes every editor before loading the project's layout and files.
 * Both paths write the project's path to the main settings file immediately, through
 * rememberProject.
 */
#include "projects.h"

#include "editor/documentdialogs.h"
#include "editor/editorcommands.h"
#include "editor/recentfiles.h"
#include "mainform.h"
#include "openfilesstate.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/settingsvalues.h"
#include "sessionsettings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace
{

const QString programTitle = QStringLiteral("Zarvex");

// The path with the extension ".esp"; a project extension in another case stays, so that a
// project opened as "Work.ESP" is saved back into the same file.
QString withProjectExtension(const QString &path)
{
    if (isProjectFile(path))
        return path;
    const QFileInfo info(path);
    // suffix() is only the last suffix. Examples: "notes.txt" gives "notes.esp", "notes" gives
    // "notes.esp", and "a.b.txt" gives "a.b.esp".
    const QString base =
        info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".esp");
}

void rememberProject(const QString &path)
{
    // Opens the main settings file on its own and saves it straight away, so the project key is
    // stored at once rather than at the session's save.
    TIniFile settings(appPaths().mainIniFile);
    settings.WritePath(QStringLiteral("Main"), QStringLiteral("project"), path);
    saveSettingsFile(settings);
}

} // namespace

TProjects::TProjects(TMainForm &form, TSessionSettings &session)
    : QObject(&form), fForm(form), fSession(session)
{
    // The actions belong to the form, and this object is a child of the form too.
    actProjectNew = new QAction(QStringLiteral("Project..."), &form);
    actProjectNew->setObjectName(QStringLiteral("actProjectNew"));
    connect(actProjectNew, &QAction::triggered, this, &TProjects::newProject);
    actProjectOpen = new QAction(QStringLiteral("Open Project..."), &form);
    actProjectOpen->setObjectName(QStringLiteral("actProjectOpen"));
    actProjectOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    connect(actProjectOpen, &QAction::triggered, this, &TProjects::openProjectDialog);
    actProjectSaveAs = new QAction(QStringLiteral("Save Project As..."), &form);
    actProjectSaveAs->setObjectName(QStringLiteral("actProjectSaveAs"));
    // Save As always asks, starting from the current project's name.
    connect(actProjectSaveAs, &QAction::triggered, this,
            [this] { SaveProject(fCurrentProjectName, true); });
    for (QAction *hidden : {actProjectOpen, actProjectSaveAs}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }
}

void TProjects::addToFileMenu(QMenu &fileMenu, QAction *before)
{
    auto *newMenu = new QMenu(QStringLiteral("New"), &fileMenu);
    newMenu->setObjectName(QStringLiteral("mnuNew"));
    newMenu->addAction(actProjectNew);
    fileMenu.insertMenu(before, newMenu)->setVisible(false);
    fileMenu.insertAction(before, actProjectOpen);
    fileMenu.insertAction(before, actProjectSaveAs);
}

void TProjects::SetCurrentProjectName(const QString &path)
{
    fCurrentProjectName = path;
    // completeBaseName drops only the last suffix, so "My.Work.esp" shows as "My.Work - Zarvex".
    fForm.setWindowTitle(path.isEmpty() ? programTitle
                                        : QFileInfo(path).completeBaseName() +
                                              QStringLiteral(" - ") + programTitle);
}

bool TProjects::SaveProject(const QString &path, bool ask)
{
    QString target = path;
    // An empty answer from the dialog means cancelled, and nothing is written.
    if (target.isEmpty() || ask) {
        target = askProjectSaveName(target, QStringLiteral("Save Project As"));
        if (target.isEmpty())
            return false;
    }
    // The extension is fixed after the dialog as well, so a typed name without ".esp" still gets
    // it.
    target = withProjectExtension(target);
    // The project holds exactly the workspace of now: start from an empty file. It replaces the
    // old one only once written completely.
    TIniFile project(target);
    for (const QString &section : project.ReadSections())
        project.EraseSection(section);
    fSession.saveLayout(project);
    fSession.saveOpenFiles(project);
    // Stored as 1 or 0 under section "FilesManager", beside the layout keys.
    project.WriteInteger(QStringLiteral("FilesManager"), QStringLiteral("Visible"),
                         fForm.filesPanelArea()->isHidden() ? 0 : 1);
    // If the write fails, the current project, the title and the remembered key stay as they were.
    if (!project.UpdateFile()) {
        MyMessageDlg(QStringLiteral("Cannot save project \"") + target + QStringLiteral("\"."),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    SetCurrentProjectName(target);
    rememberProject(target);
    return true;
}

void TProjects::OpenProject(const QString &path)
{
    TEditorCommands &commands = *fForm.editorCommands();
    // The editors close before the project is read. The layout is applied before its files are
    // opened.
    commands.CloseAll();
    const TIniFile project(path);
    fSession.loadLayout(project);
    fSession.restoreOpenFiles(project);
    SetCurrentProjectName(path);
    rememberProject(path);
    // The project that is now current leaves the recent files; CloseProject puts it back.
    commands.recentFiles().RemoveMRUEntry(path);
}

void TProjects::CloseProject()
{
    // Without a current project nothing changes, so no empty entry reaches the recent files.
    if (fCurrentProjectName.isEmpty())
        return;
    fForm.editorCommands()->recentFiles().AddMRUEntry(fCurrentProjectName);
    SetCurrentProjectName(QString());
}

void TProjects::newProject()
{
    // The open project is saved under its own name before the dialog, even if the dialog is then
    // cancelled.
    if (!fCurrentProjectName.isEmpty())
        SaveProject(fCurrentProjectName, false);
    const QString chosen =
        askProjectSaveName(QStringLiteral("EspProject.esp"), QStringLiteral("Create New Project"));
    if (chosen.isEmpty())
        return;
    // With every editor closed, the new project is saved with the current layout and no files.
    fForm.editorCommands()->CloseAll();
    SaveProject(chosen, false);
}

void TProjects::openProjectDialog()
{
    const QString chosen = askProjectToOpen();
    if (chosen.isEmpty())
        return;
    // Here the current project is saved only once a file has been chosen, unlike in newProject.
    if (!fCurrentProjectName.isEmpty())
        SaveProject(fCurrentProjectName, false);
    OpenProject(chosen);
}

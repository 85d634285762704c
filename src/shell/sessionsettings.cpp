/*
 * Keeps the session's layout and switches and moves them between the main settings file, project
 * files and the live window. At start, load applies the layout and recent files, then either the
 * remembered open files or a project, with the switches applied before any project opens. At
 * close, save writes all of these back to the main settings file. loadLayout and saveLayout first
 * read the form's current values into the layout. applySwitches pushes the switches out to the
 * console, the upload options and search.
 */
#include "sessionsettings.h"

#include "console/deviceconsole.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/recentfiles.h"
#include "editor/searchreplace.h"
#include "maindialecthost.h"
#include "mainform.h"
#include "openfilesstate.h"
#include "platform/apppaths.h"
#include "platform/formplacement.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/settingsvalues.h"
#include "projects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>

namespace
{

const QString mainSection = QStringLiteral("Main");
const QString filesManagerSection = QStringLiteral("FilesManager");

} // namespace

TSessionSettings::TSessionSettings(TMainForm &form) : fForm(form) {}

void TSessionSettings::load(const TIniFile &settings, const QString &projectToOpen)
{
    loadLayout(settings);
    fForm.editorCommands()->recentFiles().loadFrom(settings);
    // A project given by the caller wins over the one remembered in "Main".
    const QString project = projectToOpen.isEmpty()
                                ? settings.ReadPath(mainSection, QStringLiteral("project"))
                                : projectToOpen;
    const bool projectExists = !project.isEmpty() && QFileInfo(project).isFile();
    // The remembered open files are restored only when no project will open, because OpenProject
    // closes every editor again.
    if (!projectExists)
        restoreOpenFiles(settings);
    switches.load(settings);
    applySwitches();
    // In both cases the switches are loaded and applied before the project opens.
    if (projectExists)
        fForm.projects()->OpenProject(project);
}

bool TSessionSettings::save()
{
    TIniFile settings(appPaths().mainIniFile);
    saveLayout(settings);
    fForm.editorCommands()->recentFiles().saveTo(settings);
    // An empty name is written when no project is current, so the next load restores the
    // remembered open files instead.
    settings.WritePath(mainSection, QStringLiteral("project"),
                       fForm.projects()->currentProjectName());
    saveOpenFiles(settings);
    switches.save(settings);
    settings.WriteInteger(filesManagerSection, QStringLiteral("Visible"),
                          fForm.filesPanelArea()->isHidden() ? 0 : 1);
    // Returns whether the settings file was written.
    return saveSettingsFile(settings);
}

void TSessionSettings::loadLayout(const TIniFile &ini)
{
    // Placement comes first. The form's current values then seed the layout, so keys missing from
    // ini keep what the window already has.
    LoadFormPlacement(fForm, &ini, QStringLiteral("Window.MainForm"));
    layout.orientation = fForm.MainFormOrientation();
    layout.communicationPanelSize = fForm.communicationPanelSize();
    layout.fileManagerSize = fForm.filesPanelArea()->maximumWidth();
    layout.load(ini);
    fForm.statusBar()->setVisible(layout.showStatusbar);
    // The files panel gets a fixed width, which is why its maximum width reads back as its size
    // when saving.
    fForm.filesPanelArea()->setFixedWidth(layout.fileManagerSize);
    fForm.setMainFormOrientation(layout.orientation);
    fForm.setCommunicationPanelSize(layout.communicationPanelSize);
}

void TSessionSettings::saveLayout(TIniFile &ini)
{
    SaveFormPlacement(fForm, &ini, QStringLiteral("Window.MainForm"));
    layout.orientation = fForm.MainFormOrientation();
    layout.communicationPanelSize = fForm.getCommunicationPanelSize();
    // The panel keeps a fixed width, also while it is hidden.
    layout.fileManagerSize = fForm.filesPanelArea()->maximumWidth();
    layout.save(ini);
}

void TSessionSettings::saveOpenFiles(TIniFile &ini)
{
    TEditorFactory &factory = fForm.editorCommands()->factory();
    QList<TOpenFile> editors;
    for (int i = 0; i < factory.EditorCount(); ++i) {
        // Untitled editors are listed too, so their empty names keep their key numbers free in the
        // saved list.
        const std::shared_ptr<TEditor> editor = factory.editorAt(i);
        editors.append({editor->FileName(), editor->CaretPosition(), editor->BookmarksText()});
    }
    const TEditor *active = fForm.LastEditor();
    // With no active editor an empty path is stored, and restoring then activates none.
    TOpenFilesState::save(ini, editors, active ? active->FileName() : QString());
}

void TSessionSettings::restoreOpenFiles(const TIniFile &ini)
{
    TEditorCommands &commands = *fForm.editorCommands();
    const TOpenFilesState state = TOpenFilesState::read(ini);
    QStringList missing;
    for (const TOpenFile &file : state.files) {
        // Paths that are not existing files are collected, so they can be reported together in one
        // warning.
        if (!QFileInfo(file.fileName).isFile()) {
            missing.append(file.fileName);
            continue;
        }
        // A remembered document is opened as one, whatever its name says.
        commands.OpenDocument(file.fileName);
        // The caret and bookmarks go to whichever editor is current after the open. If there is
        // none, they are dropped.
        if (TEditor *editor = commands.CurrentEditor()) {
            editor->SetCaretPosition(file.caret.x(), file.caret.y());
            editor->ApplyBookmarksText(file.bookmarks);
        }
    }
    QCoreApplication::processEvents();
    // One warning for all files that have gone, however many they are.
    if (!missing.isEmpty())
        MyMessageDlg(MissingFilesText(missing), TMsgDlgType::Warning, TMsgDlgButtons::OK);
    if (state.activeEditor.isEmpty())
        return;
    TEditorFactory &factory = commands.factory();
    // The first editor whose name exactly equals the remembered path is activated. If no editor
    // matches, the activation is left as it was.
    for (int i = 0; i < factory.EditorCount(); ++i) {
        const std::shared_ptr<TEditor> editor = factory.editorAt(i);
        if (editor->FileName() == state.activeEditor) {
            editor->Activate();
            commands.UpdateCommands();
            return;
        }
    }
}

// Only copies the search options into the switches so the next save stores them; nothing is pushed
// out.
void TSessionSettings::keepSearchOptions(const TSearchOptions &search)
{
    switches.gbSearchBackwards = search.backwards;
    switches.gbSearchCaseSensitive = search.caseSensitive;
    switches.gbSearchFromCaret = search.fromCaret;
    switches.gbSearchSelectionOnly = search.selectionOnly;
}

void TSessionSettings::applySwitches()
{
    fForm.deviceConsole()->autoConnectOnPortApear = switches.AutoConnectOnPortApear;
    fForm.dialectHost()->setUploadOptions(
        {switches.OnFileUpload_dontWait, switches.OnFileUpload_hiddeConversation});
    // These are overwritten from the switches, so a changed search survives an apply only after
    // keepSearchOptions has copied it back.
    TSearchOptions &search = fForm.searchReplace()->options;
    search.backwards = switches.gbSearchBackwards;
    search.caseSensitive = switches.gbSearchCaseSensitive;
    search.fromCaret = switches.gbSearchFromCaret;
    search.selectionOnly = switches.gbSearchSelectionOnly;
}

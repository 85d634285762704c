/*
 * Holds the upload commands of the ESP menu and toolbar: the current editor's text, that text
 * followed by running it, every open editor, and files or folders picked in a dialog or dropped on
 * the window. Editor texts are sent as their current lines, not as read from disk. Chosen files
 * are read from disk, and folders go through the dialect's tree upload. Board names come from each
 * file's own name, placed by the files panel when one is set. A timer keeps the actions' enabled
 * state in step with the connection and the open editors.
 */
#include "uploadcommands.h"

#include "boardoperations.h"
#include "boardtree.h"
#include "common/stringroutines.h"
#include "device/deviceactivity.h"
#include "device/serialcommunication.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/highlighterchoice.h"
#include "filesmanager.h"
#include "look/appicons.h"
#include "platform/filefilters.h"
#include "platform/messages.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace
{

// An editor's text as the lines the dialect sends.
TFileLines editorLines(const TEditor &editor)
{
    // An empty text counts as ending in a line break, as does one ending in CR or LF.
    TFileLines file;
    const QString text = editor.EditorControl() ? editor.EditorControl()->text() : QString();
    file.lines = SplitTextLines(text);
    file.finalLineBreak =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    return file;
}

} // namespace

TUploadCommands::TUploadCommands(IBoardOperations &board, TEditorCommands &editors, QWidget &window)
    : QObject(&window), fBoard(board), fEditors(editors), fWindow(window),
      fRefreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("UploadCommands"));
    actFileUploadToESP = makeAction("actFileUploadToESP", QStringLiteral("Save to ESP"),
                                    QStringLiteral("Save current file to ESP"));
    actFileUploadToESP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    actFileUploadToESP->setIcon(TAppIcons::icon(TAppIcons::Upload));
    connect(actFileUploadToESP, &QAction::triggered, this, &TUploadCommands::FileUploadToESP);
    actFileUploadToESPandRun =
        makeAction("actFileUploadToESPandRun", QStringLiteral("Save to ESP and Run"),
                   QStringLiteral("Save and Run Current file"));
    actFileUploadToESPandRun->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actFileUploadToESPandRun->setIcon(TAppIcons::icon(TAppIcons::UploadAndRun));
    connect(actFileUploadToESPandRun, &QAction::triggered, this,
            &TUploadCommands::FileUploadToESPandRun);
    actFileUploadAllToESP = makeAction("actFileUploadAllToESP",
                                       QStringLiteral("Save All Opened Files to ESP"), QString());
    connect(actFileUploadAllToESP, &QAction::triggered, this, &TUploadCommands::FileUploadAllToESP);
    actUploadFilesToESP =
        makeAction("actUploadFilesToESP", QStringLiteral("Upload any files to ESP..."),
                   QStringLiteral("Upload files from computer to ESP..."));
    actUploadFilesToESP->setIcon(TAppIcons::icon(TAppIcons::UploadFiles));
    connect(actUploadFilesToESP, &QAction::triggered, this, &TUploadCommands::UploadFilesToESP);

    // Polled rather than signalled: the connection state, a running send and the editor count can
    // all change without telling this object.
    fRefreshTimer->setInterval(RefreshInterval);
    connect(fRefreshTimer, &QTimer::timeout, this, &TUploadCommands::UpdateCommands);
    fRefreshTimer->start();
    UpdateCommands();
}

QAction *TUploadCommands::makeAction(const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, &fWindow);
    action->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    // Added to the window so their shortcuts, Ctrl+U and Ctrl+R, work outside the menu and
    // toolbar.
    fWindow.addAction(action);
    return action;
}

void TUploadCommands::placeIn(QMenu &espMenu, QAction *espPlace, QToolBar &toolBar,
                              QAction *toolPlace)
{
    espMenu.insertActions(espPlace, {actFileUploadToESP, actFileUploadToESPandRun,
                                     actFileUploadAllToESP, actUploadFilesToESP});
    // The toolbar gets only the two single-file commands, while the menu gets all four.
    toolBar.insertActions(toolPlace, {actFileUploadToESP, actFileUploadToESPandRun});
}

void TUploadCommands::UpdateCommands()
{
    const TSerialCommunication *link = fBoard.serialCommunication();
    const bool ready = link && link->connected() && !sendInProgress;
    const bool editorOpen = fEditors.factory().EditorCount() > 0;
    actFileUploadToESP->setEnabled(ready && editorOpen);
    actFileUploadToESPandRun->setEnabled(ready && editorOpen);
    actFileUploadAllToESP->setEnabled(ready && editorOpen);
    // Uploading chosen files needs only a ready board, not an open editor.
    actUploadFilesToESP->setEnabled(ready);
}

bool TUploadCommands::filesPanelVisible() const
{
    const TFilesManager *panel = fFilesPanel;
    return panel && panel->isPanelVisible();
}

QString TUploadCommands::uploadCurrentEditor()
{
    TEditor *editor = fEditors.CurrentEditor();
    if (!editor || !editor->EditorControl())
        return QString();
    // The upload goes on whatever the save did: the editor's text is what is sent. Only an
    // untitled text whose save was cancelled has no name to give the board file.
    editor->ExecuteSave();
    // Taken now: the upload lets events run, and another tab may become the current one.
    const QString fileName = editor->FileName();
    if (fileName.isEmpty())
        return QString();
    // The board file is named after the local file, and the editor's text, saved or not, is what
    // is sent. It returns the board name, or empty when nothing was sent.
    const QString name = boardName(fileName);
    return fBoard.uploadFileAs(fileName, name, editorLines(*editor), true, filesPanelVisible())
               ? name
               : QString();
}

QString TUploadCommands::boardName(const QString &fileName) const
{
    const QString name = QFileInfo(fileName).fileName();
    return fFilesPanel ? fFilesPanel->boardPath(name) : name;
}

void TUploadCommands::FileUploadToESP()
{
    uploadCurrentEditor();
}

void TUploadCommands::FileUploadToESPandRun()
{
    const QString uploaded = uploadCurrentEditor();
    // The file is only run when it was sent, and under the board name the upload used.
    if (!uploaded.isEmpty())
        fBoard.espRunFile(uploaded);
}

void TUploadCommands::FileUploadAllToESP()
{
    // The editors of now: one closed while an upload lets events run is left out, and the
    // others keep their turn.
    const TEditorFactory &factory = fEditors.factory();
    // The shared pointers keep the listed editors alive for the whole loop, and IsOpen tells which
    // of them were closed meanwhile.
    QList<std::shared_ptr<TEditor>> editors;
    for (int i = 0; i < factory.EditorCount(); ++i)
        editors.append(factory.editorAt(i));
    QStringList sent;
    for (qsizetype i = 0; i < editors.size(); ++i) {
        const std::shared_ptr<TEditor> &editor = editors.at(i);
        if (!editor || !editor->IsOpen() || editor->FileName().isEmpty())
            continue; // an untitled text has no name for the board
        // Only the final upload in the list passes on the panel's visibility.
        const bool last = i == editors.size() - 1;
        const QString name = boardName(editor->FileName());
        if (!fBoard.uploadFileAs(editor->FileName(), name, editorLines(*editor), true,
                                 last && filesPanelVisible()))
            break;
        sent << name;
    }
    report(sent.size() == 1 ? QStringLiteral("Saved 1 file to ESP: %1").arg(sent.first())
                            : QStringLiteral("Saved %1 files to ESP: %2")
                                  .arg(sent.size())
                                  .arg(sent.join(QStringLiteral(", "))));
}

bool TUploadCommands::uploadLocalFiles(const QStringList &files)
{
    for (const QString &file : files) {
        // Files are read from disk, since no lines are given, while folders go as whole trees. The
        // first failure stops the rest.
        const bool uploaded =
            QFileInfo(file).isDir()
                ? uploadLocalFolder(file)
                : fBoard.uploadFileAs(file, boardName(file), std::nullopt, true, false);
        if (!uploaded)
            return false;
    }
    return true;
}

bool TUploadCommands::uploadLocalFolder(const QString &folder)
{
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    if (!dialect)
        return false;
    const QString name = boardName(folder);
    // A dialect that refuses folders stops the upload before the board is touched, and its reason
    // becomes the message.
    QString error = dialect->foldersRefusal();
    if (error.isEmpty()) {
        const TDeviceActivity::Scope operation;
        // Errors arrive only through error, so the message box after the scope depends on that
        // text alone.
        uploadLocalTree(*dialect, folder, name, false, false, &error);
    }
    if (error.isEmpty())
        return true;
    MyMessageDlg(QStringLiteral("Cannot upload the folder \"%1\".\n").arg(name) + error,
                 TMsgDlgType::Error, TMsgDlgButtons::OK);
    return false;
}

void TUploadCommands::UploadFilesToESP()
{
    TFileDialogRequest request;
    request.title = QStringLiteral("Upload files to ESP");
    request.filter = THighlighterChoice::openDialogFilter();
    // Any file goes to the board: the dialog opens on "All files", the last type.
    request.filterIndex = static_cast<int>(fileFiltersToNameFilters(request.filter).size());
    request.multiSelect = true;
    const QStringList files = MyFileDialog(request);
    // An empty list means the dialog was cancelled, so nothing is uploaded or reloaded.
    if (files.isEmpty())
        return;
    uploadLocalFiles(files);
    // After chosen files the panel is reloaded only when it is visible. After dropped files it is
    // reloaded whenever it exists, visible or not.
    if (filesPanelVisible())
        fFilesPanel->RefreshFileList(ChosenFilesReload);
}

void TUploadCommands::uploadDroppedFiles(const QStringList &files)
{
    uploadLocalFiles(files);
    if (TFilesManager *panel = fFilesPanel)
        panel->RefreshFileList(DroppedFilesReload);
}

/*
 * Offers the "Upload Changed Files" command, which syncs the open project's folder into the
 * board's root through TProjectSync. The action is enabled only while a board is connected, no
 * send is running, a dialect is known and a project is open. Running it counts sent and unchanged
 * files, logs each step and a summary through report, or shows the error. The files panel is then
 * reloaded.
 */
#include "projectsynccommand.h"

#include "boardoperations.h"
#include "device/deviceactivity.h"
#include "device/serialcommunication.h"
#include "filesmanager.h"
#include "platform/messages.h"
#include "projectsync.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

TProjectSyncCommand::TProjectSyncCommand(IBoardOperations &board, QWidget &window)
    : QObject(&window), fBoard(board)
{
    actUploadChangedFiles = new QAction(QStringLiteral("Upload Changed Files"), &window);
    actUploadChangedFiles->setObjectName(QStringLiteral("actUploadChangedFiles"));
    const QString hint =
        QStringLiteral("Upload the project's files whose content the board does not hold yet");
    actUploadChangedFiles->setToolTip(hint);
    actUploadChangedFiles->setStatusTip(hint);
    connect(actUploadChangedFiles, &QAction::triggered, this,
            &TProjectSyncCommand::UploadChangedFiles);
    // Sets the first state at once. After that it only changes when a menu holding the action
    // opens.
    UpdateCommand();
}

void TProjectSyncCommand::placeIn(QMenu &menu, QAction *before)
{
    menu.insertAction(before, actUploadChangedFiles);
    connect(&menu, &QMenu::aboutToShow, this, &TProjectSyncCommand::UpdateCommand);
}

void TProjectSyncCommand::UpdateCommand()
{
    const TSerialCommunication *link = fBoard.serialCommunication();
    actUploadChangedFiles->setEnabled(link && link->connected() && !sendInProgress &&
                                      fBoard.currentESPLanguage() && !projectFile().isEmpty());
}

void TProjectSyncCommand::UploadChangedFiles()
{
    // The shortcut or toolbar can fire without a menu opening, so the state is checked again
    // before acting.
    UpdateCommand();
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    const QFileInfo project(projectFile());
    if (!actUploadChangedFiles->isEnabled() || !dialect)
        return;
    TSyncOptions options;
    // Only the project file itself, which sits at the top of its folder, is kept off the board.
    // Deleting extra files and dry runs stay off.
    options.excluded = {project.fileName()};
    TProjectSync sync(*dialect, project.absolutePath(), QString(), options);
    int sent = 0;
    int unchanged = 0;
    bool done = false;
    {
        // The board activity scope lasts only for the sync, so it has ended before any message box
        // opens.
        const TDeviceActivity::Scope operation;
        done = sync.run([&](const TSyncStep &step) {
            // Deletion is off here, so every step that is not Sent counts as unchanged.
            ++(step.outcome == TSyncOutcome::Sent ? sent : unchanged);
            report(syncStepText(step, false));
        });
    }
    if (done)
        report(QStringLiteral("Upload Changed Files: %1 sent, %2 unchanged.")
                   .arg(sent)
                   .arg(unchanged));
    else
        MyMessageDlg(QStringLiteral("Cannot upload the changed files.\n") + sync.error(),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
    // The panel is reloaded after success and after failure alike, because a failed run may
    // already have sent some files.
    if (fFilesPanel)
        fFilesPanel->RefreshFileList(100);
}

/*
 * Turns board files into viewer windows and local files for the files panel. Each read goes
 * through the board's current dialect, using the serial link's code page, and holds a
 * TDeviceActivity::Scope while it talks to the board. The save dialogs first settle one save
 * target per name and then pass each target to downloadWithRetry. That method loops on
 * Abort/Retry/Ignore and, when asked, opens what it saved. Folder downloads walk the board tree
 * with saveBoardTree and run each file through the same retry loop. The progress form shows one
 * message per name and is finished when a dialog ends or the user aborts.
 */
#include "filedownloads.h"

#include "boarddownload.h"
#include "boardoperations.h"
#include "boardtree.h"
#include "device/deviceactivity.h"
#include "device/serialcommunication.h"
#include "editor/documentdialogs.h"
#include "editor/documentopener.h"
#include "fileview.h"
#include "platform/messages.h"
#include "platform/progressform.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The progress text for one name, quoted as given, so a board path shows with its folders.
QString downloadMessage(const QString &name)
{
    return QStringLiteral("Download \"") + name + QStringLiteral("\"");
}

} // namespace

// Parented to window, so it is deleted with it; board and documents are held by reference and must
// outlive it.
TFileDownloads::TFileDownloads(IBoardOperations &board, IDocumentOpener &documents, QWidget &window)
    : QObject(&window), fBoard(board), fDocuments(documents), fWindow(window)
{
    setObjectName(QStringLiteral("FileDownloads"));
}

int TFileDownloads::boardCodePage() const
{
    const TSerialCommunication *link = fBoard.serialCommunication();
    // With no serial link the locale's ANSI code page is used, both for reading and for the
    // viewer.
    return link ? link->codePage() : localeAnsiCodePage();
}

bool TFileDownloads::espViewFile(const QString &fn)
{
    // progressForm() is dereferenced without a check here, as in every method of this class.
    TProgressForm &progress = *fBoard.progressForm();
    progress.ShowMessageMy(downloadMessage(fn), 0, 0);
    const TDeviceActivity::Scope operation;
    // Without a dialect text stays nullopt: no viewer opens, the form is finished and false comes
    // back with no message.
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    const std::optional<QString> text =
        dialect ? boardFileViewText(*dialect, boardCodePage(), fn) : std::nullopt;
    if (text)
        showViewer(fn, *text);
    // Finished on both paths, so a failed read leaves no progress form behind.
    progress.Finish();
    return text.has_value();
}

void TFileDownloads::showViewer(const QString &fn, const QString &text)
{
    // A child of the window that deletes itself on close (WA_DeleteOnClose), so no pointer to it
    // is kept here.
    auto *view = new TFileView(&fWindow);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setCodePage(boardCodePage());
    view->SetFileName(fn);
    view->setReadOnly(true);
    // The lambda captures this: the viewer's menu opens files through this object's document
    // opener.
    view->useViewerMenu([this](const QString &file) { fDocuments.DoOpenFile(file); });
    view->show();
    view->setText(text);
}

bool TFileDownloads::espDownloadFile(const QString &fn, const QString &saveFN, bool *binary)
{
    const TDeviceActivity::Scope operation;
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    // No error text is asked for and the mode is automatic; binary is set by downloadBoardFile.
    // Without a dialect the result is false and binary is left untouched.
    return dialect && downloadBoardFile(*dialect, boardCodePage(), fn, saveFN, nullptr,
                                        TTransferMode::Automatic, binary);
}

void TFileDownloads::espDownloadFilesSaveAsDialog(const QString &files, bool openInEditor)
{
    // SkipEmptyParts makes "a||b" two names and "" no name, so the list overload returns at once.
    espDownloadFilesSaveAsDialog(files.split(QLatin1Char('|'), Qt::SkipEmptyParts), openInEditor);
}

void TFileDownloads::espDownloadFilesSaveAsDialog(const QStringList &names, bool openInEditor)
{
    if (names.isEmpty())
        return;
    QList<TSaveTarget> targets;
    // For one name a Save dialog asks for the whole target path. For several names a folder is
    // asked for, and each name is saved there under localName.
    if (names.size() == 1) {
        const QString &name = names.first();
        TFileDialogRequest request;
        request.kind = TFileDialogRequest::Kind::Save;
        request.title = QStringLiteral("Save ") + name + QStringLiteral(" as");
        // Only the name's last part is proposed: a board name may hold "/" or "..".
        request.fileName = QFileInfo(name).fileName();
        // Example: "lib/x.py" proposes "x.py" with the filter "*.py|*.py"; a name without a suffix
        // gets "*|*".
        const QString suffix = QFileInfo(request.fileName).suffix();
        const QString pattern =
            suffix.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + suffix;
        request.filter = pattern + QLatin1Char('|') + pattern;
        const QStringList chosen = MyFileDialog(request);
        if (chosen.isEmpty())
            return;
        // A path the user picked in the dialog carries an empty refusal text.
        targets.append({chosen.first(), QString()});
    } else {
        const QString folder =
            askFolder(QStringLiteral("Select folder where the file(s) will be saved"));
        if (folder.isEmpty())
            return;
        for (const QString &name : names)
            targets.append(saveTargetInFolder(folder, localName(name)));
    }
    // targets holds one entry per name in both branches, so index i pairs them.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!targets.at(i).ok()) {
            MyMessageDlg(targets.at(i).refusal, TMsgDlgType::Error, TMsgDlgButtons::OK);
            continue;
        }
        // Only Abort stops the remaining names; Ignore counts as done and the loop moves on.
        if (!downloadWithRetry(names.at(i), targets.at(i).path, openInEditor))
            break;
    }
    // Finished again after the loop; on Abort downloadWithRetry has already finished it.
    fBoard.progressForm()->Finish();
}

void TFileDownloads::espDownloadWithFoldersDialog(const QStringList &folders,
                                                  const QStringList &files)
{
    const QString chosen =
        askFolder(QStringLiteral("Select folder where the file(s) will be saved"));
    if (chosen.isEmpty())
        return;
    QStringList failures;
    bool aborted = false;
    // Folders come first, then files. A refused name or a folder that is only partly saved is
    // added to failures and the walk goes on. Only an Abort inside downloadTree stops everything,
    // including the files.
    for (const QString &folder : folders) {
        const TSaveTarget target = saveTargetInFolder(chosen, localName(folder));
        if (!target.ok())
            failures.append(target.refusal);
        else if (!downloadTree(folder, target.path, failures))
            aborted = true;
        if (aborted)
            break;
    }
    // Each file here opens in the editor after it is saved, the same as after a download of
    // several files.
    for (qsizetype i = 0; i < files.size() && !aborted; ++i) {
        const TSaveTarget target = saveTargetInFolder(chosen, localName(files.at(i)));
        if (!target.ok())
            failures.append(target.refusal);
        else
            aborted = !downloadWithRetry(files.at(i), target.path, true);
    }
    fBoard.progressForm()->Finish();
    // All failures come in one message at the end, one per line.
    if (!failures.isEmpty())
        MyMessageDlg(failures.join(QLatin1Char('\n')), TMsgDlgType::Error, TMsgDlgButtons::OK);
}

bool TFileDownloads::downloadTree(const QString &folder, const QString &localFolder,
                                  QStringList &failures)
{
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    // A missing dialect returns false, which the caller treats like Abort.
    if (!dialect)
        return false;
    bool aborted = false;
    const TDeviceActivity::Scope operation;
    fBoard.progressForm()->ShowMessageMy(downloadMessage(folder), 0, 0);
    // The result of saveBoardTree is not used: what failed is already in failures, and only
    // aborted tells the caller to stop. A false from the lambda ends the walk at that file.
    saveBoardTree(
        *dialect, folder, localFolder,
        [&](const QString &boardPath, const QString &localPath) {
            // Files inside a folder never open in an editor.
            aborted = !downloadWithRetry(boardPath, localPath, false);
            return !aborted;
        },
        failures);
    return !aborted;
}

QString TFileDownloads::localName(const QString &name) const
{
    const TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    // On firmware with folders "lib/util/x.py" gives "x.py". Otherwise the whole name is kept, and
    // saveTargetInFolder decides whether it can be saved.
    return dialect && dialect->hasFolders() ? name.section(QLatin1Char('/'), -1) : name;
}

bool TFileDownloads::downloadWithRetry(const QString &name, const QString &target,
                                       bool openInEditor)
{
    TProgressForm &progress = *fBoard.progressForm();
    // Loops until a success, Ignore or Abort; Retry shows the progress message again and reads the
    // file again.
    for (;;) {
        progress.ShowMessageMy(downloadMessage(name), 0, 0);
        bool binary = false;
        if (espDownloadFile(name, target, &binary)) {
            // A file that is no text opens in the hex view, not in an editor.
            QFile saved(target);
            // A binary file is read back from disk and shown as a hex dump in a viewer. If the
            // saved file cannot be reopened, it goes to the editor instead.
            if (openInEditor && binary && saved.open(QIODevice::ReadOnly))
                showViewer(name, hexDumpText(saved.readAll()));
            else if (openInEditor)
                fDocuments.DoOpenFile(target);
            return true;
        }
        const TModalResult answer =
            MyMessageDlg(QStringLiteral("Problem downloading file \"") + name +
                             QStringLiteral("\". Select how to continue."),
                         TMsgDlgType::Error, TMsgDlgButtons::AbortRetryIgnore);
        if (answer == TModalResult::Abort) {
            // Abort finishes the progress form here, so callers that break out need not do it
            // again.
            progress.Finish();
            return false;
        }
        // Ignore returns true, so the caller goes on to the next name and leaves the target as it
        // is.
        if (answer == TModalResult::Ignore)
            return true;
    }
}

void TFileDownloads::espHexViewFile(const QString &fn)
{
    // Passed straight to the board operations.
    fBoard.espHexViewFile(fn);
}

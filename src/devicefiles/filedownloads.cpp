#include "filedownloads.h"

#include "boarddownload.h"
#include "boardoperations.h"
#include "device/serialcommunication.h"
#include "editor/documentdialogs.h"
#include "editor/documentopener.h"
#include "fileview.h"
#include "platform/messages.h"
#include "platform/progressform.h"

#include <QFileInfo>

namespace
{

QString downloadMessage(const QString &name)
{
    return QStringLiteral("Download \"") + name + QStringLiteral("\"");
}

} // namespace

TFileDownloads::TFileDownloads(IBoardOperations &board, IDocumentOpener &documents,
                               QWidget &window)
    : QObject(&window), fBoard(board), fDocuments(documents), fWindow(window)
{
    setObjectName(QStringLiteral("FileDownloads"));
}

int TFileDownloads::boardCodePage() const
{
    const TSerialCommunication *link = fBoard.serialCommunication();
    return link ? link->codePage() : 1252;
}

bool TFileDownloads::espViewFile(const QString &fn)
{
    TProgressForm &progress = *fBoard.progressForm();
    progress.ShowMessageMy(downloadMessage(fn), 0, 0);
    const QString text = fBoard.espReadFile(fn);
    const bool read = text != TMyESPLanguage::readFailureText();
    if (read) {
        auto *view = new TFileView(&fWindow);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setCodePage(boardCodePage());
        view->SetFileName(fn);
        view->setReadOnly(true);
        view->useViewerMenu([this](const QString &file) { fDocuments.DoOpenFile(file); });
        view->show();
        view->setText(text);
    }
    progress.Finish();
    return read;
}

bool TFileDownloads::espDownloadFile(const QString &fn, const QString &saveFN)
{
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    return dialect && downloadBoardFile(*dialect, boardCodePage(), fn, saveFN);
}

void TFileDownloads::espDownloadFilesSaveAsDialog(const QString &files, bool openInEditor)
{
    const QStringList names = files.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return;
    QList<TSaveTarget> targets;
    if (names.size() == 1) {
        const QString &name = names.first();
        TFileDialogRequest request;
        request.kind = TFileDialogRequest::Kind::Save;
        request.title = QStringLiteral("Save ") + name + QStringLiteral(" as");
        // Only the name's last part is proposed: a board name may hold "/" or "..".
        request.fileName = QFileInfo(name).fileName();
        const QString suffix = QFileInfo(request.fileName).suffix();
        const QString pattern =
            suffix.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + suffix;
        request.filter = pattern + QLatin1Char('|') + pattern;
        const QStringList chosen = MyFileDialog(request);
        if (chosen.isEmpty())
            return;
        targets.append({chosen.first(), QString()});
    } else {
        const QString folder =
            askFolder(QStringLiteral("Select folder where the file(s) will be saved"));
        if (folder.isEmpty())
            return;
        for (const QString &name : names)
            targets.append(saveTargetInFolder(folder, name));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!targets.at(i).ok()) {
            MyMessageDlg(targets.at(i).refusal, TMsgDlgType::Error, TMsgDlgButtons::OK);
            continue;
        }
        if (!downloadWithRetry(names.at(i), targets.at(i).path, openInEditor))
            break;
    }
    fBoard.progressForm()->Finish();
}

bool TFileDownloads::downloadWithRetry(const QString &name, const QString &target,
                                       bool openInEditor)
{
    TProgressForm &progress = *fBoard.progressForm();
    for (;;) {
        progress.ShowMessageMy(downloadMessage(name), 0, 0);
        if (espDownloadFile(name, target)) {
            if (openInEditor)
                fDocuments.DoOpenFile(target);
            return true;
        }
        const TModalResult answer =
            MyMessageDlg(QStringLiteral("Problem downloading file \"") + name +
                             QStringLiteral("\". Select how to continue."),
                         TMsgDlgType::Error, TMsgDlgButtons::AbortRetryIgnore);
        if (answer == TModalResult::Abort) {
            progress.Finish();
            return false;
        }
        if (answer == TModalResult::Ignore)
            return true;
    }
}

void TFileDownloads::espHexViewFile(const QString &fn)
{
    fBoard.espHexViewFile(fn);
}

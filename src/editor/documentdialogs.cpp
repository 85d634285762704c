/*
 * Fills TFileDialogRequest values for the program's file and folder choices and hands them to
 * MyFileDialog, which returns the chosen paths. The single-choice dialogs keep the first path, or
 * give empty text when nothing was chosen.
 */
#include "documentdialogs.h"

#include "platform/messages.h"

#include <QFileInfo>

namespace
{

// Filters are description and pattern pairs separated by "|".
const QString projectFilter = QStringLiteral("Zarvex Project file|*.esp|All Files|*.*");
const QString imageFilter = QStringLiteral("Zarvex Image file|*.bin|All Files|*.*");

// The Open dialog preselects the fourth file type, the HTML documents.
constexpr int documentsFilterIndex = 4;

QString firstChoice(const TFileDialogRequest &request)
{
    const QStringList chosen = MyFileDialog(request);
    return chosen.isEmpty() ? QString() : chosen.first();
}

// The folder is set only when the proposal has a slash, so a bare name such as "Untitled1" leaves
// the folder to the dialog while still being proposed. A relative path with a slash is resolved
// against the current folder.
TFileDialogRequest requestProposing(TFileDialogRequest::Kind kind, const QString &proposed,
                                    const QString &filter)
{
    TFileDialogRequest request;
    request.kind = kind;
    request.filter = filter;
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        if (proposed.contains(QLatin1Char('/')))
            request.folder = info.absolutePath();
        request.fileName = info.fileName();
    }
    return request;
}

} // namespace

// name is overwritten only when a path comes back.
bool GetSaveFileName(QString &name, THighlighterKind highlighter, bool confirmOverwrite)
{
    TFileDialogRequest request = requestProposing(
        TFileDialogRequest::Kind::Save, name, THighlighterChoice::saveDialogFilter(highlighter));
    request.confirmOverwrite = confirmOverwrite;
    const QString chosen = firstChoice(request);
    if (chosen.isEmpty())
        return false;
    name = chosen;
    return true;
}

QStringList askDocumentsToOpen()
{
    TFileDialogRequest request;
    request.title = QStringLiteral("Open file(s) in editor");
    request.filter = THighlighterChoice::openDialogFilter();
    request.filterIndex = documentsFilterIndex;
    request.multiSelect = true;
    return MyFileDialog(request);
}

bool isProjectFile(const QString &path)
{
    // The suffix is what follows the last dot, so "a.tar.ESP" counts and "esp" with no dot does
    // not.
    return QFileInfo(path).suffix().compare(QLatin1String("esp"), Qt::CaseInsensitive) == 0;
}

// No title and no proposal: the dialog's own defaults apply.
QString askProjectToOpen()
{
    TFileDialogRequest request;
    request.filter = projectFilter;
    return firstChoice(request);
}

QString askProjectSaveName(const QString &proposed, const QString &title)
{
    TFileDialogRequest request =
        requestProposing(TFileDialogRequest::Kind::Save, proposed, projectFilter);
    request.title = title;
    return firstChoice(request);
}

QString askFirmwareImage(const QString &proposed)
{
    TFileDialogRequest request =
        requestProposing(TFileDialogRequest::Kind::Open, proposed, imageFilter);
    request.title = QStringLiteral("Upload New Firmware - Open Image file");
    return firstChoice(request);
}

// An empty startFolder is passed through as it is and leaves the starting folder to the dialog.
QString askFolder(const QString &title, const QString &startFolder)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Folder;
    request.title = title;
    request.folder = startFolder;
    request.okCaption = QStringLiteral("Select");
    return firstChoice(request);
}

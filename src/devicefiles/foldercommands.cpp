/*
 * Makes and removes board folders for the files panel through the board operations it is given,
 * asking the user first with input and confirmation dialogs. A new folder's name is checked in
 * order: it must not be empty, must hold no "/", must pass the dialect's own name rule, and the
 * board must then make it. Each refusal or board error is shown in an error box. Removal confirms
 * once for all entries and stops at the first folder the board will not remove.
 */
#include "foldercommands.h"

#include "boardoperations.h"
#include "boardtree.h"
#include "platform/messages.h"

namespace
{

// Puts the reason on its own line under the message, and leaves it out when it is empty.
void showFailure(const QString &what, const QString &reason)
{
    MyMessageDlg(what + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason),
                 TMsgDlgType::Error, TMsgDlgButtons::OK);
}

} // namespace

QString TFolderCommands::makeFolderIn(const QString &folder)
{
    TMyESPLanguage *dialect = fBoard.currentESPLanguage();
    QString name;
    // With no dialect the user is not asked at all. A cancelled query returns empty just as a
    // failure does.
    if (!dialect || !MyInputQuery(QStringLiteral("New Folder"),
                                  QStringLiteral("Name of the new folder:"), name))
        return QString();
    name = name.trimmed();
    if (name.isEmpty())
        return QString(); // nothing typed: nothing to make
    const QString path = boardPathIn(folder, name);
    // One name in the folder shown: a path would make folders elsewhere.
    QString refusal = name.contains(QLatin1Char('/'))
                          ? QStringLiteral("A folder name cannot hold \"/\".")
                          : dialect->nameRefusal(path);
    // The board is only asked to make the folder once no refusal was found; if that fails, the
    // dialect's last error becomes the reason shown.
    if (refusal.isEmpty() && !fBoard.espMakeFolder(path))
        refusal = dialect->lastError();
    if (refusal.isEmpty())
        return name;
    showFailure(QStringLiteral("Cannot make the folder \"%1\".").arg(name), refusal);
    return QString();
}

bool TFolderCommands::removeEntries(const QString &folder, const QList<TBoardFileEntry> &entries)
{
    QStringList shown;
    bool folders = false;
    for (const TBoardFileEntry &entry : entries) {
        // Folders get a trailing "/" in the question, so removing a.txt and lib asks about
        // "a.txt", "lib/".
        shown.append(entry.folder ? entry.name + QLatin1Char('/') : entry.name);
        folders = folders || entry.folder;
    }
    QString question = QStringLiteral("Are you sure that you want to remove \"%1\"?")
                           .arg(shown.join(QStringLiteral("\", \"")));
    if (folders)
        question += QStringLiteral(" A folder goes with everything in it.");
    if (MyMessageDlg(question, TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) !=
        TModalResult::Yes)
        return false;
    for (const TBoardFileEntry &entry : entries) {
        const QString path = boardPathIn(folder, entry.name);
        if (!entry.folder) {
            fBoard.espDeleteFile(path, false);
        } else if (!fBoard.espRemoveFolder(path)) {
            const TMyESPLanguage *dialect = fBoard.currentESPLanguage();
            showFailure(QStringLiteral("Cannot remove the folder \"%1\".").arg(path),
                        dialect ? dialect->lastError() : QString());
            break;
        }
    }
    // True whenever the user said Yes, even if a folder could not be removed and the loop stopped
    // early.
    return true;
}

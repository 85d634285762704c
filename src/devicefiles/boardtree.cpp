/*
 * Walks folder trees, on the board and on local disk, into flat lists of relative paths with each
 * folder before its contents. It also copies whole trees in both directions. boardFolderTree
 * recurses through the dialect's folder listings up to maxBoardTreeDepth, and localFolderTree
 * recurses with QDir in name order. saveBoardTree maps each board path into the local folder one
 * step at a time and hands each file to a callback; downloadBoardTree supplies downloadBoardFile
 * as that callback. uploadLocalTree makes the folders and uploads the files on the board, stopping
 * at the first failure.
 */
#include "boardtree.h"

#include "dialects/myesplanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

QString boardPathIn(const QString &folder, const QString &name)
{
    // Examples: ("", "x") gives "x", ("lib", "") gives "lib" and ("lib", "x") gives "lib/x". A "/"
    // is added only between two non-empty parts.
    if (folder.isEmpty() || name.isEmpty())
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace
{

bool walkBoardFolder(TMyESPLanguage &dialect, const QString &top, const QString &below, int depth,
                     QList<TTreeEntry> &entries, QString *error)
{
    const QString folder = boardPathIn(top, below);
    // depth starts at 1 for the top folder, so the top itself counts as one step toward
    // maxBoardTreeDepth.
    if (depth > maxBoardTreeDepth) {
        if (error)
            *error = QStringLiteral("the board's folders below \"%1\" nest deeper than %2 steps")
                         .arg(top)
                         .arg(maxBoardTreeDepth);
        return false;
    }
    const std::optional<QList<TBoardFileEntry>> listed = dialect.espFolderEntries(folder);
    if (!listed) {
        if (error) {
            *error = QStringLiteral("cannot list \"%1\" on the board").arg(folder);
            if (!dialect.lastError().isEmpty())
                *error += QStringLiteral(": ") + dialect.lastError();
        }
        return false;
    }
    for (const TBoardFileEntry &entry : *listed) {
        const QString path = boardPathIn(below, entry.name);
        // Paths are kept relative to top; callers join them with the top folder again when they
        // need board paths.
        entries.append({path, entry.folder, entry.size});
        // The first failure at any depth ends the whole walk; boardFolderTree then returns nullopt
        // and discards the entries gathered so far.
        if (entry.folder && !walkBoardFolder(dialect, top, path, depth + 1, entries, error))
            return false;
    }
    return true;
}

void walkLocalFolder(const QString &top, const QString &below, QList<TTreeEntry> &entries)
{
    const QFileInfoList infos =
        QDir(boardPathIn(top, below))
            .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDir::Name);
    for (const QFileInfo &info : infos) {
        const QString path = boardPathIn(below, info.fileName());
        // A symlink to a folder is neither followed nor listed, so a link loop cannot recurse
        // forever. Because isFile follows links, a symlink to a file is listed. Anything that is
        // neither a folder nor a file is skipped.
        if (info.isDir() && !info.isSymLink()) {
            entries.append({path, true});
            walkLocalFolder(top, path, entries);
        } else if (info.isFile()) {
            entries.append({path, false});
        }
    }
}

} // namespace

std::optional<QList<TTreeEntry>> boardFolderTree(TMyESPLanguage &dialect, const QString &folder,
                                                 QString *error)
{
    QList<TTreeEntry> entries;
    if (!walkBoardFolder(dialect, folder, QString(), 1, entries, error))
        return std::nullopt;
    return entries;
}

QList<TTreeEntry> localFolderTree(const QString &folder)
{
    QList<TTreeEntry> entries;
    walkLocalFolder(folder, QString(), entries);
    return entries;
}

TSaveTarget saveTargetInTree(const QString &folder, const QString &path)
{
    QString at = folder;
    // Each step goes through saveTargetInFolder on its own. For example, "a/../b" fails at "..",
    // and each accepted step becomes the folder for the next one.
    for (const QString &step : path.split(QLatin1Char('/'))) {
        const TSaveTarget target = saveTargetInFolder(at, step);
        // The refusal names the whole path and the tree's top folder.
        if (!target.ok())
            return {QString(), saveTargetInFolder(folder, path).refusal};
        at = target.path;
    }
    return {at, QString()};
}

bool saveBoardTree(TMyESPLanguage &dialect, const QString &boardFolder, const QString &localFolder,
                   const TSaveBoardFile &saveFile, QStringList &failures)
{
    QString error;
    const std::optional<QList<TTreeEntry>> tree = boardFolderTree(dialect, boardFolder, &error);
    if (!tree) {
        failures.append(error);
        return false;
    }
    const auto cannotMake = [&failures](const QString &path) {
        failures.append(QStringLiteral("cannot make the folder \"%1\"").arg(path));
    };
    if (!QDir().mkpath(localFolder)) {
        cannotMake(localFolder);
        return false;
    }
    QStringList leftOut; // folders not made: what they hold is not saved either
    for (const TTreeEntry &entry : *tree) {
        // The prefix carries a trailing "/", so a left-out "lib" does not cover "library".
        const bool inLeftOut =
            std::any_of(leftOut.cbegin(), leftOut.cend(), [&entry](const QString &folder) {
                return entry.path.startsWith(folder + QLatin1Char('/'));
            });
        if (inLeftOut)
            continue;
        const TSaveTarget target = saveTargetInTree(localFolder, entry.path);
        // When a folder is refused, its path goes into leftOut, so its contents are skipped rather
        // than each refused in turn.
        if (!target.ok()) {
            failures.append(target.refusal);
            if (entry.folder)
                leftOut.append(entry.path);
        } else if (entry.folder) {
            if (!QDir().mkpath(target.path)) {
                cannotMake(target.path);
                leftOut.append(entry.path);
            }
        } else if (!saveFile(boardPathIn(boardFolder, entry.path), target.path)) {
            return false;
        }
    }
    // Succeeds only when failures is empty, and that includes any entries it already held when the
    // function was called.
    return failures.isEmpty();
}

bool downloadBoardTree(TMyESPLanguage &dialect, int codePage, const QString &boardFolder,
                       const QString &localFolder, TTransferMode mode, QStringList &failures)
{
    return saveBoardTree(
        dialect, boardFolder, localFolder,
        [&](const QString &boardPath, const QString &localPath) {
            QString error;
            // Each file's error is recorded and true is returned, so every file is tried even
            // after some fail.
            if (!downloadBoardFile(dialect, codePage, boardPath, localPath, &error, mode))
                failures.append(error);
            return true;
        },
        failures);
}

bool uploadLocalTree(TMyESPLanguage &dialect, const QString &localFolder,
                     const QString &boardFolder, bool binary, bool showErrorDialog, QString *error)
{
    const auto fail = [&](const QString &what) {
        if (error) {
            *error = what;
            if (!dialect.lastError().isEmpty())
                *error += QStringLiteral(": ") + dialect.lastError();
        }
        return false;
    };
    const auto cannotMake = [&](const QString &folder) {
        return fail(QStringLiteral("cannot make the folder %1 on the board").arg(folder));
    };
    if (!dialect.espMakeFolder(boardFolder))
        return cannotMake(boardFolder);
    // localFolderTree lists each folder before its contents, so every folder exists on the board
    // before its files are uploaded.
    for (const TTreeEntry &entry : localFolderTree(localFolder)) {
        const QString target = boardPathIn(boardFolder, entry.path);
        const QString local = boardPathIn(localFolder, entry.path);
        if (entry.folder) {
            if (!dialect.espMakeFolder(target))
                return cannotMake(target);
            continue;
        }
        bool uploaded = false;
        // A binary upload reads the whole local file and sends its bytes; otherwise the file goes
        // through uploadFileAs.
        if (binary) {
            QFile file(local);
            if (!file.open(QIODevice::ReadOnly)) {
                // The error is set directly here rather than through fail, so no dialect error is
                // added to a failed local read.
                if (error)
                    *error = QStringLiteral("cannot read the local file %1").arg(local);
                return false;
            }
            uploaded = dialect.uploadBytesToESP(target, file.readAll(), showErrorDialog, false);
        } else {
            uploaded = dialect.uploadFileAs(local, target, std::nullopt, showErrorDialog, false);
        }
        if (!uploaded)
            return fail(QStringLiteral("cannot upload %1").arg(target));
    }
    return true;
}

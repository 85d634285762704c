/*
 * Compares a local folder tree with a board folder and uploads only the files that differ,
 * reporting each step through a callback. run builds the local list, dropping hidden paths and
 * excluded ones, and refuses subfolders or a board folder where the firmware is flat. boardEntries
 * then lists the board side into a hash keyed by relative path. Each local file is then judged by
 * size and then by the board's digest before it is sent, and extra board entries may be removed
 * last. The first failure ends the run, and its text is kept in fError, where fail also appends
 * the dialect's last error.
 */
#include "projectsync.h"

#include "dialects/boarddigest.h"
#include "dialects/myesplanguage.h"

#include <QSet>
#include <algorithm>

namespace
{

// Hidden when any step of the path starts with a dot: ".git" and "lib/.cache/x" are hidden,
// "a.b/c" is not.
bool hiddenPath(const QString &path)
{
    for (const QString &step : path.split(QLatin1Char('/')))
        if (step.startsWith(QLatin1Char('.')))
            return true;
    return false;
}

QList<TTreeEntry> visibleEntries(const QList<TTreeEntry> &entries)
{
    QList<TTreeEntry> visible;
    for (const TTreeEntry &entry : entries)
        if (!hiddenPath(entry.path))
            visible.append(entry);
    return visible;
}

} // namespace

// Unchanged, and any outcome not listed, fall through to the shared "unchanged" text, which reads
// the same in a dry run.
QString syncStepText(const TSyncStep &step, bool dryRun)
{
    switch (step.outcome) {
    case TSyncOutcome::Sent:
        return (dryRun ? QStringLiteral("would send ") : QStringLiteral("sent ")) + step.path;
    case TSyncOutcome::Deleted:
        return (dryRun ? QStringLiteral("would delete ") : QStringLiteral("deleted ")) + step.path;
    case TSyncOutcome::Unchanged:
        break;
    }
    return QStringLiteral("unchanged ") + step.path;
}

TProjectSync::TProjectSync(TMyESPLanguage &dialect, const QString &localFolder,
                           const QString &boardFolder, const TSyncOptions &options)
    : fDialect(dialect), fLocalFolder(localFolder), fBoardFolder(boardFolder), fOptions(options)
{
}

// Returns false so callers can write return fail(...). The dialect's last error, when present,
// follows after ": ".
bool TProjectSync::fail(const QString &what)
{
    fError = what;
    if (!fDialect.lastError().isEmpty())
        fError += QStringLiteral(": ") + fDialect.lastError();
    return false;
}

bool TProjectSync::run(const std::function<void(const TSyncStep &)> &report)
{
    fError.clear();
    QList<TTreeEntry> local = visibleEntries(localFolderTree(fLocalFolder));
    // Excluded entries are matched by their whole path below the local folder, not by name alone.
    local.removeIf([&](const TTreeEntry &entry) { return fOptions.excluded.contains(entry.path); });
    if (!fDialect.hasFolders()) {
        // A flat board only has its root, so any board folder is refused with the dialect's own
        // reason before anything is listed or sent.
        if (!fBoardFolder.isEmpty()) {
            fError = fDialect.foldersRefusal();
            return false;
        }
        for (const TTreeEntry &entry : local)
            if (entry.folder) {
                fError = QStringLiteral("the board's file system is flat: the subfolder \"%1\" "
                                        "has no place there (sync a folder of files only)")
                             .arg(entry.path);
                return false;
            }
    }
    // On failure boardEntries has already set fError, so run just returns false.
    const std::optional<QHash<QString, TTreeEntry>> board = boardEntries();
    if (!board)
        return false;
    for (const TTreeEntry &entry : local) {
        const QString boardPath = boardPathIn(fBoardFolder, entry.path);
        // The hash is keyed by paths below the board folder, so the local relative path looks up
        // its board counterpart directly.
        const auto found = board->constFind(entry.path);
        if (entry.folder) {
            // The upload makes a file's folders; an empty one is made here.
            if (found == board->constEnd() && !fOptions.dryRun &&
                !fDialect.espMakeFolder(boardPath))
                return fail(
                    QStringLiteral("cannot make the folder %1 on the board").arg(boardPath));
            continue;
        }
        const QString localPath = boardPathIn(fLocalFolder, entry.path);
        // The bytes come as an upload would store them, so the size and digest comparison match
        // what the board would hold after a send.
        const std::optional<QByteArray> bytes = fDialect.storedBytes(localPath, boardPath);
        if (!bytes) {
            fError = QStringLiteral("cannot read the local file %1").arg(localPath);
            return false;
        }
        const std::optional<bool> same =
            unchanged(boardPath, found == board->constEnd() ? nullptr : &*found, *bytes);
        // nullopt means the digest could not be read; unchanged has already set fError.
        if (!same)
            return false;
        if (!*same && !fOptions.dryRun && !send(localPath, boardPath))
            return false;
        // Reported only after a send succeeded. In a dry run a differing file is reported as Sent
        // without being sent.
        report({entry.path, *same ? TSyncOutcome::Unchanged : TSyncOutcome::Sent});
    }
    // Extra entries are only looked at after every local file went through without failure.
    return !fOptions.deleteExtra || removeExtra(local, *board, report);
}

std::optional<QHash<QString, TTreeEntry>> TProjectSync::boardEntries()
{
    QHash<QString, TTreeEntry> entries;
    bool exists = true;
    if (!boardFolderExists(exists))
        return std::nullopt;
    // A board folder that is absent counts as empty, so every local file is sent and upload makes
    // the folders.
    if (!exists)
        return entries;
    QList<TTreeEntry> listed;
    if (fDialect.hasFolders()) {
        QString error;
        const std::optional<QList<TTreeEntry>> tree =
            boardFolderTree(fDialect, fBoardFolder, &error);
        if (!tree) {
            fError = error;
            return std::nullopt;
        }
        listed = *tree;
    } else {
        // Without folders only the root is listed, and each name becomes a path with no "/".
        const std::optional<QList<TBoardFileEntry>> flat = fDialect.espFolderEntries(QString());
        if (!flat) {
            fail(QStringLiteral("cannot list the board's files"));
            return std::nullopt;
        }
        for (const TBoardFileEntry &entry : *flat)
            listed.append({entry.name, entry.folder, entry.size});
    }
    // Hidden board entries are dropped as the local ones are, so they are never compared or
    // removed.
    for (const TTreeEntry &entry : visibleEntries(listed))
        entries.insert(entry.path, entry);
    return entries;
}

// Walks the board folder one step at a time from the root, listing each parent. For "lib/drivers"
// it lists "" to find "lib", then "lib" to find "drivers". An empty board folder has no steps and
// exists. A missing step sets exists to false and still succeeds.
bool TProjectSync::boardFolderExists(bool &exists)
{
    exists = true;
    QString folder;
    for (const QString &step : fBoardFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const std::optional<QList<TBoardFileEntry>> listed = fDialect.espFolderEntries(folder);
        if (!listed)
            return fail(QStringLiteral("cannot list \"%1\" on the board").arg(folder));
        const auto isStep = [&](const TBoardFileEntry &entry) { return entry.name == step; };
        const auto found = std::find_if(listed->begin(), listed->end(), isStep);
        folder = boardPathIn(folder, step);
        if (found == listed->end()) {
            exists = false;
            return true;
        }
        // A file standing where a folder step should be is an error, not an absent folder.
        if (!found->folder) {
            fError = QStringLiteral("%1 is a file on the board, not a folder").arg(folder);
            return false;
        }
    }
    return true;
}

std::optional<bool> TProjectSync::unchanged(const QString &path, const TTreeEntry *board,
                                            const QByteArray &bytes)
{
    // Missing on the board, a folder there, or a different size means changed at once, without
    // asking the board for a digest.
    if (!board || board->folder || board->size != bytes.size())
        return false;
    TBoardDigest digest(fDialect);
    TDigestKind kind = TDigestKind::Sha256;
    const std::optional<QString> stored = digest.boardDigest(path, kind);
    if (!stored) {
        fError =
            QStringLiteral("cannot compare %1 with the board's: %2").arg(path, digest.lastError());
        return std::nullopt;
    }
    // The same kind variable is handed to the board digest and to the local digest, so both sides
    // are compared with one algorithm.
    return *stored == fileDigest(kind, bytes);
}

bool TProjectSync::send(const QString &localPath, const QString &boardPath)
{
    // With no lines given, the dialect uploads the file's contents from disk under the board path.
    if (!fDialect.uploadFileAs(localPath, boardPath, std::nullopt, false, false))
        return fail(QStringLiteral("cannot upload %1").arg(boardPath));
    return true;
}

bool TProjectSync::removeExtra(const QList<TTreeEntry> &local,
                               const QHash<QString, TTreeEntry> &board,
                               const std::function<void(const TSyncStep &)> &report)
{
    QSet<QString> kept;
    for (const TTreeEntry &entry : local)
        kept.insert(entry.path);
    QStringList extra;
    // Any board entry whose path is not among the local entries is extra, whatever its kind.
    for (auto it = board.constBegin(); it != board.constEnd(); ++it)
        if (!kept.contains(it.key()))
            extra.append(it.key());
    // A folder goes with what it holds: what lies below a removed folder is not named again.
    std::sort(extra.begin(), extra.end());
    // Sorting puts each folder before what lies in it, because a prefix sorts first: "lib" comes
    // before "lib/a.py". The "/" added to removed folders keeps "lib-old" from counting as inside
    // "lib".
    QStringList removedFolders;
    for (const QString &path : extra) {
        const auto below = [&](const QString &folder) { return path.startsWith(folder); };
        if (std::any_of(removedFolders.begin(), removedFolders.end(), below))
            continue;
        const TTreeEntry &entry = board.value(path);
        const QString boardPath = boardPathIn(fBoardFolder, path);
        // In a dry run nothing is removed, but folders still join removedFolders, so their
        // contents are left out of the report as in a real run.
        if (!fOptions.dryRun) {
            const bool removed = entry.folder ? fDialect.espRemoveFolder(boardPath)
                                              : fDialect.espDeleteFile(boardPath, false);
            if (!removed)
                return fail(QStringLiteral("cannot delete %1 on the board").arg(boardPath));
        }
        if (entry.folder)
            removedFolders.append(path + QLatin1Char('/'));
        report({entry.folder ? path + QLatin1Char('/') : path, TSyncOutcome::Deleted});
    }
    return true;
}

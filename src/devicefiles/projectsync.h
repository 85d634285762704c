#pragma once

#include "boardtree.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TMyESPLanguage;

// What a sync did (or, in a dry run, would do) with one file or folder.
enum class TSyncOutcome { Sent, Unchanged, Deleted };

struct TSyncStep {
    QString path; // below the synced folders ("lib/util.py"); a folder's ends in "/"
    TSyncOutcome outcome = TSyncOutcome::Unchanged;
};

struct TSyncOptions {
    bool deleteExtra = false; // board files and folders the local folder lacks go
    bool dryRun = false;      // nothing is sent or deleted, only said
    QStringList excluded;     // paths below the local folder that stay out (a project file)
};

// A step as the tool prints it and the window logs it: "sent main.py", "unchanged boot.py",
// "deleted old.py"; in a dry run "would send main.py", "would delete old.py".
QString syncStepText(const TSyncStep &step, bool dryRun);

// Brings board folder boardFolder ("" the root) up to date with local folder localFolder:
// sends only the files whose bytes the board does not hold yet, compared by size and then by
// the board's digest, with a text's line ends and code page as an upload stores them.
// Entries whose names start with "." (.git, editor settings) stay out on both sides. Where
// the firmware has no folders (NodeMCU), a local folder with subfolders, or a board folder,
// is refused before anything happens: a flat file system cannot mirror them.
class TProjectSync
{
public:
    TProjectSync(TMyESPLanguage &dialect, const QString &localFolder, const QString &boardFolder,
                 const TSyncOptions &options);

    // Compares and acts, handing each step to report as it is done. Stops at the first
    // failure: false, with the reason in error().
    bool run(const std::function<void(const TSyncStep &)> &report);
    QString error() const { return fError; }

private:
    bool fail(const QString &what);
    // The board's files and folders below the board folder by path; nullopt on failure. An
    // absent board folder holds nothing.
    std::optional<QHash<QString, TTreeEntry>> boardEntries();
    bool boardFolderExists(bool &exists);
    // Whether board file path already holds bytes.
    std::optional<bool> unchanged(const QString &path, const TTreeEntry *board,
                                  const QByteArray &bytes);
    bool send(const QString &localPath, const QString &boardPath);
    bool removeExtra(const QList<TTreeEntry> &local, const QHash<QString, TTreeEntry> &board,
                     const std::function<void(const TSyncStep &)> &report);

    TMyESPLanguage &fDialect;
    QString fLocalFolder;
    QString fBoardFolder;
    TSyncOptions fOptions;
    QString fError;
};

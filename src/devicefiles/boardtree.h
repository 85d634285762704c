#pragma once

#include "boarddownload.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TMyESPLanguage;

// The board path of name in board folder folder ("" the root), or folder itself for no name.
QString boardPathIn(const QString &folder, const QString &name);

// A file or a folder of a tree, named by its path below the tree's top folder ("a/b.py").
struct TTreeEntry {
    QString path;
    bool folder = false;
    qint64 size = 0; // a board file's size, as its folder's list gives it
};

// How deep a board's folders may nest for a tree walk: a board answers what it likes, and a
// walk ends.
constexpr int maxBoardTreeDepth = 32;

// The folders and files below board folder folder, each folder before what it holds; nullopt,
// with the reason in error, when a folder of it cannot be listed or the folders nest deeper
// than maxBoardTreeDepth.
std::optional<QList<TTreeEntry>> boardFolderTree(TMyESPLanguage &dialect, const QString &folder,
                                                 QString *error);

// The folders and files below local folder folder, sorted by name, each folder before what it
// holds. Links to folders are not followed (a link may lead back up the tree); entries that are
// neither files nor folders are left out.
QList<TTreeEntry> localFolderTree(const QString &folder);

// Where the tree entry path is saved below local folder folder: every step of it must be a
// plain name, as saveTargetInFolder requires of a board file's name.
TSaveTarget saveTargetInTree(const QString &folder, const QString &path);

// Saves one file of a tree: the board file boardPath as localPath. False stops the walk.
using TSaveBoardFile = std::function<bool(const QString &boardPath, const QString &localPath)>;

// Walks the tree of board folder boardFolder into localFolder (made when missing): makes each
// folder there and hands each file to saveFile. A folder or name that cannot be saved is named
// in failures and the walk goes on, leaving out what lies in a folder that was not made. False
// when anything failed or saveFile stopped the walk.
bool saveBoardTree(TMyESPLanguage &dialect, const QString &boardFolder, const QString &localFolder,
                   const TSaveBoardFile &saveFile, QStringList &failures);

// saveBoardTree with each file downloaded as downloadBoardFile does; a file that fails is named
// in failures and the walk goes on.
bool downloadBoardTree(TMyESPLanguage &dialect, int codePage, const QString &boardFolder,
                       const QString &localFolder, TTransferMode mode, QStringList &failures);

// Uploads the tree of localFolder into board folder boardFolder (made, with the folders above
// it, when missing): each file as uploadFileAs does, or byte for byte when binary. Stops at
// the first failure: false, with the reason in error.
bool uploadLocalTree(TMyESPLanguage &dialect, const QString &localFolder,
                     const QString &boardFolder, bool binary, bool showErrorDialog, QString *error);

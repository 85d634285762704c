#pragma once

#include "dialects/boardfilelist.h"

#include <QList>
#include <QString>

class IBoardOperations;

// Making and removing board folders from the files panel: the new folder's name is asked for
// and checked, a removal is confirmed first (naming the folders, which go with everything in
// them), and what the board refused is said.
class TFolderCommands
{
public:
    explicit TFolderCommands(IBoardOperations &board) : fBoard(board) {}

    // Asks for a name and makes that folder in board folder folder: the name made, or empty
    // when the user cancelled or the folder could not be made (which is said).
    QString makeFolderIn(const QString &folder);
    // Asks, then removes entries of board folder folder, files and folders with what they
    // hold; stops at a folder that cannot be removed, saying so. False when the user said No.
    bool removeEntries(const QString &folder, const QList<TBoardFileEntry> &entries);

private:
    IBoardOperations &fBoard;
};

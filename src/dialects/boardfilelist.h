#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of a board folder's list: a file, or a folder (MicroPython only).
struct TBoardFileEntry {
    QString name;
    qint64 size = 0;
    bool folder = false;
};

// One line of the board's answer to the list command: "name|size" is a file, "name|size|dir"
// a folder. The size is the number after the last "|" (a name may hold "|" itself). A folder
// needs a name that can be one step of a path (not empty, ".", ".." nor holding "/"), so that
// no answer leads the panel or a tree walk outside the folder listed. nullopt for any other
// line.
std::optional<TBoardFileEntry> ParseBoardFileLine(const QString &line);

// The board's answer to the file-list command, its echo removed: the entries of its lines,
// other lines skipped.
QList<TBoardFileEntry> ParseBoardFileList(const QString &answer);

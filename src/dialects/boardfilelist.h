#pragma once

#include <QList>
#include <QString>

// One file of the board's file list.
struct TBoardFileEntry {
    QString name;
    qint64 size = 0;
};

// The board's answer to the file-list command, its echo removed: each line that ends in "|"
// and a number is one file, the name before that last "|" (a name may hold "|" itself);
// other lines are skipped.
QList<TBoardFileEntry> ParseBoardFileList(const QString &answer);

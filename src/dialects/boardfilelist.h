#pragma once

#include <QList>
#include <QString>

// One file of the board's file list.
struct TBoardFileEntry {
    QString name;
    qint64 size = 0;
};

// The board's answer to the file-list command, its echo removed: each line holding a "|" is
// one file, the name before the first "|", the size up to the next one (0 when it is no
// number); other lines are skipped.
QList<TBoardFileEntry> ParseBoardFileList(const QString &answer);

#pragma once

#include "dialects/boardfilelist.h"

#include <QStandardItemModel>

// The rows of the files panel, three columns (name, type, size): the ".." row first in a folder
// below the root, then the folders, then the files, each with its picture.
class TFileListModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum TRowKind { rkFile, rkFolder, rkUp };

    explicit TFileListModel(QObject *parent);

    // Rebuilds the rows from the entries of a folder, in their order; withUp adds "..".
    void setEntries(const QList<TBoardFileEntry> &entries, bool withUp);
    // Sorts by column (0 name, 1 type, 2 size) within the three groups; the order of rows
    // that compare equal stays.
    void sortRows(int column, bool descending);

    QString name(int row) const;
    TRowKind kind(int row) const;
    int picture(int row) const;
    // The texts of column, row by row.
    QStringList texts(int column) const;
};

#pragma once

#include "dialects/boardfilelist.h"

#include <QItemSelectionModel>

class TFileListModel;

// The selected rows of the files panel's list, taken and set by the entries' names. The ".."
// row is no entry: it is never among the names, and names never select it.
class TFileListSelection : public QItemSelectionModel
{
    Q_OBJECT
public:
    TFileListSelection(TFileListModel *model, QObject *parent);

    // The selected rows in list order, ".." included.
    QList<int> rows() const;
    // The selected files and folders in list order.
    QList<TBoardFileEntry> entries() const;
    // Selects exactly rows (whole rows).
    void selectRows(const QList<int> &rows);
    // Selects exactly the entries called one of names.
    void selectNames(const QStringList &names);
    // Makes the entry called name the current row and adds it to the selection.
    void makeCurrent(const QString &name);
    // Selects exactly the entries whose text in column equals text, ignoring case.
    void selectMatching(const QString &text, int column);

private:
    TFileListModel *fModel;
};

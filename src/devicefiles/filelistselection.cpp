/*
 * Reads and sets the files panel's selection by row and by name, looking up every row through
 * TFileListModel's kind and name. The setters that choose a set of rows select whole rows, columns
 * 0 to 2, with ClearAndSelect. makeCurrent instead adds its row to what is already selected.
 */
#include "filelistselection.h"

#include "filelistmodel.h"

#include <algorithm>

TFileListSelection::TFileListSelection(TFileListModel *model, QObject *parent)
    : QItemSelectionModel(model, parent), fModel(model)
{
}

QList<int> TFileListSelection::rows() const
{
    QList<int> result;
    // selectedRows gives one index per fully selected row, in the order the rows were picked;
    // sorting puts them in list order.
    for (const QModelIndex &index : selectedRows())
        result.append(index.row());
    std::sort(result.begin(), result.end());
    return result;
}

QList<TBoardFileEntry> TFileListSelection::entries() const
{
    QList<TBoardFileEntry> result;
    for (const int row : rows()) {
        const TFileListModel::TRowKind kind = fModel->kind(row);
        if (kind != TFileListModel::rkUp)
            result.append({fModel->name(row), 0, kind == TFileListModel::rkFolder});
    }
    return result;
}

void TFileListSelection::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (const int row : rows)
        selection.select(fModel->index(row, 0), fModel->index(row, 2));
    // An empty list clears the selection.
    select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFileListSelection::selectNames(const QStringList &names)
{
    QList<int> rows;
    for (int row = 0; row < fModel->rowCount(); ++row) {
        // Names are compared exactly, case included. The ".." row is skipped even when ".." is
        // among the names.
        if (fModel->kind(row) != TFileListModel::rkUp && names.contains(fModel->name(row)))
            rows.append(row);
    }
    selectRows(rows);
}

void TFileListSelection::makeCurrent(const QString &name)
{
    for (int row = 0; row < fModel->rowCount(); ++row) {
        // Only the first row with that name becomes current.
        if (fModel->kind(row) != TFileListModel::rkUp && fModel->name(row) == name) {
            setCurrentIndex(fModel->index(row, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return;
        }
    }
}

void TFileListSelection::selectMatching(const QString &text, int column)
{
    QList<int> rows;
    for (int row = 0; row < fModel->rowCount(); ++row) {
        // The whole text is compared, ignoring case, so "2 kb" in column 2 selects every file
        // shown as "2 KB".
        if (fModel->kind(row) != TFileListModel::rkUp &&
            fModel->item(row, column)->text().compare(text, Qt::CaseInsensitive) == 0)
            rows.append(row);
    }
    selectRows(rows);
}

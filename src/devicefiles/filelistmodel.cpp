/*
 * Keeps the files panel's rows as three QStandardItems each. The name item carries the picture and
 * the row kind in user roles, which name(), kind() and picture() read back. sortRows uses the same
 * roles to keep "..", the folders and the files in their groups. setEntries throws every row away
 * and rebuilds them, and sortRows takes every row out and puts it back in the new order.
 */
#include "filelistmodel.h"

#include "filelistitems.h"

#include <algorithm>

namespace
{

// Both roles are set on the name item in column 0 only.
constexpr int pictureRole = Qt::UserRole + 1;
constexpr int kindRole = Qt::UserRole + 2;

QList<QStandardItem *> makeRow(const QString &name, TFileListModel::TRowKind kind, qint64 size)
{
    const bool file = kind == TFileListModel::rkFile;
    const TFilePicture picture = file                               ? filePicture(name)
                                 : kind == TFileListModel::rkFolder ? picFolder
                                                                    : picFolderUp;
    auto *nameItem = new QStandardItem(name);
    nameItem->setIcon(filePictureIcon(picture));
    nameItem->setData(int(picture), pictureRole);
    nameItem->setData(int(kind), kindRole);
    // The tooltip shows the whole name when the details view cuts it short in the middle.
    nameItem->setToolTip(name);
    // Folders and ".." get an empty size text.
    auto *sizeItem = new QStandardItem(file ? fileSizeText(size) : QString());
    sizeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *typeItem = new QStandardItem(file ? fileTypeText(name) : QStringLiteral("Folder"));
    // The items are made in a different order, but they are returned to match the header: name,
    // type, size.
    return {nameItem, typeItem, sizeItem};
}

} // namespace

TFileListModel::TFileListModel(QObject *parent) : QStandardItemModel(0, 3, parent)
{
    setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size")});
}

void TFileListModel::setEntries(const QList<TBoardFileEntry> &entries, bool withUp)
{
    // removeRows deletes the old items, so the model owns only the rows built below.
    removeRows(0, rowCount());
    if (withUp)
        appendRow(makeRow(QStringLiteral(".."), rkUp, 0));
    // Two passes over entries: first the folders, then the files, each in the order the entries
    // came.
    for (const bool folders : {true, false}) {
        for (const TBoardFileEntry &entry : entries) {
            if (entry.folder == folders)
                appendRow(makeRow(entry.name, folders ? rkFolder : rkFile, entry.size));
        }
    }
}

void TFileListModel::sortRows(int column, bool descending)
{
    QList<QList<QStandardItem *>> rows;
    // takeRow hands over the items without deleting them, and the same items are appended again
    // below.
    while (rowCount() > 0)
        rows.append(takeRow(0));
    // The groups keep their places whatever the direction: "..", folders, files.
    const auto group = [](const QList<QStandardItem *> &row) {
        switch (TRowKind(row.first()->data(kindRole).toInt())) {
        case rkUp:
            return 0;
        case rkFolder:
            return 1;
        case rkFile:
            break;
        }
        return 2;
    };
    // stable_sort with a strict comparison in both directions, so rows that compare equal keep the
    // order they had before.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        const int order = compareFileRowTexts(column, a.at(column)->text(), b.at(column)->text());
        return descending ? order > 0 : order < 0;
    });
    for (const auto &row : rows)
        appendRow(row);
}

QString TFileListModel::name(int row) const
{
    // There is no range check: row must exist, as in kind() and picture().
    return item(row, 0)->text();
}

TFileListModel::TRowKind TFileListModel::kind(int row) const
{
    return TRowKind(item(row, 0)->data(kindRole).toInt());
}

int TFileListModel::picture(int row) const
{
    return item(row, 0)->data(pictureRole).toInt();
}

QStringList TFileListModel::texts(int column) const
{
    QStringList result;
    for (int row = 0; row < rowCount(); ++row)
        result.append(item(row, column)->text());
    return result;
}

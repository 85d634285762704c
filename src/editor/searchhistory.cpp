/*
 * Keeps a list of texts in a file as lines, read and written through the ANSI code page given to
 * each call. Loading replaces the list, adding goes through removeItemsToMaxCount, and saving
 * writes every entry followed by CR LF.
 */
#include "searchhistory.h"

#include "common/ansicodepage.h"

#include <QFile>
#include <QSaveFile>

void removeItemsToMaxCount(QStringList &list, const QString &text, int maximum)
{
    if (list.contains(text, Qt::CaseInsensitive))
        return;
    list.append(text);
    while (list.size() > maximum)
        list.removeLast();
}

void TSearchHistory::load(int ansiCodePage)
{
    items.clear();
    QFile file(fPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = TAnsiCodePage(ansiCodePage).decode(file.readAll());
    // Splitting at LF alone reads both LF and CR LF files; the CR left on each line is chopped
    // next.
    items = text.split(QLatin1Char('\n'));
    for (QString &item : items) {
        if (item.endsWith(QLatin1Char('\r')))
            item.chop(1);
    }
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast(); // the last line's break
}

void TSearchHistory::add(const QString &text)
{
    removeItemsToMaxCount(items, text, MaxCount);
}

void TSearchHistory::save(int ansiCodePage) const
{
    // QSaveFile writes a temporary file and only replaces the history on commit, so a failed write
    // keeps the old file.
    QSaveFile file(fPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString text;
    for (const QString &item : items)
        text += item + QStringLiteral("\r\n");
    file.write(TAnsiCodePage(ansiCodePage).encode(text));
    file.commit();
}

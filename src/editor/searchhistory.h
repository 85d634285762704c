#pragma once

#include <QString>
#include <QStringList>

// If the list already holds text (compared without case) nothing happens; otherwise text is
// appended and entries are dropped from the end while the list is longer than maximum, so that
// a full list does not keep the new text.
void removeItemsToMaxCount(QStringList &list, const QString &text, int maximum);

// A list of texts searched for or replaced with, kept in a file of the user folder: one entry a
// line, in the ANSI code page.
class TSearchHistory
{
public:
    static constexpr int MaxCount = 100;

    explicit TSearchHistory(const QString &path) : fPath(path) {}

    // A missing or unreadable file gives an empty list.
    void load(int ansiCodePage);
    // Adds text as removeItemsToMaxCount does with MaxCount.
    void add(const QString &text);
    // Errors while writing are ignored: a history is a convenience.
    void save(int ansiCodePage) const;

    QStringList items;

private:
    QString fPath;
};

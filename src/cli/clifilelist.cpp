#include "clifilelist.h"

#include <algorithm>

QList<TCliFileList::TEntry> TCliFileList::files() const
{
    QList<TEntry> sorted = fLoaded;
    std::sort(sorted.begin(), sorted.end(),
              [](const TEntry &a, const TEntry &b) { return a.first < b.first; });
    return sorted;
}

bool TCliFileList::contains(const QString &name) const
{
    return std::any_of(fLoaded.cbegin(), fLoaded.cend(),
                       [&name](const TEntry &entry) { return entry.first == name; });
}

void TCliFileList::clearFiles()
{
    fAdded.clear();
}

void TCliFileList::addFile(const QString &name, qint64 size)
{
    fAdded.append({name, size});
}

void TCliFileList::loadView()
{
    fLoaded = fAdded;
}

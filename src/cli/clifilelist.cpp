/*
 * Gathers the entries a dialect adds between clearFiles and loadView, and makes them readable only
 * at loadView, so files, contains and entry always see the last complete list, never one still
 * being filled.
 */
#include "clifilelist.h"

#include <algorithm>

QList<TBoardFileEntry> TCliFileList::files() const
{
    QList<TBoardFileEntry> sorted = fLoaded;
    std::sort(sorted.begin(), sorted.end(),
              [](const TBoardFileEntry &a, const TBoardFileEntry &b) { return a.name < b.name; });
    return sorted;
}

bool TCliFileList::contains(const QString &name) const
{
    return entry(name).has_value();
}

std::optional<TBoardFileEntry> TCliFileList::entry(const QString &name) const
{
    const auto found =
        std::find_if(fLoaded.cbegin(), fLoaded.cend(),
                     [&name](const TBoardFileEntry &entry) { return entry.name == name; });
    return found == fLoaded.cend() ? std::nullopt : std::optional<TBoardFileEntry>(*found);
}

void TCliFileList::clearFiles()
{
    // Leaves fLoaded alone, so lookups keep answering from the previous list until the next
    // loadView.
    fAdded.clear();
}

void TCliFileList::addFile(const QString &name, qint64 size)
{
    fAdded.append({name, size, false});
}

void TCliFileList::addFolder(const QString &name, qint64 size)
{
    fAdded.append({name, size, true});
}

void TCliFileList::loadView()
{
    fLoaded = fAdded;
}

/*
 * Keeps the recent files, oldest first, at most MaxEntries paths, with no duplicates under the
 * platform's path case rule. They are stored in the ini file's MRUFiles section, where key 0 is
 * the newest. Every change through the public methods emits OnAfterChangeMRUEntry; append alone
 * does not.
 */
#include "recentfiles.h"

#include "platform/apppaths.h"
#include "platform/inifile.h"

namespace
{

const QString section = QStringLiteral("MRUFiles");

QString keyOf(int index)
{
    return QStringLiteral("MRUFile%1").arg(index);
}

} // namespace

TRecentFiles::TRecentFiles(QObject *parent) : QObject(parent) {}

void TRecentFiles::AddMRUEntry(const QString &path)
{
    append(path);
    emit OnAfterChangeMRUEntry();
}

void TRecentFiles::append(const QString &path)
{
    // Empty paths are ignored, and a path already listed keeps its place.
    if (!path.isEmpty() && !MRUList.contains(path, pathCaseSensitivity))
        MRUList.append(path);
    // append adds at most one path, so dropping the oldest once keeps the list within MaxEntries.
    if (MRUList.size() > MaxEntries)
        MRUList.removeFirst();
}

void TRecentFiles::RemoveMRUEntry(const QString &path)
{
    for (qsizetype i = 0; i < MRUList.size(); ++i) {
        if (MRUList.at(i).compare(path, pathCaseSensitivity) == 0) {
            MRUList.removeAt(i);
            emit OnAfterChangeMRUEntry();
            return;
        }
    }
}

QString TRecentFiles::GetMRUEntry(int index) const
{
    return index >= 0 && index < MRUList.size() ? MRUList.at(index) : QString();
}

void TRecentFiles::loadFrom(const TIniFile &ini)
{
    MRUList.clear();
    // Read from the highest key down, so MRUFile0, the newest, is appended last and ends the list.
    for (int key = MaxEntries - 1; key >= 0; --key)
        append(ini.ReadPath(section, keyOf(key)));
    emit OnAfterChangeMRUEntry();
}

void TRecentFiles::saveTo(TIniFile &ini) const
{
    ini.EraseSection(section);
    const int size = count();
    // Written in reverse, so the newest path goes to MRUFile0.
    for (int key = 0; key < size; ++key)
        ini.WritePath(section, keyOf(key), MRUList.at(size - 1 - key));
}

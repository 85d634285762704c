/*
 * Compares each listed file with its local copy and gathers the ones to fetch into parallel lists,
 * one index per file. build resolves each listed path through updateLocalPath and stops at the
 * first one it refuses, clearing everything gathered so far.
 */
#include "updatelist.h"

#include "updatepaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace
{

qulonglong numberOr0(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QString updateReason(const QString &localPath, const QString &listedDate, const QString &listedSize)
{
    const QFileInfo local(localPath);
    if (!local.isFile())
        return QStringLiteral("missing file");
    // The time as a 14-digit number orders like the time itself, so a plain comparison tells which
    // is older; a local file newer than the listed one does not count.
    const qulonglong localDate =
        local.lastModified().toString(QStringLiteral("yyyyMMddhhmmss")).toULongLong();
    if (localDate < numberOr0(listedDate))
        return QStringLiteral("different date");
    if (numberOr0(listedSize) != static_cast<qulonglong>(local.size()))
        return QStringLiteral("different size");
    return QString();
}

void TUpdateList::build(const QList<TUpdateEntry> &entries, const QString &programFolder)
{
    clear();
    // Example: folder "/p/app/" cleans to "/p/app", 6 characters, so the shown path starts at
    // character 7, past the slash.
    const int folderLength = QDir::cleanPath(programFolder).size() + 1;
    for (const TUpdateEntry &entry : entries) {
        const QString local = updateLocalPath(programFolder, entry.path);
        if (local.isEmpty()) {
            clear();
            refusedPath = entry.path;
            return;
        }
        const QString reason = updateReason(local, entry.date, entry.size);
        if (reason.isEmpty())
            continue;
        fileList.append(local.mid(folderLength) + QStringLiteral(" - ") + reason);
        needUpdateLocalFile.append(local);
        needUpdateRemoteFile.append(entry.address);
        needUpdateFileSize.append(entry.size);
        needUpdateFileDigest.append(entry.digest);
    }
}

void TUpdateList::clear()
{
    needUpdateLocalFile.clear();
    needUpdateRemoteFile.clear();
    needUpdateFileSize.clear();
    needUpdateFileDigest.clear();
    fileList.clear();
    refusedPath.clear();
}

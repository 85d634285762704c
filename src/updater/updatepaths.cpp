#include "updatepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace
{

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool namesAFileBelow(const QString &relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')) ||
        hasControlCharacter(relativePath))
        return false;
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.contains(QLatin1String("..")))
        return false;
    return !parts.last().isEmpty() && parts.last() != QLatin1String(".");
}

// The part of path that exists (the path itself, or its nearest existing folder) must lie
// inside folder once every link is followed; what does not exist yet is created as plain
// folders below it.
bool staysInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    QString probe = path;
    while (probe.size() > folder.size()) {
        const QFileInfo info(probe);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath(); // empty for a dangling link
            if (probe == path && info.isDir())
                return false;
            return canonical.startsWith(canonicalFolder + QLatin1Char('/'));
        }
        probe = info.path();
    }
    return true;
}

} // namespace

QString updateLocalPath(const QString &programFolder, const QString &relativePath)
{
    if (!namesAFileBelow(relativePath))
        return QString();
    const QString folder = QDir::cleanPath(programFolder);
    const QString local = QDir::cleanPath(folder + QLatin1Char('/') + relativePath);
    if (!local.startsWith(folder + QLatin1Char('/')) || !staysInside(local, folder))
        return QString();
    return local;
}

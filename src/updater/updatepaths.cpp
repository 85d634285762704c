#include "updatepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace
{

// Control characters, and the bidirectional embeddings, overrides and isolates that make a
// name display other than it is ("\u202Etxt.exe" shows as "exe.txt").
bool hasUnsafeCharacter(const QString &text)
{
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (c.category() == QChar::Other_Control || (code >= 0x202a && code <= 0x202e) ||
            (code >= 0x2066 && code <= 0x2069))
            return true;
    }
    return false;
}

bool namesAFileBelow(const QString &relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')) ||
        hasUnsafeCharacter(relativePath))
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

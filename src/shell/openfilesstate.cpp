/*
 * Stores and restores the open editors in a settings file, and builds the warning text for
 * remembered files that have gone. Paths go through the settings file's path calls, both for the
 * numbered File keys and for the per-file sections holding caret and bookmarks.
 */
#include "openfilesstate.h"

#include "common/stringroutines.h"
#include "platform/inifile.h"

namespace
{

const QString filesSection = QStringLiteral("Files");
const QString mainSection = QStringLiteral("Main");
const QString activeKey = QStringLiteral("ActiveEditor");
const QString caretKey = QStringLiteral("caret");
const QString bookmarksKey = QStringLiteral("bookmarks");

QString fileKey(int index)
{
    // Example: index 3 gives "File3".
    return QStringLiteral("File%1").arg(index);
}

} // namespace

void TOpenFilesState::save(TIniFile &ini, const QList<TOpenFile> &editors,
                           const QString &activeEditor)
{
    ini.WritePath(mainSection, activeKey, activeEditor);
    // Every possible key is deleted, not just the used ones, so a shorter list leaves no stale
    // entries from an earlier save.
    for (int i = 0; i < maxFiles; ++i)
        ini.DeletePath(filesSection, fileKey(i));
    // Editors beyond maxFiles are not saved.
    for (int i = 0; i < editors.size() && i < maxFiles; ++i) {
        const TOpenFile &editor = editors.at(i);
        if (editor.fileName.isEmpty())
            continue;
        ini.WritePath(filesSection, fileKey(i), editor.fileName);
        const QString section = TIniFile::PathSection(editor.fileName);
        ini.WriteString(section, caretKey, PointToText(editor.caret));
        ini.WriteString(section, bookmarksKey, editor.bookmarks);
    }
}

TOpenFilesState TOpenFilesState::read(const TIniFile &ini)
{
    TOpenFilesState state;
    // Every index is scanned, because saves leave gaps where untitled editors were.
    for (int i = 0; i < maxFiles; ++i) {
        const QString path = ini.ReadPath(filesSection, fileKey(i));
        if (path.isEmpty())
            continue;
        state.files.append(
            {path, TextToPoint(ini.ReadPathSectionString(path, caretKey, QString())),
             ini.ReadPathSectionString(path, bookmarksKey, QString())});
    }
    // The active path is returned even when it is not among the files read.
    state.activeEditor = ini.ReadPath(mainSection, activeKey);
    return state;
}

QString MissingFilesText(const QStringList &paths)
{
    // One path gets the single-file sentence. An empty list falls through to the list form with a
    // count of 0.
    if (paths.size() == 1)
        return QStringLiteral("Cannot open file \"") + paths.first() +
               QStringLiteral("\". The file is not found.");
    constexpr int listed = 20;
    QString text = QStringLiteral("Cannot open %1 files. The files are not found:").arg(paths.size());
    // Example: 25 paths list twenty quoted lines and end with "... and 5 more."
    for (const QString &path : paths.mid(0, listed))
        text += QStringLiteral("\n\"") + path + QLatin1Char('"');
    if (paths.size() > listed)
        text += QStringLiteral("\n... and %1 more.").arg(paths.size() - listed);
    return text;
}

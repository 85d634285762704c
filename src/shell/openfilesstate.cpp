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
    return QStringLiteral("File%1").arg(index);
}

} // namespace

void TOpenFilesState::save(TIniFile &ini, const QList<TOpenFile> &editors,
                           const QString &activeEditor)
{
    ini.WriteString(mainSection, activeKey, activeEditor);
    for (int i = 0; i < maxFiles; ++i)
        ini.DeleteKey(filesSection, fileKey(i));
    for (int i = 0; i < editors.size() && i < maxFiles; ++i) {
        const TOpenFile &editor = editors.at(i);
        if (editor.fileName.isEmpty())
            continue;
        ini.WriteString(filesSection, fileKey(i), editor.fileName);
        ini.WriteString(editor.fileName, caretKey, PointToText(editor.caret));
        ini.WriteString(editor.fileName, bookmarksKey, editor.bookmarks);
    }
}

TOpenFilesState TOpenFilesState::read(const TIniFile &ini)
{
    TOpenFilesState state;
    for (int i = 0; i < maxFiles; ++i) {
        const QString path = ini.ReadString(filesSection, fileKey(i), QString());
        if (path.isEmpty())
            continue;
        state.files.append({path, TextToPoint(ini.ReadString(path, caretKey, QString())),
                            ini.ReadString(path, bookmarksKey, QString())});
    }
    state.activeEditor = ini.ReadString(mainSection, activeKey, QString());
    return state;
}

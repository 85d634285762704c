/*
 * Picks a checker by file extension: the extension maps to a language name, and the name maps to a
 * checker built with that language's keyword file.
 */
#include "interpreterchoice.h"

#include "codeintel/keywordfile.h"
#include "codeintel/luainterpreter.h"
#include "codeintel/pythoninterpreter.h"

#include <QFileInfo>

QString checkLanguageFor(const QString &fileName)
{
    // Only the last path component is tested, so a dot in a folder name does not count.
    const QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QLatin1String(".py")))
        return QStringLiteral("python");
    if (name.endsWith(QLatin1String(".lua")))
        return QStringLiteral("lua");
    return {};
}

std::unique_ptr<TInterpreter> createInterpreter(const QString &language)
{
    if (language == QLatin1String("python"))
        return std::make_unique<TPythonInterpreter>(
            TKeywordFile::pathFor(QStringLiteral("Python")));
    if (language == QLatin1String("lua"))
        return std::make_unique<TLuaInterpreter>(TKeywordFile::pathFor(QStringLiteral("Lua")));
    // Any other name, the empty one included, gives a null pointer.
    return {};
}

std::unique_ptr<TInterpreter> createInterpreterFor(const QString &fileName)
{
    return createInterpreter(checkLanguageFor(fileName));
}

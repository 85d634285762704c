#include "interpreterchoice.h"

#include "codeintel/keywordfile.h"
#include "codeintel/luainterpreter.h"
#include "codeintel/pythoninterpreter.h"

#include <QFileInfo>

std::unique_ptr<TInterpreter> createInterpreterFor(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QLatin1String(".py")))
        return std::make_unique<TPythonInterpreter>(
            TKeywordFile::pathFor(QStringLiteral("Python")));
    if (name.endsWith(QLatin1String(".lua")))
        return std::make_unique<TLuaInterpreter>(TKeywordFile::pathFor(QStringLiteral("Lua")));
    return {};
}

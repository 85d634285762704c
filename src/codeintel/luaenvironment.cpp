/*
 * Turns a keyword file's object sections into a Lua script that defines one table per object and
 * one stub function per listed method. load tries the script held in memory, then the cache file
 * beside the keyword file, then a copy in the user folder, and builds and writes the script only
 * when none can be read. The script separates its lines with CR in memory and CR LF on disk.
 */
#include "luaenvironment.h"

#include "codeintel/keywordfile.h"
#include "common/stringroutines.h"
#include "platform/apppaths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStringList>

namespace
{

QMutex scriptLock;
// The script last loaded and the keyword file it came from, both guarded by scriptLock; only one
// keyword file is remembered at a time.
QString cachedScript;
QString cachedFor;

// A method word: the word tag cut before its parameters, "-" made "_".
QString methodWord(const QString &entry)
{
    QString word = TagContent(entry, QStringLiteral("w"));
    const qsizetype paren = word.indexOf(QLatin1Char('('));
    if (paren >= 0)
        word.truncate(paren);
    return word.replace(QLatin1Char('-'), QLatin1Char('_')).trimmed();
}

bool isLuaName(const QString &text)
{
    if (text.isEmpty() || text.at(0).isDigit())
        return false;
    for (const QChar c : text) {
        // Only ASCII letters, digits and '_' pass, and the first character must not be a digit:
        // "a_1" passes, "1a" fails.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    }
    return true;
}

// A dotted path of names, each a Lua name.
bool isLuaPath(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char('.'))) {
        if (!isLuaName(part))
            return false;
    }
    return true;
}

QString objectPiece(const QString &object, const QStringList &methodValues)
{
    // Each object table is kept if it already exists and created empty otherwise; for object "tmr"
    // this reads "tmr=tmr or {};".
    QString tables = object + QLatin1Char('=') + object + QStringLiteral(" or {};");
    QString functions;
    for (const QString &value : methodValues) {
        QString rest = value;
        while (!rest.isEmpty()) {
            const QString entry = FetchToken(rest);
            if (!entry.contains(QLatin1String("<w>"), Qt::CaseInsensitive))
                continue;
            const QString word = methodWord(entry);
            const QString path = QString(word).replace(QLatin1Char(':'), QLatin1Char('.'));
            if (!isLuaPath(path))
                continue;
            const qsizetype split =
                word.indexOf(word.contains(QLatin1Char(':')) ? QLatin1Char(':') : QLatin1Char('.'));
            // A word like "x:y" under "tmr" first needs table "tmr.x". The leading space in the
            // test keeps each such table from being added twice.
            if (split > 0) {
                const QString sub = object + QLatin1Char('.') + word.left(split);
                if (!tables.contains(QLatin1Char(' ') + sub + QLatin1Char('=')))
                    tables +=
                        QLatin1Char(' ') + sub + QLatin1Char('=') + sub + QStringLiteral(" or {};");
            }
            // The stub is defined only while the name is still nil, so a function that already
            // exists keeps working. For "x:y" the test reads tmr.x.y while the definition keeps
            // the colon, as in function tmr.x:y(...).
            functions += QStringLiteral(" if ") + object + QLatin1Char('.') + path +
                         QStringLiteral("==nil then function ") + object + QLatin1Char('.') + word +
                         QStringLiteral("(...) return _STUB end end;\r");
        }
    }
    return tables + QLatin1Char(' ') + functions + QLatin1Char('\r');
}

bool writeCache(const QString &path, const QString &script)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text = script;
    // On disk each CR becomes CR LF, and readCache turns CR LF back into CR.
    text.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    file.write(text.toUtf8());
    return file.commit();
}

// A cache that exists and is not older than the keyword file.
bool readCache(const QString &path, const QString &keywordFile, QString &script)
{
    const QFileInfo cache(path);
    // A cache with the same time as the keyword file still counts; only a strictly older one is
    // rebuilt.
    if (!cache.isFile() || cache.lastModified() < QFileInfo(keywordFile).lastModified())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    script =
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return true;
}

} // namespace

QString TLuaEnvironment::build(const TKeywordFile &keywords)
{
    QString script;
    for (const QString &section : keywords.sections()) {
        const qsizetype marker = section.indexOf(QLatin1String("object-"), 0, Qt::CaseInsensitive);
        if (marker < 0)
            continue;
        // The object name is what follows the section name's first '-', with further dashes made
        // '_': "object-file-io" gives "file_io".
        const QString object = section.mid(section.indexOf(QLatin1Char('-')) + 1)
                                   .replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!isLuaPath(object))
            continue;
        script += objectPiece(object, keywords.numberedValues(section, QStringLiteral("methods")));
    }
    return script;
}

QString TLuaEnvironment::cacheFileFor(const QString &keywordFile)
{
    const qsizetype dot = keywordFile.lastIndexOf(QLatin1Char('.'));
    // "lua.syntax" gives "lua.gobj", and a path with no dot gets ".gobj" appended.
    return (dot < 0 ? keywordFile + QLatin1Char('.') : keywordFile.left(dot + 1)) +
           QStringLiteral("gobj");
}

QString TLuaEnvironment::load(const QString &keywordFile)
{
    QMutexLocker locker(&scriptLock);
    if (cachedFor == keywordFile)
        return cachedScript;
    const QString cache = cacheFileFor(keywordFile);
    const QString userCache = appPaths().userFolder.isEmpty()
                                  ? QString()
                                  : appPaths().userFolder + QFileInfo(cache).fileName();
    QString script;
    // The user-folder cache is tried only when there is a user folder, and the script is built
    // only when neither cache can be read.
    if (!readCache(cache, keywordFile, script) &&
        (userCache.isEmpty() || !readCache(userCache, keywordFile, script))) {
        script = build(TKeywordFile(keywordFile));
        // A program folder the user cannot write keeps the cache in the user folder.
        if (!writeCache(cache, script) && !userCache.isEmpty())
            writeCache(userCache, script);
    }
    // The script is remembered even when neither cache could be written.
    cachedFor = keywordFile;
    cachedScript = script;
    return script;
}

void TLuaEnvironment::reset()
{
    QMutexLocker locker(&scriptLock);
    cachedFor.clear();
    cachedScript.clear();
}

/*
 * Reads a language's keyword INI file through a process-wide parse cache and turns its entries
 * into proposal list items. Every value or section lookup goes through readKeywordFile, which
 * parses the file again only when its modification time or size differs from those of the parse it
 * holds.
 */
#include "keywordfile.h"

#include "common/stringroutines.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <memory>

namespace
{

// Popups read a key at every refill; the parsed file is kept until it changes on disk.
struct TCachedFile {
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const TIniFile> ini;
};

// A path that is not a file returns null without being added to the cache. The shared pointer lets
// a caller keep reading one parse while another thread stores a newer one.
std::shared_ptr<const TIniFile> readKeywordFile(const QString &path)
{
    static QMutex lock;
    static QHash<QString, TCachedFile> cache;
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QMutexLocker locker(&lock);
    TCachedFile &cached = cache[path];
    // A fresh cache entry has no parse yet, so the first read of any path always parses it.
    if (!cached.ini || cached.modified != info.lastModified() || cached.size != info.size()) {
        cached.ini = std::make_shared<const TIniFile>(path);
        cached.modified = info.lastModified();
        cached.size = info.size();
    }
    return cached.ini;
}

} // namespace

QString TKeywordFile::pathFor(const QString &languageName)
{
    if (languageName.isEmpty())
        return {};
    // The language name is lower-cased, so "Python" gives the program folder followed by
    // python.syntax.
    return appPaths().programFolder + languageName.toLower() + QStringLiteral(".syntax");
}

bool TKeywordFile::exists() const
{
    return !fPath.isEmpty() && QFileInfo(fPath).isFile();
}

QString TKeywordFile::value(const QString &section, const QString &key) const
{
    const auto ini = readKeywordFile(fPath);
    return ini ? ini->ReadString(section, key, QString()) : QString();
}

QStringList TKeywordFile::sections() const
{
    const auto ini = readKeywordFile(fPath);
    return ini ? ini->ReadSections() : QStringList();
}

bool TKeywordFile::loadKeywordsOneKey(TProposalLists &lists, const QString &section,
                                      const QString &key, const TProposalStyle &style) const
{
    QString rest = value(section, key);
    const bool found = !rest.isEmpty();
    while (!rest.isEmpty()) {
        const QString entry = FetchToken(rest);
        if (entry.isEmpty())
            continue;
        const TProposalItem item = ParseProposalLine(entry, style);
        lists.addUnique(item.insertText, item.itemText, item.hintText);
    }
    return found;
}

void TKeywordFile::loadKeywords(TProposalLists &lists, const QString &section, const QString &key,
                                const TProposalStyle &style) const
{
    loadKeywordsOneKey(lists, section, key, style);
    // The base key is read first whether or not it has a value. Then "key.0", "key.1" and so on
    // are read until one is missing or empty, so an empty "key.1" hides "key.2".
    for (int n = 0;
         loadKeywordsOneKey(lists, section, key + QLatin1Char('.') + QString::number(n), style);
         ++n) {
    }
}

// Unlike loadKeywords, the base key itself is not read.
QStringList TKeywordFile::numberedValues(const QString &section, const QString &key) const
{
    QStringList values;
    for (int n = 0;; ++n) {
        const QString text = value(section, key + QLatin1Char('.') + QString::number(n));
        if (text.isEmpty())
            break;
        values.append(text);
    }
    return values;
}

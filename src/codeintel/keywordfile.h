#pragma once

#include "codeintel/proposallists.h"

#include <QString>
#include <QStringList>

// A language's keyword file: "<language>.syntax" in the program folder, an INI file whose
// section "main" lists keywords and objects and whose sections "object-<name>" list each
// object's fields and methods. Entries are separated by "|"; every key may continue in the
// numbered keys "<key>.0", "<key>.1", ... up to the first missing or empty one.
class TKeywordFile
{
public:
    // The keyword file of a highlighter language ("Lua" gives lua.syntax); empty language
    // names give an empty path.
    static QString pathFor(const QString &languageName);

    explicit TKeywordFile(QString path) : fPath(std::move(path)) {}
    const QString &path() const { return fPath; }
    bool exists() const;

    // The value of one key (empty when the file, section or key is missing).
    QString value(const QString &section, const QString &key) const;
    // The names of the file's sections, in file order.
    QStringList sections() const;

    // Appends the entries of one key to the lists, the first entry of an insert text winning;
    // true when the key had a value.
    bool loadKeywordsOneKey(TProposalLists &lists, const QString &section, const QString &key,
                            const TProposalStyle &style) const;
    // The key, then its numbered continuations from 0 until one is missing or empty.
    void loadKeywords(TProposalLists &lists, const QString &section, const QString &key,
                      const TProposalStyle &style) const;
    // The values of a key's numbered continuations only.
    QStringList numberedValues(const QString &section, const QString &key) const;

private:
    QString fPath;
};

#pragma once

#include "codeintel/keywordfile.h"
#include "codeintel/proposallists.h"

#include <QString>
#include <QStringList>

// The methods Lua reaches with ":" on an object that a firmware call made: a timer of
// tmr.create(), a socket of net.createConnection(). A keyword file keeps each object type in a
// section "object-<type>:" ("object-tobj:"), its key "creators" naming the calls that make such
// objects and "methods" listing the methods.
class TObjectMethods
{
public:
    explicit TObjectMethods(TKeywordFile file);

    // The object types of the file, in file order.
    const QStringList &types() const { return fTypes; }
    // The type of what the text last assigns to name from a creator call ("t = tmr.create()"
    // makes t a "tobj"); empty when the text assigns it nothing a creator made.
    QString typeOf(const QString &name, const QString &text) const;
    // Appends the methods of one type, or of every type when type is empty (a name whose type
    // the text does not tell, such as a callback's parameter).
    void load(TProposalLists &lists, const QString &type, const TProposalStyle &style) const;

private:
    static QString sectionOf(const QString &type);

    TKeywordFile fFile;
    QStringList fTypes;
};

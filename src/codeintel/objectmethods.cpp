/*
 * Gathers object types from a keyword file's sections named "object-<type>:" once, in the
 * constructor, and keeps the file for later lookups. typeOf finds the last assignment of a call to
 * the name in the text and matches that call against each type's "creators" key. load then appends
 * the "methods" entries of that type, or of every type. The types list and the file are only read
 * after construction.
 */
#include "objectmethods.h"

#include "common/stringroutines.h"

#include <QRegularExpression>

namespace
{

const QString sectionPrefix = QStringLiteral("object-");
const QString methodsKey = QStringLiteral("methods");

} // namespace

TObjectMethods::TObjectMethods(TKeywordFile file) : fFile(std::move(file))
{
    for (const QString &section : fFile.sections()) {
        // The prefix is matched without regard to case, but the type keeps its own case. The size
        // test drops "object-:", whose type would be empty. For example, "object-tobj:" loses its
        // seven prefix characters and its colon and gives "tobj".
        if (section.startsWith(sectionPrefix, Qt::CaseInsensitive) &&
            section.endsWith(QLatin1Char(':')) && section.size() > sectionPrefix.size() + 1)
            fTypes.append(section.mid(sectionPrefix.size()).chopped(1));
    }
}

QString TObjectMethods::sectionOf(const QString &type)
{
    return sectionPrefix + type + QLatin1Char(':');
}

QString TObjectMethods::typeOf(const QString &name, const QString &text) const
{
    if (name.isEmpty() || fTypes.isEmpty())
        return {};
    // "name = a.b(" or "local name = a.b(": the last one before the caret counts.
    const QRegularExpression assignment(QStringLiteral("(?<![\\w.])") +
                                        QRegularExpression::escape(name) +
                                        QStringLiteral("\\s*=\\s*([A-Za-z_][\\w.]*)\\s*\\("));
    QString creator;
    // Each match overwrites creator, so the last assignment in the text wins: "t = tmr.create("
    // gives "tmr.create".
    for (auto matches = assignment.globalMatch(text); matches.hasNext();)
        creator = matches.next().captured(1);
    if (creator.isEmpty())
        return {};
    // Types are tried in file order, so the first type that lists the creator wins.
    for (const QString &type : fTypes) {
        QString rest = fFile.value(sectionOf(type), QStringLiteral("creators"));
        // The loop ends only as FetchToken shortens rest. Each token is trimmed, then compared
        // with the creator with regard to case.
        while (!rest.isEmpty()) {
            if (FetchToken(rest).trimmed() == creator)
                return type;
        }
    }
    return {};
}

void TObjectMethods::load(TProposalLists &lists, const QString &type,
                          const TProposalStyle &style) const
{
    for (const QString &each : fTypes) {
        if (type.isEmpty() || each == type)
            fFile.loadKeywords(lists, sectionOf(each), methodsKey, style);
    }
}

/*
 * Turns the service's answer into file entries, one for each line that begins with '>'.
 */
#include "updateentry.h"

#include <QStringList>

std::optional<QList<TUpdateEntry>> parseUpdateAnswer(const QString &answer)
{
    QList<TUpdateEntry> entries;
    for (QStringView line : QStringView(answer).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() < 2 || !line.startsWith(u'>'))
            continue;
        // Counted before anything is kept: a huge answer costs no memory.
        if (entries.size() == maxUpdateEntries)
            return std::nullopt;
        // The '>' is dropped, so ">a\tb" gives path "a", address "b" and empty other fields;
        // fields past the fifth are ignored.
        QStringList fields = line.mid(1).toString().split(QLatin1Char('\t'));
        while (fields.size() < 5)
            fields.append(QString());
        entries.append({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return entries;
}

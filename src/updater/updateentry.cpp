#include "updateentry.h"

#include <QStringList>

QList<TUpdateEntry> parseUpdateAnswer(const QString &answer)
{
    QList<TUpdateEntry> entries;
    const QStringList lines = answer.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() < 2 || !line.startsWith(QLatin1Char('>')))
            continue;
        QStringList fields = line.mid(1).split(QLatin1Char('\t'));
        while (fields.size() < 5)
            fields.append(QString());
        entries.append({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return entries;
}

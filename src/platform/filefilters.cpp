#include "filefilters.h"

QStringList fileFiltersToNameFilters(const QString &filter)
{
    QStringList nameFilters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty())
                patterns.append(pattern.trimmed());
        }
        QString description = parts.at(i).trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // A description that lists its patterns itself ("Lua files (*.lua)") loses that list:
        // the dialog shows the patterns that apply, once, in the form it reads.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0)
                description = description.left(open).trimmed();
        }
        nameFilters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')'));
    }
    return nameFilters;
}

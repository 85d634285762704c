/*
 * Formats the plotter's CSV text. header names any unnamed column "value<n>", row writes up to
 * columns values and leaves the rest empty, and number writes each value in its shortest exact
 * form.
 */
#include "plotcsv.h"

#include <QLocale>

QString TPlotCsv::header(const QStringList &names, qsizetype columns)
{
    QStringList fields;
    for (qsizetype i = 0; i < columns; ++i) {
        const QString name = names.value(i);
        fields.append(name.isEmpty() ? QStringLiteral("value%1").arg(i + 1) : name);
    }
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString TPlotCsv::row(const QList<double> &values, qsizetype columns)
{
    QString text;
    for (qsizetype i = 0; i < columns; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        // Values beyond columns are dropped; with 3 columns and values {1.5}, the row is "1.5,,".
        if (i < values.size())
            text += number(values.at(i));
    }
    return text + QLatin1Char('\n');
}

QString TPlotCsv::number(double value)
{
    // The shortest text that reads back as the same double: 21.5 stays "21.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

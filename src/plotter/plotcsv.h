#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The plotter's CSV: a header of the series' names, then one row per line the board printed.
// Separated by commas, each row ended by LF; a value missing from a row stays empty.
class TPlotCsv
{
public:
    // The names of columns series: names[i] where given and not empty, else "value<i+1>".
    static QString header(const QStringList &names, qsizetype columns);
    // values written in columns fields (the missing ones empty), shortest exact form.
    static QString row(const QList<double> &values, qsizetype columns);
    static QString number(double value);
};

#pragma once

#include <QList>
#include <QStringList>

// The numbers of one line the board printed, in their order. names holds one name per value
// for "name:value" lines and is empty for the other forms.
struct TPlotLine {
    QStringList names;
    QList<double> values;

    bool operator==(const TPlotLine &other) const = default;
};

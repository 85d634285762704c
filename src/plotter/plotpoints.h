#pragma once

#include "plotline.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <deque>

// The plotter's points: the last Capacity lines of numbers, one series per value position.
// A line's value i joins series i; a series without a value in a line has a gap there. The
// names of "name:value" lines become the series' names, by position, the latest winning.
class TPlotPoints
{
public:
    static constexpr qsizetype Capacity = 500;

    struct TRow {
        qint64 sample; // counts every line added since the last clear, from 0
        QList<double> values;
    };

    void add(const TPlotLine &line);
    void clear();

    const std::deque<TRow> &rows() const { return fRows; }
    // The number of series: the most values a kept line holds.
    qsizetype seriesCount() const;
    // The series' name for the legend and the CSV header.
    QString seriesName(qsizetype series) const;
    // The values of one series, oldest first, with their samples; gaps left out.
    QList<QPointF> series(qsizetype series) const;
    // Grows with each change, so that a view repaints only when there is something new.
    quint64 revision() const { return fRevision; }

    // The kept rows as CSV with a header.
    QByteArray csv() const;
    // Writes csv() to path; false with the reason in error when it cannot.
    bool saveCsv(const QString &path, QString &error) const;

private:
    std::deque<TRow> fRows;
    QStringList fNames;
    qint64 fNextSample = 0;
    quint64 fRevision = 0;
};

/*
 * Keeps a bounded window of recent rows, each stamped with a running sample number. It derives
 * series, names and CSV from those rows on request. Every change bumps a revision counter that a
 * viewer compares with the one it last drew.
 */
#include "plotpoints.h"

#include "plotcsv.h"

#include <QPointF>
#include <QSaveFile>
#include <algorithm>

void TPlotPoints::add(const TPlotLine &line)
{
    // The oldest row goes before the new one comes, but the sample count keeps running: after 600
    // lines the kept samples are 100 to 599.
    if (fRows.size() == Capacity)
        fRows.pop_front();
    fRows.push_back({fNextSample++, line.values});
    // Names are overwritten by position only as far as this line has names. A shorter named line
    // keeps later names, and bare-number lines change none.
    for (qsizetype i = 0; i < line.names.size(); ++i) {
        if (fNames.size() <= i)
            fNames.resize(i + 1);
        fNames[i] = line.names.at(i);
    }
    ++fRevision;
}

void TPlotPoints::clear()
{
    fRows.clear();
    fNames.clear();
    fNextSample = 0;
    ++fRevision;
}

qsizetype TPlotPoints::seriesCount() const
{
    qsizetype count = 0;
    for (const TRow &row : fRows)
        count = std::max(count, row.values.size());
    return count;
}

QString TPlotPoints::seriesName(qsizetype series) const
{
    const QString name = fNames.value(series);
    // A position without a name gets "value" and its 1-based number, so series 0 is "value1".
    return name.isEmpty() ? QStringLiteral("value%1").arg(series + 1) : name;
}

QList<QPointF> TPlotPoints::series(qsizetype series) const
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(fRows.size()));
    for (const TRow &row : fRows) {
        if (series < row.values.size())
            points.append(QPointF(static_cast<double>(row.sample), row.values.at(series)));
    }
    return points;
}

QByteArray TPlotPoints::csv() const
{
    const qsizetype columns = seriesCount();
    QStringList names;
    for (qsizetype i = 0; i < columns; ++i)
        names.append(seriesName(i));
    QString text = TPlotCsv::header(names, columns);
    for (const TRow &row : fRows)
        text += TPlotCsv::row(row.values, columns);
    return text.toUtf8();
}

bool TPlotPoints::saveCsv(const QString &path, QString &error) const
{
    QSaveFile file(path);
    // QSaveFile replaces path only on commit, so a failed write leaves an existing file unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv()) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

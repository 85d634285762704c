/*
 * Paints the plot in one pass from the points, recomputing everything each time. It first draws
 * the legend across the top. It then fits a value range and round ticks to all finite kept values.
 * Next comes a horizontal span of Capacity samples that starts at the oldest kept sample. Finally
 * it draws each series as line segments clipped to the plot.
 */
#include "plotview.h"

#include "plotcsv.h"
#include "plotpoints.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int margin = 8;
constexpr int tickCount = 5;
constexpr double lineWidth = 1.8;

// The value range drawn: the values' range with a little room, never empty.
struct TRange {
    // The defaults, 0 to 1, are used when no finite value is kept.
    double low = 0;
    double high = 1;
};

TRange valueRange(const TPlotPoints &points)
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const TPlotPoints::TRow &row : points.rows()) {
        for (const double value : row.values) {
            // NaN and infinities are skipped, so one of them does not spoil the range.
            if (!std::isfinite(value))
                continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    // low > high only when no finite value was seen.
    if (low > high)
        return {};
    if (low == high) {
        // For a flat line the room is 5% of its size: all 20 gives 19 to 21, and all 0 gives -1 to
        // 1.
        const double room = low == 0 ? 1 : std::abs(low) * 0.05;
        return {low - room, high + room};
    }
    // Values from 10 to 30 get 1 of room each side: 9 to 31.
    const double room = (high - low) * 0.05;
    return {low - room, high + room};
}

// A round step (1, 2 or 5 times a power of ten) that cuts span into about count parts.
double niceStep(double span, int count)
{
    // Span 22 in 5 parts: rough 4.4, power 1, and 1 and 2 are too small, so the step is 5.
    const double rough = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    // power is at most rough and rough < 10 * power, so 10 * power is reached only when 5 is too
    // small: rough 7 gives 10.
    return 10 * power;
}

QList<double> ticks(const TRange &range)
{
    const double step = niceStep(range.high - range.low, tickCount);
    // The first tick is the smallest step multiple at or above low: range 9 to 31 with step 5
    // gives 10, 15, 20, 25, 30.
    const double first = std::ceil(range.low / step) * step;
    QList<double> result;
    // Counted, not summed: at values so large that a step is lost in rounding, the loop ends.
    for (int i = 0; i <= 2 * tickCount; ++i) {
        const double tick = first + i * step;
        // The negated test also ends the loop on NaN.
        if (!(tick <= range.high))
            break;
        // A rounding remainder such as -1e-17 is snapped to 0 so the label reads 0.
        result.append(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    return result;
}

} // namespace

TPlotView::TPlotView(const TPlotPoints &points, QWidget *parent) : QWidget(parent), fPoints(points)
{
    setObjectName(QStringLiteral("PlotView"));
    setMinimumSize(200, 120);
    setAutoFillBackground(false);
    // paintEvent fills its whole rectangle first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TPlotView::seriesColor(qsizetype series)
{
    static const QColor colors[] = {
        QColor(0x1f, 0x8f, 0xe5), QColor(0xe8, 0x6a, 0x1a), QColor(0x2e, 0xa0, 0x43),
        QColor(0xd6, 0x3a, 0x6a), QColor(0x8e, 0x63, 0xd8), QColor(0x16, 0xa5, 0xa5),
        QColor(0xc4, 0x9a, 0x10), QColor(0x8a, 0x8a, 0x8a),
    };
    // There are eight colours, so series 8 takes the colour of series 0.
    return colors[series % std::size(colors)];
}

void TPlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);
    const QFontMetrics metrics = fontMetrics();
    const qsizetype seriesCount = fPoints.seriesCount();

    // seriesCount() is 0 when no kept line has a value.
    if (seriesCount == 0) {
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("Lines of numbers the board prints are plotted here."));
        return;
    }

    // The legend across the top.
    int x = margin;
    const int legendBaseline = margin + metrics.ascent();
    for (qsizetype series = 0; series < seriesCount; ++series) {
        const QString name = fPoints.seriesName(series);
        // Each entry is a 14 by 4 swatch at mid text height, the name 18 px after the swatch's
        // start, and the next entry 14 px after the name. Entries do not wrap.
        painter.fillRect(QRect(x, margin + metrics.height() / 2 - 2, 14, 4), seriesColor(series));
        x += 18;
        painter.setPen(text);
        painter.drawText(x, legendBaseline, name);
        x += metrics.horizontalAdvance(name) + 14;
    }

    const TRange range = valueRange(fPoints);
    const QList<double> yTicks = ticks(range);
    int labelWidth = 0;
    for (const double tick : yTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(TPlotCsv::number(tick)));
    // The left edge leaves room for the widest tick label plus 6 px. The top sits below the legend
    // row, and the height also leaves a row for the sample labels.
    const QRectF plot(margin + labelWidth + 6, margin + metrics.height() + 6,
                      width() - 2 * margin - labelWidth - 6,
                      height() - 2 * margin - 2 * metrics.height() - 10);
    // In a very small widget only the background and legend are drawn.
    if (plot.width() < 10 || plot.height() < 10)
        return;

    const double firstSample =
        fPoints.rows().empty() ? 0 : static_cast<double>(fPoints.rows().front().sample);
    // The horizontal scale is fixed: 100 rows, samples 0 to 99, fill 99/499 of the width.
    const double sampleSpan = TPlotPoints::Capacity - 1;
    auto toScreen = [&](const QPointF &point) {
        return QPointF(plot.left() + (point.x() - firstSample) / sampleSpan * plot.width(),
                       plot.bottom() -
                           (point.y() - range.low) / (range.high - range.low) * plot.height());
    };

    // Grid, value labels and the frame.
    painter.setPen(QPen(grid, 1, Qt::DotLine));
    for (const double tick : yTicks) {
        const double y = toScreen(QPointF(firstSample, tick)).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(text);
    for (const double tick : yTicks) {
        const double y = toScreen(QPointF(firstSample, tick)).y();
        const QString label = TPlotCsv::number(tick);
        painter.drawText(QPointF(plot.left() - 6 - metrics.horizontalAdvance(label),
                                 y + metrics.ascent() / 2.0 - 1),
                         label);
    }
    painter.drawText(QPointF(plot.left(), plot.bottom() + 4 + metrics.ascent()),
                     TPlotCsv::number(firstSample));
    const QString lastLabel = TPlotCsv::number(firstSample + sampleSpan);
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(lastLabel),
                             plot.bottom() + 4 + metrics.ascent()),
                     lastLabel);
    painter.setPen(grid);
    painter.drawRect(plot);

    painter.setRenderHint(QPainter::Antialiasing);
    // The clip reaches one pixel past the frame so antialiased lines on the edge are not cut.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // Each series as separate segments: stroking them one by one is many times cheaper than
    // stroking a long polyline with its joins (see bench_plotter).
    QList<QLineF> segments;
    // The list is reserved once and reused for every series through clear().
    segments.reserve(TPlotPoints::Capacity);
    for (qsizetype series = 0; series < seriesCount; ++series) {
        const QList<QPointF> points = fPoints.series(series);
        segments.clear();
        for (qsizetype i = 1; i < points.size(); ++i)
            segments.append(QLineF(toScreen(points.at(i - 1)), toScreen(points.at(i))));
        painter.setPen(QPen(seriesColor(series), lineWidth));
        // A lone point has no segment, so it becomes a dot. A series with no point draws an empty
        // list.
        if (points.size() == 1)
            painter.drawEllipse(toScreen(points.first()), lineWidth, lineWidth);
        else
            painter.drawLines(segments);
    }
}

#pragma once

#include <QWidget>

class TPlotPoints;

// Draws the plotter's points: one line per series in its own colour, a legend, a vertical
// axis that fits the values and a horizontal one of TPlotPoints::Capacity samples. It draws
// with the widget's palette (Base, Text, Mid), so it follows the window's colour scheme.
class TPlotView : public QWidget
{
    Q_OBJECT
public:
    explicit TPlotView(const TPlotPoints &points, QWidget *parent = nullptr);

    // The colour of a series: mid-bright tones that read on light and dark bases alike.
    static QColor seriesColor(qsizetype series);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TPlotPoints &fPoints;
};

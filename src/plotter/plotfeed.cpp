/*
 * Passes received text on to the next log unchanged and also splits it into lines, parsing each
 * line into numbers for the plot.
 */
#include "plotfeed.h"

#include "plotlineparser.h"

TPlotFeed::TPlotFeed(IOutputLog &next, TPlotPoints &points)
    : fNext(next), fPoints(points), fLines(TPlotLineParser::MaxLineLength)
{
}

void TPlotFeed::appendReceived(const QString &text)
{
    fNext.appendReceived(text);
    fLines.add(text, [this](QStringView line) {
        // While paused, lines are still split off but dropped, not kept for later.
        if (fPaused)
            return;
        if (const std::optional<TPlotLine> numbers = TPlotLineParser::parse(line))
            fPoints.add(*numbers);
    });
}

void TPlotFeed::addToComWindow(const QString &text)
{
    fNext.addToComWindow(text);
}

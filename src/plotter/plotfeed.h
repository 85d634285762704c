#pragma once

#include "device/outputlog.h"
#include "plotpoints.h"
#include "receivedlines.h"

// Where the link's received text goes while the plotter listens: everything passes on to the
// console's log unchanged, and each whole line that holds only numbers becomes a point. The
// parse is per line as it comes; drawing is the view's business, on a timer of its own.
class TPlotFeed final : public IOutputLog
{
public:
    TPlotFeed(IOutputLog &next, TPlotPoints &points);

    void appendReceived(const QString &text) override;
    void addToComWindow(const QString &text) override;

    // While paused, lines pass to the log but add no points.
    void setPaused(bool paused) { fPaused = paused; }
    bool paused() const { return fPaused; }
    // A new connection: the line begun on the old one is no part of the next.
    void restart() { fLines.restart(false); }

private:
    IOutputLog &fNext;
    TPlotPoints &fPoints;
    TReceivedLines fLines;
    bool fPaused = false;
};

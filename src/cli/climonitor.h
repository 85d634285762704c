#pragma once

#include "device/outputlog.h"
#include "plotter/receivedlines.h"

class TBoardSession;

// zarvex-cli monitor: what the board sends, on standard output as it comes. With csv, only
// the lines that hold numbers (the plotter's line forms), as CSV: a header from the first
// such line (its names, else value1,value2,...), then one row per line. A stream joined in
// the middle of a line starts at the next line.
class TCliMonitor final : public IOutputLog
{
public:
    explicit TCliMonitor(bool csv);

    void appendReceived(const QString &text) override;
    // The link's own reports go to standard error.
    void addToComWindow(const QString &text) override;

    // Listens on the session's port until SIGINT or SIGTERM (then returns) or until the port
    // closes (then throws TCliFailure).
    void run(TBoardSession &session);

private:
    void writeCsvLine(QStringView line);

    bool fCsv;
    TReceivedLines fLines;
    qsizetype fColumns = 0; // the CSV's columns, fixed by its header; 0 before it
};

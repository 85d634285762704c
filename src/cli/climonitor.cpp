/*
 * Listens to the board until SIGINT, SIGTERM or a closed port ends it, routing the link's incoming
 * text here instead of to the session's log. Raw text goes to standard output with CRLF made LF.
 * With csv, complete lines are parsed as plot lines and written as rows under a header taken from
 * the first one.
 */
#include "climonitor.h"

#include "boardsession.h"
#include "clioutput.h"
#include "plotter/plotcsv.h"
#include "plotter/plotlineparser.h"

#include <csignal>

namespace
{

constexpr int pollMs = 50;

// Written only by requestStop from a signal handler, hence a volatile sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

// SIGINT and SIGTERM end the monitor through the flag while it is installed.
class TStopSignals
{
public:
    TStopSignals()
    {
        stopRequested = 0;
        fOldInterrupt = std::signal(SIGINT, requestStop);
        fOldTerminate = std::signal(SIGTERM, requestStop);
    }
    ~TStopSignals()
    {
        std::signal(SIGINT, fOldInterrupt);
        std::signal(SIGTERM, fOldTerminate);
    }
    TStopSignals(const TStopSignals &) = delete;
    TStopSignals &operator=(const TStopSignals &) = delete;

private:
    void (*fOldInterrupt)(int);
    void (*fOldTerminate)(int);
};

} // namespace

TCliMonitor::TCliMonitor(bool csv) : fCsv(csv), fLines(TPlotLineParser::MaxLineLength)
{
    fLines.restart(true);
}

void TCliMonitor::appendReceived(const QString &text)
{
    if (!fCsv) {
        writeOut(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());
        return;
    }
    fLines.add(text, [this](QStringView line) { writeCsvLine(line); });
}

void TCliMonitor::addToComWindow(const QString &text)
{
    printError(text);
}

void TCliMonitor::writeCsvLine(QStringView line)
{
    const std::optional<TPlotLine> numbers = TPlotLineParser::parse(line);
    if (!numbers)
        return;
    QString text;
    // The first parsed line fixes the column count and writes the header; every later row is
    // shaped by TPlotCsv::row to that same count.
    if (fColumns == 0) {
        fColumns = numbers->values.size();
        text = TPlotCsv::header(numbers->names, fColumns);
    }
    writeOut((text + TPlotCsv::row(numbers->values, fColumns)).toUtf8());
}

void TCliMonitor::run(TBoardSession &session)
{
    const TStopSignals stopSignals;
    session.listen();
    session.link().setIncomingLog(this);
    while (!stopRequested && session.link().connected())
        TBoardSession::pump(pollMs);
    // The session's log is restored before the throw. Leaving the loop without a stop request
    // means the port closed.
    session.link().setIncomingLog(&session.host().log());
    if (!stopRequested)
        throw session.failure(QStringLiteral("stopped listening"));
}

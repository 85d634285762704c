#pragma once

#include "device/outputlog.h"

#include <QStringList>

// The output log of the command-line tool. It keeps the program's lines for the command that
// runs (the information line, the watchdog's report) and shows everything on standard error
// only when asked to.
class TCliLog final : public IOutputLog
{
public:
    explicit TCliLog(bool verbose) : fVerbose(verbose) {}

    void appendReceived(const QString &text) override;
    void addToComWindow(const QString &text) override;

    // The lines logged since the last forget().
    const QStringList &lines() const { return fLines; }
    // True when the link's watchdog gave up on a silent board since the last forget().
    bool watchdogFired() const { return fWatchdogFired; }
    void forget();

private:
    bool fVerbose;
    QStringList fLines;
    bool fWatchdogFired = false;
};

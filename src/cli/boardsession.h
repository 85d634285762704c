#pragma once

#include "clifailure.h"
#include "clihost.h"
#include "clioptions.h"
#include "dialects/myesplanguage.h"

#include <memory>

// One board behind one serial port for one command: opens the port, finds out which firmware
// answers and makes the dialect that speaks it.
class TBoardSession
{
public:
    explicit TBoardSession(const TCliOptions &options);
    ~TBoardSession();
    TBoardSession(const TBoardSession &) = delete;
    TBoardSession &operator=(const TBoardSession &) = delete;

    // Throws TCliFailure when there is no port to open, it cannot be opened or no firmware
    // answers. Without promptNeeded a firmware named on the command line is taken as it is,
    // for a board that cannot answer yet (a rescue).
    void start(bool promptNeeded = true);
    // Only opens the port, asking the board nothing and leaving its program running: for
    // listening to it. A firmware named on the command line sets the line's code page.
    void listen();

    TCliHost &host() { return fHost; }
    TSerialCommunication &link() { return fHost.link(); }
    TMyESPLanguage &dialect() { return *fDialect; }
    QString firmwareName() const;

    // Starts watching one operation: forgets the log's lines and the watchdog's reports.
    void beginOperation();
    // The failure of an operation that did not succeed: the closed port or the silent board
    // when that was the cause, else message.
    TCliFailure failure(const QString &message);

    // Lets the link receive for ms milliseconds.
    static void pump(int ms);
    // Waits until the board has said nothing for quietMs (at most maxMs), then drops what it
    // said, so that the next exchange starts clean.
    void settle(int quietMs, int maxMs);

    // The log line of a program that recognising the firmware interrupted; empty when none.
    QString interruptedAtStart() const { return fInterruptedAtStart; }

private:
    // What a message about an unreachable board adds.
    static QString rescueHint();
    QString choosePort() const;
    void open(const QString &port);
    TESPLanguage recognise();
    void makeDialect(TESPLanguage language);

    const TCliOptions &fOptions;
    TCliHost fHost;
    std::unique_ptr<TMyESPLanguage> fDialect;
    QString fPort;
    QString fInterruptedAtStart;
};

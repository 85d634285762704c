/*
 * Opens the serial port, decides which firmware answers, and builds the matching dialect over the
 * shared host. The firmware is either recognised or taken as named on the command line. start()
 * runs the whole sequence for a command that talks to the board; listen() only opens the port.
 * Each step that can fail throws TCliFailure with an exit code. failure() chooses between a closed
 * port, a silent board and a plain operation failure by asking the link and the log's watchdog.
 * beginOperation clears the log before each step so that those checks see only that step.
 */
#include "boardsession.h"

#include "device/firmwarerecognition.h"
#include "device/serialports.h"
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

// A reference to options is kept, so the options must outlive the session.
TBoardSession::TBoardSession(const TCliOptions &options)
    : fOptions(options), fHost(options.codePage, options.verbose)
{
    fHost.setVerifyUploads(options.verify);
}

TBoardSession::~TBoardSession()
{
    // The dialect, built over fHost, is destroyed before the link is disconnected.
    fDialect.reset();
    link().setConnected(false);
}

void TBoardSession::start(bool promptNeeded)
{
    open(choosePort());
    TESPLanguage language = lngNone;
    switch (fOptions.firmware) {
    case TCliOptions::Firmware::Auto:
        try {
            language = recognise();
        } catch (const TCliFailure &failure) {
            // Only a silent board under start(false) is rethrown with the hint to name the
            // firmware; every other failure passes on unchanged.
            if (promptNeeded || failure.code != ExitCode::BoardSilent)
                throw;
            throw TCliFailure{failure.code,
                              QStringLiteral("no NodeMCU or MicroPython prompt answers on %1: "
                                             "name the board's firmware with --firmware nodemcu "
                                             "or --firmware micropython")
                                  .arg(fPort)};
        }
        break;
    case TCliOptions::Firmware::NodeMCU:
        language = lngLua;
        break;
    case TCliOptions::Firmware::MicroPython:
        language = lngPython;
        break;
    }
    makeDialect(language);

    // start(false) returns here without reaching a prompt or waiting for the board to settle.
    if (!promptNeeded) {
        link().hiddenConversation = false;
        beginOperation();
        return;
    }
    if (fOptions.firmware != TCliOptions::Firmware::Auto) {
        // Nothing has been heard of a firmware named on the command line yet: its prompt
        // must answer (MicroPython's after an interrupt).
        beginOperation();
        link().hiddenConversation = true;
        if (!dialect().reachPrompt())
            throw failure(
                QStringLiteral("no %1 prompt on %2%3").arg(firmwareName(), fPort, rescueHint()));
    }
    // What the board still says after the last exchange; a board that prints all the time
    // never falls quiet and is not waited for long.
    settle(200, 500);
    link().hiddenConversation = false;
    beginOperation();
}

QString TBoardSession::rescueHint()
{
    return QStringLiteral(" (a program that cannot be interrupted? \"zarvex-cli rescue\" resets "
                          "the board)");
}

void TBoardSession::listen()
{
    open(choosePort());
    if (fOptions.firmware != TCliOptions::Firmware::Auto)
        makeDialect(fOptions.firmware == TCliOptions::Firmware::MicroPython ? lngPython : lngLua);
}

QString TBoardSession::firmwareName() const
{
    // Without a dialect, or with any language but Python, the name returned is NodeMCU.
    return fDialect && fDialect->language == lngPython ? QStringLiteral("MicroPython")
                                                       : QStringLiteral("NodeMCU");
}

void TBoardSession::beginOperation()
{
    fHost.cliLog().forget();
}

TCliFailure TBoardSession::failure(const QString &message)
{
    // A closed port is checked first, so it takes precedence over a watchdog that also fired.
    if (!link().connected())
        return {ExitCode::PortProblem, message + QStringLiteral(": the port %1 closed").arg(fPort)};
    if (fHost.cliLog().watchdogFired())
        return {ExitCode::BoardSilent, message + QStringLiteral(": the board does not answer")};
    return {ExitCode::OperationFailed, message};
}

void TBoardSession::pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TBoardSession::settle(int quietMs, int maxMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qsizetype heard = link().Lines().size();
    // Each change in the received text restarts the quiet timer, and a closed port ends the wait
    // at once.
    while (quiet.elapsed() < quietMs && total.elapsed() < maxMs && link().connected()) {
        pump(10);
        if (link().Lines().size() != heard) {
            heard = link().Lines().size();
            quiet.restart();
        }
    }
    link().FlushBuffers(true, false);
}

QString TBoardSession::choosePort() const
{
    if (!fOptions.port.isEmpty())
        return fOptions.port;
    const QStringList ports = listSerialPorts();
    // Without --port the single listed port is used; an empty list or several ports stop the
    // command with PortProblem.
    if (ports.size() == 1)
        return ports.first();
    if (ports.isEmpty())
        throw TCliFailure{ExitCode::PortProblem,
                          QStringLiteral("no serial port found; name one with --port")};
    throw TCliFailure{ExitCode::PortProblem,
                      QStringLiteral("several serial ports (%1); choose one with --port")
                          .arg(ports.join(QStringLiteral(", ")))};
}

void TBoardSession::open(const QString &port)
{
    fPort = port;
    if (!QFileInfo::exists(port))
        throw TCliFailure{ExitCode::PortProblem, QStringLiteral("no port %1").arg(port)};
    // The link closes a port that port discovery does not list; the port named here stays
    // listed while it exists.
    QByteArray listed = QFile::encodeName(port);
    const QByteArray others = qgetenv("ZARVEX_PORTS");
    // The named port goes first, joined by a colon to any value already set; port P with an
    // existing value Q gives P:Q.
    if (!others.isEmpty())
        listed += ':' + others;
    qputenv("ZARVEX_PORTS", listed);

    beginOperation();
    link().SetCurrentSerial(port, fOptions.baud);
    link().setConnected(true);
    if (!link().connected()) {
        QString message = QStringLiteral("cannot open the port %1").arg(port);
        // The log was cleared by beginOperation above, so its lines are only what the failed open
        // reported, and they become the reason.
        const QStringList &reasons = fHost.cliLog().lines();
        if (!reasons.isEmpty())
            message += QStringLiteral(": ") + reasons.join(QLatin1Char(' '));
        throw TCliFailure{ExitCode::PortProblem, message};
    }
}

TESPLanguage TBoardSession::recognise()
{
    beginOperation();
    // The third argument receives the log line of any program that recognition interrupted, which
    // interruptedAtStart returns later.
    const TESPLanguage language = recogniseFirmware(link(), fHost.log(), &fInterruptedAtStart);
    if (language != lngNone)
        return language;
    if (!link().connected())
        throw TCliFailure{
            ExitCode::PortProblem,
            QStringLiteral("the port %1 closed while the firmware was recognised").arg(fPort)};
    throw TCliFailure{ExitCode::BoardSilent,
                      QStringLiteral("no NodeMCU or MicroPython prompt answers on %1%2")
                          .arg(fPort, rescueHint())};
}

void TBoardSession::makeDialect(TESPLanguage language)
{
    // Any language but Python, lngNone included, gets the Lua dialect.
    if (language == lngPython)
        fDialect = std::make_unique<TPythonLanguage>(fHost);
    else
        fDialect = std::make_unique<TLuaLanguage>(fHost);
    // The link's code page follows the new dialect, derived from the host's ANSI code page.
    link().setCodePage(fDialect->linkCodePage(fHost.ansiCodePage()));
}

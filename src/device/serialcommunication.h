#pragma once

#include "common/ansicodepage.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IOutputLog;
class QEventLoop;
class QFileSystemWatcher;
class QSerialPort;
class QTimer;

// True from the start of an exchange until its end, or until the watchdog gives up on it.
// Device commands are disabled while it is set.
extern bool sendInProgress;

// The one link to the board's prompt: finds the serial ports and notices when they come and
// go, opens one, gathers what the board sends, and runs the send-and-wait exchange.
// Everything runs on the user-interface thread; a wait lets the event loop run.
class TSerialCommunication : public QObject
{
    Q_OBJECT
public:
    static constexpr int SearchInterval = 1000;
    // The machine's own ports are scanned when the system's device folder changes, and every
    // so many searches in case a change went unnoticed (every search when it cannot be
    // watched); the ports of ZARVEX_PORTS are looked at in every search.
    static constexpr int MachineRescanSearches = 10;
    static constexpr int ConnectedWatchInterval = 300;
    static constexpr int WatchdogInterval = 1000;
    static constexpr int PollInterval = 10;
    // The log line of a wait that the watchdog ended.
    static QString watchdogMessage() { return QStringLiteral("WD Error. ESP is not responding"); }

    explicit TSerialCommunication(int ansiCodePage = localeAnsiCodePage(),
                                  QObject *parent = nullptr);
    ~TSerialCommunication() override;

    // The code page of the text on the line (Windows numbers; 65001 is UTF-8).
    void setCodePage(int codePage);
    int codePage() const { return fCodePage->codePage(); }

    // Where received text and the link's own messages go (not owned; may be null).
    void setIncomingLog(IOutputLog *log) { IncomingSynEdit = log; }

    // One port discovery: reports a changed list and closes the port whose path has gone.
    void LoadSerials();
    const QStringList &ports() const { return availablePorts; }

    // Closes the port and sets the device path and speed for the next opening.
    void SetCurrentSerial(const QString &port, int speed);
    QString currentPort() const { return fDevicePath; }
    int currentSpeed() const { return fSpeed; }

    // The open state. Opening may fail; the connection watch reports what really happened.
    bool connected() const;
    void setConnected(bool open);
    // Counts the openings of the port: what was learnt of a board holds for one of them.
    quint64 connectionNumber() const { return fConnections; }

    // Sends s (callers add the line end) and, unless waitfor is empty, waits in 10 ms polls
    // until waitfor has arrived, wait polls have passed or the board has been silent for the
    // watchdog's interval. True when waitfor arrived; the answer is then what came before the
    // line that starts with waitfor. An exchange asked for while another one waits is refused
    // (false), so it cannot empty the running exchange's answer.
    bool Send(const QString &s, const QString &waitfor, int wait);
    // As Send, but waitfor counts only where it starts a line: the echo of a command that
    // holds the prompt's text, or the lines of a program that prints it, do not end the wait.
    bool SendUntilLine(const QString &s, const QString &waitfor, int wait);

    // Sends bytes as they are and waits, as Send does, until done(answer) holds; the answer is
    // then kept whole. done is asked again as text arrives, with the whole answer so far.
    bool SendBytesUntil(const QByteArray &bytes, const std::function<bool(const QString &)> &done,
                        int wait);
    // As SendBytesUntil, but done sees the bytes received since, as they came (NUL bytes and
    // all), for exchanges whose answers hold binary values.
    bool SendBytesUntilRaw(const QByteArray &bytes,
                           const std::function<bool(const QByteArray &)> &done, int wait);
    // Sends bytes as they are, without waiting and without emptying the answer.
    bool Write(const QByteArray &bytes);

    // The answer gathered since the last exchange began, lines ended by CR LF.
    const QString &Lines() const { return fLines; }
    // What the answer keeps, in characters, of a board that talks while no exchange waits for
    // it: beyond the limit the older half goes. The window reads the board's chatter in its
    // log and keeps little; a reader of that text (the command line's run) keeps more.
    static constexpr qsizetype DefaultIdleAnswerLimit = 64 * 1024;
    void setIdleAnswerLimit(qsizetype chars) { fIdleAnswerLimit = chars; }

    // True while an exchange runs (until its wait has really ended).
    bool exchangeRunning() const { return fExchangeRunning; }
    // Ends the running wait (its exchange returns false) and refuses every later exchange:
    // the program is closing and nothing may wait for the board any more.
    void cancelExchanges();

    void WDclear();
    void setWatchdogInterval(int ms);
    int watchdogInterval() const;

    // Drops what waits in the port's receive and/or transmit buffer.
    void FlushBuffers(bool in, bool out);

    // Resets the board through the modem lines (and a virtual board's reset line); what it
    // printed before is dropped. False when the port is closed or neither way was there.
    bool ResetBoard();

    // While true, received text goes to the answer only, not to the log.
    bool hiddenConversation = false;

signals:
    void AvailablePortChanged();
    void ConnectedChanged(bool state);
    // The port could not be opened for lack of rights (or another program holds it): what the
    // user can do about it, as logged.
    void PortRefused(const QString &hint);

private:
    bool exchange(const QString &s, const QString &waitfor, int wait, bool atLineStart);
    // Sends bytes, then waits until arrived() holds, wait polls pass, the watchdog fires or the
    // port closes.
    bool sendAndWait(const QByteArray &bytes, const std::function<bool()> &arrived, int wait);
    qsizetype find(const QString &waitfor, qsizetype from, bool atLineStart) const;
    void receive();
    void appendToAnswer(const QString &text);
    void watchdogFired();
    void watchConnection();
    void pause();
    void endPause();
    void logLine(const QString &text);

    QSerialPort *CommPortDriver;
    QTimer *SerialSearchTimer;
    QFileSystemWatcher *fDeviceFolderWatch = nullptr; // null when /dev cannot be watched
    QStringList fMachinePorts;
    bool fMachinePortsStale = true;
    int fSearchesSinceMachineScan = 0;
    QTimer *IsConnectedTimer;
    QTimer *WD;
    IOutputLog *IncomingSynEdit = nullptr;
    std::unique_ptr<TAnsiCodePage> fCodePage;

    QStringList availablePorts;
    QString fDevicePath;
    int fSpeed = 115200;
    QString fLines;
    qsizetype fIdleAnswerLimit = DefaultIdleAnswerLimit;
    quint64 fConnections = 0;
    bool fLastWasCR = false; // a CR ended the last chunk: an LF that follows belongs to it
    bool fKeepRawBytes = false;
    QByteArray fRawBytes; // what came during a SendBytesUntilRaw, unchanged
    bool oldIsConnected = false;
    bool WDExit = false;
    bool fExchangeRunning = false;
    bool fCancelled = false;
    QEventLoop *fPauseLoop = nullptr; // the running poll, ended early by received text
};

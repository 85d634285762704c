/*
 * Keeps the one serial link to the board, driven by timers on the user-interface thread: one
 * discovers ports, one reports each change of the open state, and a watchdog ends a wait when the
 * board falls silent. An exchange empties fLines, writes its bytes and then polls in short
 * event-loop pauses until its condition holds. receive() normalises incoming text into fLines,
 * passes it to the log and ends the current pause, so the waiting loop checks again at once. Only
 * one exchange runs at a time (fExchangeRunning, mirrored in sendInProgress), and cancelExchanges
 * ends the running one and refuses all later ones.
 */
#include "serialcommunication.h"

#include "boardreset.h"
#include "outputlog.h"
#include "serialports.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QSerialPort>
#include <QTimer>

// Set and cleared by sendAndWait; watchdogFired reads it to tell whether a wait runs at all, and
// clears it too.
bool sendInProgress = false;

namespace
{

const QString lineEnd = QStringLiteral("\r\n");

} // namespace

TSerialCommunication::TSerialCommunication(int ansiCodePage, QObject *parent)
    : QObject(parent), CommPortDriver(new QSerialPort(this)), SerialSearchTimer(new QTimer(this)),
      IsConnectedTimer(new QTimer(this)), WD(new QTimer(this)),
      fCodePage(std::make_unique<TAnsiCodePage>(ansiCodePage))
{
    // Every readyRead goes to receive(), which also wakes a waiting exchange.
    connect(CommPortDriver, &QSerialPort::readyRead, this, &TSerialCommunication::receive);
    // An unplugged adapter shows up as a resource error; closing lets the watch report it.
    connect(CommPortDriver, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) {
                // Only an open port is closed, so a further error report after the close does
                // nothing.
                if (error == QSerialPort::ResourceError && CommPortDriver->isOpen())
                    CommPortDriver->close();
            });

    // Plugging an adapter in creates its device node: the watch notices it at once, without
    // scanning the system's devices every second.
    if (qEnvironmentVariable("ZARVEX_PORTS_ONLY") != QLatin1String("1")) {
        fDeviceFolderWatch = new QFileSystemWatcher(this);
        // When /dev cannot be watched the watcher is dropped and fDeviceFolderWatch stays null,
        // which makes LoadSerials scan the machine's ports on every search.
        if (fDeviceFolderWatch->addPath(QStringLiteral("/dev"))) {
            connect(fDeviceFolderWatch, &QFileSystemWatcher::directoryChanged, this, [this] {
                // Marking the list stale forces the next LoadSerials to rescan the machine's ports
                // instead of waiting for its counted rescan.
                fMachinePortsStale = true;
                LoadSerials();
            });
        } else {
            delete fDeviceFolderWatch;
            fDeviceFolderWatch = nullptr;
        }
    }
    SerialSearchTimer->setInterval(SearchInterval);
    connect(SerialSearchTimer, &QTimer::timeout, this, &TSerialCommunication::LoadSerials);
    SerialSearchTimer->start();

    IsConnectedTimer->setInterval(ConnectedWatchInterval);
    connect(IsConnectedTimer, &QTimer::timeout, this, &TSerialCommunication::watchConnection);
    IsConnectedTimer->start();

    WD->setInterval(WatchdogInterval);
    // The watchdog is started only by WDclear, that is when a wait begins or text arrives, and
    // sendAndWait stops it when the wait ends.
    connect(WD, &QTimer::timeout, this, &TSerialCommunication::watchdogFired);
}

TSerialCommunication::~TSerialCommunication()
{
    if (CommPortDriver->isOpen())
        CommPortDriver->close();
}

void TSerialCommunication::setCodePage(int codePage)
{
    // Only a different page replaces the converter; setting the same page again keeps the existing
    // one and its state.
    if (codePage != fCodePage->codePage())
        fCodePage = std::make_unique<TAnsiCodePage>(codePage);
}

void TSerialCommunication::LoadSerials()
{
    // The counter advances only when neither of the first two conditions holds. With it at 9 and
    // MachineRescanSearches 10, the next call makes it 10, scans, and resets it to 0.
    if (fMachinePortsStale || !fDeviceFolderWatch ||
        ++fSearchesSinceMachineScan >= MachineRescanSearches) {
        fMachinePorts = machineSerialPorts();
        fMachinePortsStale = false;
        fSearchesSinceMachineScan = 0;
    }
    // The environment's ports are read on every search, unlike the machine's.
    const QStringList found = joinSerialPorts(fMachinePorts, environmentSerialPorts());
    const QString foundText = found.join(lineEnd);
    // An unchanged list, compared as joined text, emits nothing and leaves the open port alone.
    if (foundText == availablePorts.join(lineEnd))
        return;
    availablePorts = found;
    emit AvailablePortChanged();
    // The open port closes when its path no longer appears in the joined list; the connection
    // watch then reports the change.
    if (CommPortDriver->isOpen() && !foundText.contains(fDevicePath))
        CommPortDriver->close();
}

void TSerialCommunication::SetCurrentSerial(const QString &port, int speed)
{
    // The new path and speed take effect only at the next setConnected(true).
    if (CommPortDriver->isOpen())
        CommPortDriver->close();
    fDevicePath = port;
    fSpeed = speed;
}

bool TSerialCommunication::connected() const
{
    return CommPortDriver->isOpen();
}

void TSerialCommunication::setConnected(bool open)
{
    if (!open) {
        if (CommPortDriver->isOpen())
            CommPortDriver->close();
        return;
    }
    // Opening when already open, or with no path set, does nothing.
    if (CommPortDriver->isOpen() || fDevicePath.isEmpty())
        return;
    CommPortDriver->setPortName(fDevicePath);
    CommPortDriver->setBaudRate(fSpeed);
    CommPortDriver->setDataBits(QSerialPort::Data8);
    CommPortDriver->setParity(QSerialPort::NoParity);
    CommPortDriver->setStopBits(QSerialPort::OneStop);
    CommPortDriver->setFlowControl(QSerialPort::NoFlowControl);
    if (!CommPortDriver->open(QIODevice::ReadWrite)) {
        // Only a refusal for lack of rights is logged and signalled; other failures are silent,
        // and the connection watch keeps reporting the port as closed.
        if (CommPortDriver->error() == QSerialPort::PermissionError) {
            const QString hint = portPermissionHint(fDevicePath);
            logLine(hint);
            emit PortRefused(hint);
        }
        return;
    }
    // A pseudo-terminal has no modem lines: these fail there, which is no fault of the link.
    CommPortDriver->setDataTerminalReady(true);
    CommPortDriver->setRequestToSend(true);
    // Errors left by the modem-line calls are cleared, so a later error check sees only the link's
    // own.
    CommPortDriver->clearError();
    // Anything buffered before this opening is dropped, and the CR state starts fresh so that a CR
    // from the last session cannot swallow the first LF.
    CommPortDriver->clear(QSerialPort::AllDirections);
    fLastWasCR = false;
    // The new count tells holders of board facts that this is a different opening.
    ++fConnections;
}

bool TSerialCommunication::Send(const QString &s, const QString &waitfor, int wait)
{
    return exchange(s, waitfor, wait, false);
}

bool TSerialCommunication::SendUntilLine(const QString &s, const QString &waitfor, int wait)
{
    return exchange(s, waitfor, wait, true);
}

// With atLineStart, a match counts only at offset 0 or straight after CR LF. The search backs up
// two characters so that a CR LF already searched is still found. Example: fLines "abc\r\n>>> ",
// waitfor ">>>", from 5: "\r\n>>>" is searched from 3, found at 3, and 5 is returned.
qsizetype TSerialCommunication::find(const QString &waitfor, qsizetype from, bool atLineStart) const
{
    if (!atLineStart)
        return fLines.indexOf(waitfor, from);
    if (from == 0 && fLines.startsWith(waitfor))
        return 0;
    const qsizetype at = fLines.indexOf(lineEnd + waitfor, qMax<qsizetype>(0, from - 2));
    return at < 0 ? at : at + lineEnd.size();
}

bool TSerialCommunication::exchange(const QString &s, const QString &waitfor, int wait,
                                    bool atLineStart)
{
    qsizetype searched = 0;
    auto arrived = [&] {
        if (waitfor.isEmpty())
            return true;
        // Only the new text (and the end of the old that it may complete) is searched.
        const qsizetype from = qMax<qsizetype>(0, searched - waitfor.size() + 1);
        searched = fLines.size();
        return find(waitfor, from, atLineStart) >= 0;
    };
    const bool result = sendAndWait(fCodePage->encode(s), arrived, wait);
    if (result && !waitfor.isEmpty()) {
        // The answer is cut before the CR LF that precedes waitfor. When waitfor sits at the very
        // start of fLines there is no such CR LF, promptLine comes out negative (-1, or -2 with
        // atLineStart), and the answer is emptied.
        const qsizetype promptLine = atLineStart ? find(waitfor, 0, true) - lineEnd.size()
                                                 : fLines.indexOf(lineEnd + waitfor);
        if (promptLine < 0)
            fLines.clear();
        else
            fLines.truncate(promptLine);
    }
    return result;
}

bool TSerialCommunication::SendBytesUntil(const QByteArray &bytes,
                                          const std::function<bool(const QString &)> &done,
                                          int wait)
{
    // done sees the whole normalised answer so far, and fLines is kept uncut afterwards.
    return sendAndWait(
        bytes, [&] { return done(fLines); }, wait);
}

bool TSerialCommunication::SendBytesUntilRaw(const QByteArray &bytes,
                                             const std::function<bool(const QByteArray &)> &done,
                                             int wait)
{
    // fRawBytes collects only while fKeepRawBytes is set, and it is emptied before and after, so
    // raw bytes never outlive their exchange.
    fRawBytes.clear();
    fKeepRawBytes = true;
    const bool result = sendAndWait(
        bytes, [&] { return done(fRawBytes); }, wait);
    fKeepRawBytes = false;
    fRawBytes.clear();
    return result;
}

bool TSerialCommunication::Write(const QByteArray &bytes)
{
    if (!CommPortDriver->isOpen() || fCancelled)
        return false;
    CommPortDriver->write(bytes);
    // Succeeds when flush wrote something or nothing is left queued, which covers an empty write.
    return CommPortDriver->flush() || CommPortDriver->bytesToWrite() == 0;
}

bool TSerialCommunication::sendAndWait(const QByteArray &bytes,
                                       const std::function<bool()> &arrived, int wait)
{
    // Also refuses a second exchange started from the event loop while this one pauses, which
    // would otherwise empty fLines under it.
    if (!CommPortDriver->isOpen() || fExchangeRunning || fCancelled)
        return false;
    fExchangeRunning = true;
    sendInProgress = true;
    // The answer is emptied before the write, so nothing from earlier is taken for the reply.
    fLines.clear();
    CommPortDriver->write(bytes);
    CommPortDriver->flush();

    // The wait count is in 10 ms polls of time; a poll ends early when text arrives, so an
    // answer is seen at once rather than at the next tick.
    WDclear();
    QElapsedTimer clock;
    clock.start();
    bool result = false;
    for (;;) {
        result = arrived();
        // wait is measured in elapsed PollInterval units, not in pauses: wait 100 ends after about
        // 1000 ms even if many pauses ended early. arrived() is checked before the first pause, so
        // wait 0 checks once and stops.
        if (result || clock.elapsed() / PollInterval >= wait || WDExit ||
            !CommPortDriver->isOpen() || fCancelled)
            break;
        pause();
    }
    WD->stop();
    sendInProgress = false;
    fExchangeRunning = false;
    return result;
}

void TSerialCommunication::cancelExchanges()
{
    // fCancelled is never cleared, so every later exchange and Write returns false.
    fCancelled = true;
    endPause();
}

void TSerialCommunication::WDclear()
{
    // Restarting moves the watchdog's deadline a full interval past the latest arrival.
    WD->stop();
    WD->start();
    WDExit = false;
}

void TSerialCommunication::setWatchdogInterval(int ms)
{
    WD->setInterval(ms);
}

int TSerialCommunication::watchdogInterval() const
{
    return WD->interval();
}

bool TSerialCommunication::ResetBoard()
{
    if (!CommPortDriver->isOpen())
        return false;
    // Only received data is flushed; what waits to be sent stays.
    FlushBuffers(true, false);
    fLines.clear();
    fLastWasCR = false;
    const bool pulsed = BoardReset::pulseModemLines(*CommPortDriver);
    // The modem lines are pulsed first, so they are not skipped when the reset line succeeds;
    // either way working gives true.
    return BoardReset::pullResetLine(fDevicePath) || pulsed;
}

void TSerialCommunication::FlushBuffers(bool in, bool out)
{
    if (!CommPortDriver->isOpen())
        return;
    if (in) {
        CommPortDriver->clear(QSerialPort::Input);
        CommPortDriver->readAll(); // what Qt had already taken from the device
    }
    if (out)
        CommPortDriver->clear(QSerialPort::Output);
}

void TSerialCommunication::receive()
{
    QByteArray bytes = CommPortDriver->readAll();
    // Raw bytes are kept before NULs are stripped, and they reset the watchdog and wake the wait
    // even when they decode to no text.
    if (fKeepRawBytes && !bytes.isEmpty()) {
        fRawBytes += bytes;
        WDclear();
        endPause();
    }
    bytes.replace('\0', QByteArray());
    if (bytes.isEmpty())
        return;
    const QString text = fCodePage->decodeChunk(bytes);
    // A chunk that yields no text leaves the watchdog, the answer and the wait as they were.
    if (text.isEmpty())
        return;
    WDclear();
    appendToAnswer(text);
    endPause();
}

// Stores text with each CR LF, lone CR and lone LF as CR LF. A CR at the end of one chunk and
// an LF at the start of the next are one line end.
void TSerialCommunication::appendToAnswer(const QString &text)
{
    QString normalised;
    normalised.reserve(text.size() + 16);
    for (const QChar c : text) {
        // Text "a\r" followed by "\nb" stores "a\r\n" and then "b": the LF is dropped because
        // fLastWasCR carried over between the calls.
        if (c == QLatin1Char('\r')) {
            normalised += lineEnd;
            fLastWasCR = true;
        } else if (c == QLatin1Char('\n')) {
            if (!fLastWasCR)
                normalised += lineEnd;
            fLastWasCR = false;
        } else {
            normalised += c;
            fLastWasCR = false;
        }
    }
    if (normalised.isEmpty())
        return;
    fLines += normalised;
    // The answer is trimmed only while no exchange waits. With the default 64K limit, a
    // 65,537-character answer keeps its last 32,768 characters.
    if (!fExchangeRunning && fLines.size() > fIdleAnswerLimit)
        fLines.remove(0, fLines.size() - fIdleAnswerLimit / 2);
    if (!hiddenConversation && IncomingSynEdit)
        IncomingSynEdit->appendReceived(normalised);
}

void TSerialCommunication::watchdogFired()
{
    WD->stop();
    // A timeout outside any wait does nothing.
    if (!sendInProgress)
        return;
    // WDExit stops the wait loop at its next check, and endPause gets it there without waiting out
    // the poll.
    WDExit = true;
    logLine(watchdogMessage());
    sendInProgress = false;
    endPause();
}

void TSerialCommunication::watchConnection()
{
    const bool state = connected();
    // Only changes are signalled, at most once per ConnectedWatchInterval; the first closed state
    // emits nothing.
    if (state == oldIsConnected)
        return;
    oldIsConnected = state;
    emit ConnectedChanged(state);
}

// One poll: up to 10 ms during which the event loop delivers what arrives; received text or
// the watchdog ends it early.
void TSerialCommunication::pause()
{
    QEventLoop loop;
    // fPauseLoop lets receive, watchdogFired and cancelExchanges quit this stack-held loop; it is
    // reset before the loop goes out of scope.
    fPauseLoop = &loop;
    // The timer's context is the loop, so a pause that ended early leaves no pending quit behind.
    QTimer::singleShot(PollInterval, &loop, &QEventLoop::quit);
    loop.exec();
    fPauseLoop = nullptr;
}

void TSerialCommunication::endPause()
{
    if (fPauseLoop)
        fPauseLoop->quit();
}

void TSerialCommunication::logLine(const QString &text)
{
    if (IncomingSynEdit)
        IncomingSynEdit->addToComWindow(text);
}

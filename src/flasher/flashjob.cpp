/*
 * Drives one firmware upload over the flasher's own serial port from the user-interface thread.
 * ActionBurnExecute starts a job when the port is closed and stops it when it is open. Each
 * state-machine tick either sends a SYNC frame (handshake), starts the worker thread that runs
 * FlashImage (burn), or reports the finished job (run). Answers from the port are decoded here and
 * matched against the command the worker awaits. BurnOK, RunState and the answer flags are shared
 * with the worker. FinishJob shows the result and asks the view to close.
 */
#include "flashjob.h"

#include "flasherport.h"
#include "modemlines.h"
#include "platform/messages.h"
#include "romprotocol.h"
#include "uithreadqueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace
{

const QString finishedText =
    QStringLiteral("Upload Firmware finished. Please reset your ESP device");

// Counts the handshake's ticks for the whole run of the program: every tenth resets the chip.
int handshakeTicks = 0;

// Pacing for RunOpeningSequence and RunResetPulse: a sleep that blocks this thread, and an event
// pump that lets pending events run between steps.
TLinePacing uiPacing()
{
    return {[](int ms) { QThread::msleep(ms); }, [] { QCoreApplication::processEvents(); }};
}

} // namespace

// Puts the AP address first, then STA, separated by CR LF; ("11", "22") gives " AP MAC:22\r\nSTA
// MAC:11".
QString MacQrText(const QString &sta, const QString &ap)
{
    return QStringLiteral(" AP MAC:") + ap + QStringLiteral("\r\nSTA MAC:") + sta;
}

// Port data reaches CommReceiveData on this thread. Both timers are created stopped and run only
// while a job is active.
TFlashJob::TFlashJob(IFlashJobView &view, QObject *parent)
    : QObject(parent), fView(view), fPort(new TFlasherPort(this)),
      fUiQueue(new TUiThreadQueue(this)), TimerStateMachine(new QTimer(this)), WD(new QTimer(this))
{
    connect(fPort, &TFlasherPort::received, this, &TFlashJob::CommReceiveData);
    TimerStateMachine->setInterval(StateMachineInterval);
    connect(TimerStateMachine, &QTimer::timeout, this, &TFlashJob::TimerStateMachineTimer);
    WD->setInterval(WatchdogInterval);
    connect(WD, &QTimer::timeout, this, &TFlashJob::WDTimer);
}

// shutdown comes first: it turns the worker's pending user-interface steps into no-ops and ends
// its waits through BurnOK, so endWorker can then join it.
TFlashJob::~TFlashJob()
{
    shutdown();
    endWorker();
}

bool TFlashJob::portOpen() const
{
    return fPort->isOpen();
}

bool TFlashJob::watchdogActive() const
{
    return WD->isActive();
}

// After shutdown nothing starts or stops. An open port is what marks a running job.
void TFlashJob::ActionBurnExecute(TSender sender)
{
    if (fShutDown)
        return;
    if (fPort->isOpen())
        stopJob(sender);
    else
        startJob();
}

void TFlashJob::startJob()
{
    // A worker of an earlier job has been told to stop; let it end before the flag is reset.
    endWorker();
    const TFlashSettings settings = fView.jobSettings();
    if (settings.serialPort.isEmpty()) {
        log(QStringLiteral("Error: Serial port not exist."));
        FinishJob(-4, QStringLiteral("Serial port not exist."));
        return;
    }
    // An empty baud-rate text means 576000. Text that is not a number gives 0, which the port's
    // open refuses.
    const int baudRate = settings.baudRate.isEmpty() ? 576000 : settings.baudRate.toInt();
    if (!fPort->open(settings.serialPort, baudRate)) {
        log(QStringLiteral("Error: Serial port connect failed, please check it."));
        FinishJob(-6, QStringLiteral("Serial port connect failed, please check it."));
        return;
    }
    fView.setProgress(0);
    // Cleared before restartWatchdog, which does nothing while the flag is set.
    fJobFinished = false;
    restartWatchdog();
    log(QStringLiteral("Note:Serial port connected."));
    BurnOK = false;
    RunState = StateHandshake;
    TimerStateMachine->start();
    log(QStringLiteral("Note:Begin find ESP8266."));
    fView.setFlashCaption(QStringLiteral("Stop(&S)"));
    // The timer has already started here, and the pacing pumps events, so ticks may run during the
    // opening sequence.
    RunOpeningSequence(*fPort, uiPacing());
}

void TFlashJob::stopJob(TSender sender)
{
    // The port is checked again after close. If it is still open, the failure is reported and the
    // job's state is left as it was.
    fPort->close();
    if (fPort->isOpen()) {
        log(QStringLiteral("Error: Serial port disconnect failed, please reopen this program."));
        FinishJob(-7, QStringLiteral("Serial port disconnect failed, please reopen this program."));
        return;
    }
    log(QStringLiteral("Note:Serial port disconnected."));
    // BurnOK tells the worker to stop: its waits and its write loop end.
    BurnOK = true;
    RunState = StateFinished;
    TimerStateMachine->stop();
    // Only a stop by the user reports -5. Stops from the window or the watchdog end here without a
    // message.
    if (sender == TSender::User) {
        log(QStringLiteral("Warning:Serial port closed by user."));
        FinishJob(-5, QStringLiteral("Serial port closed by user."));
    }
    // The chip is held in reset by the next opening, until the opening sequence lets it go.
    fPort->setDTRAndRTS(true, true);
    fView.setFlashCaption(QStringLiteral("Flash(&F)"));
}

// Does nothing after shutdown. FinishedCode with empty text uses the default message. The watchdog
// is stopped before the message box, so it cannot fire while the box is open.
void TFlashJob::FinishJob(int code, const QString &text)
{
    if (fShutDown)
        return;
    // A worker still on its way out may report progress: the watchdog stays off from here.
    fJobFinished = true;
    WD->stop();
    fLastCode = code;
    fLastText = code == FinishedCode && text.isEmpty() ? finishedText : text;
    fView.jobEnded();
    MyMessageDlg(fLastText, TMsgDlgType::Information, TMsgDlgButtons::OK);
    fView.closeJob();
}

// exchange makes this run only once. After it, FinishJob, ActionBurnExecute and the worker's
// user-interface steps all do nothing.
void TFlashJob::shutdown()
{
    if (fShutDown.exchange(true))
        return;
    RunState = StateFinished;
    BurnOK = true;
    TimerStateMachine->stop();
    WD->stop();
    fPort->close();
}

// A set BurnOK stops the timer on the next tick; this is how the timer ends after a failure or a
// stop.
void TFlashJob::TimerStateMachineTimer()
{
    if (BurnOK) {
        TimerStateMachine->stop();
        RunState = StateFinished;
        return;
    }
    switch (RunState.load()) {
    case StateHandshake:
        handshakeTick();
        break;
    case StateBurn:
        if (!IsThreadStarted) {
            // Set here already, so that no tick starts a second worker before it runs.
            IsThreadStarted = true;
            // Joins an earlier worker that may still be on its way out.
            endWorker();
            const TFlashSettings settings = fView.jobSettings();
            fWorkerEnded = false;
            fWorker.reset(QThread::create([this, settings] {
                FlashImage(settings);
                // The release store pairs with the acquire load in endWorker, so everything the
                // worker wrote is visible once it is seen to have ended.
                fWorkerEnded.store(true, std::memory_order_release);
            }));
            fWorker->start();
        }
        break;
    case StateRun:
        // RunState is set before FinishJob, so a tick that runs while FinishJob is busy does not
        // finish the job again. The port is then closed through stopJob with TSender::Window,
        // which reports nothing more.
        RunState = StateFinished;
        FinishJob(FinishedCode);
        if (fPort->isOpen())
            ActionBurnExecute(TSender::Window);
        RunState = StateFinished;
        break;
    default:
        // Any other state, such as StateFinished, sets BurnOK, so the next tick stops the timer.
        BurnOK = true;
        break;
    }
}

void TFlashJob::handshakeTick()
{
    // Wraps to 0 before INT_MAX, so the counter never overflows. It keeps counting across jobs.
    // From program start, tick 1 gives 1, so the first reset pulse comes on the tenth tick.
    handshakeTicks = handshakeTicks >= 0x7FFFFFFF - 1 ? 0 : handshakeTicks + 1;
    if (handshakeTicks % 10 == 0)
        RunResetPulse(*fPort, uiPacing());
    fPort->write(SyncFrame());
}

// Fires when no progress has restarted the watchdog within WatchdogInterval. The port is stopped
// with TSender::Button, so no -5 message appears, and then the user is asked. Yes starts a new job
// now that the port is closed. No emits abandoned and closes the view without going through
// FinishJob.
void TFlashJob::WDTimer()
{
    WD->stop();
    log(QStringLiteral("Watch dog problem."));
    if (fPort->isOpen())
        ActionBurnExecute(TSender::Button);
    const TModalResult answer = MyMessageDlg(
        QStringLiteral("Ooops. Firmware update stoped because of unknown reason. Do you want to "
                       "try again?"),
        TMsgDlgType::Error, TMsgDlgButtons::YesNo);
    // The job may have been shut down while the question was open.
    if (fShutDown)
        return;
    if (answer == TModalResult::Yes) {
        ActionBurnExecute(TSender::Button);
        return;
    }
    RunState = StateFinished;
    BurnOK = false;
    emit abandoned();
    fView.closeJob();
}

void TFlashJob::restartWatchdog()
{
    // Stopping and then starting gives the watchdog its full interval again.
    if (fJobFinished)
        return;
    WD->stop();
    WD->start();
}

// Each answer decoded from the received bytes is handled in order on this thread.
void TFlashJob::CommReceiveData(const QByteArray &chunk)
{
    for (const TRomAnswer &answer : fAnswers.CommReceiveData(chunk))
        answerReceived(answer);
}

void TFlashJob::answerReceived(const TRomAnswer &answer)
{
    if (answer.command == RomProtocol::CommandSync) {
        // The loader answers each SYNC several times, and late answers to earlier SYNC frames
        // must not restart a job that went on: only the first one counts.
        if (answer.succeeded() && RunState == StateHandshake) {
            log(QStringLiteral("ESP8266 ACK success."));
            RunState = StateBurn;
        }
        return;
    }
    // Answers to a command that is not awaited, whether late or repeated, are dropped. Clearing
    // fAwaitedCommand makes a second answer to the same command count for nothing.
    if (answer.command != fAwaitedCommand)
        return;
    fAwaitedCommand = -1;
    if (!answer.succeeded()) {
        // Packed as status << 8 | error. waitForAnswer sees the refusal and stops the job.
        fRefusal = answer.status << 8 | answer.error;
        return;
    }
    switch (answer.command) {
    case RomProtocol::CommandFlashBegin:
        log(QStringLiteral("Set base address success."));
        break;
    case RomProtocol::CommandFlashData:
        log(QStringLiteral("Sent bytes ") + QString::number(fStreamPosition.load()) +
            QStringLiteral(" - success"));
        break;
    case RomProtocol::CommandReadReg:
        // CurrentAddress is the register whose read is being awaited, set by ReadReg before the
        // frame was sent.
        fMacs.store(CurrentAddress, answer.value);
        break;
    case RomProtocol::CommandFlashEnd:
        log(QStringLiteral("Flash write ended; the chip stays in its loader."));
        break;
    default:
        break;
    }
    // Set last, after the logging and the MAC store, so the worker continues only once this answer
    // has been fully handled.
    LastOperationSuccess = true;
}

// Waits for the worker to end. It may be waiting for the user-interface thread: its calls for
// this job are run meanwhile (they do nothing once the job is shut down).
void TFlashJob::endWorker()
{
    if (!fWorker)
        return;
    // Loops until the thread has finished and has also stored fWorkerEnded. While waiting in 5 ms
    // steps, it runs pending user-interface calls, so a worker blocked in synchronous() can
    // continue.
    while (!fWorker->wait(5) || !fWorkerEnded.load(std::memory_order_acquire))
        fUiQueue->runPending();
    fWorker.reset();
}

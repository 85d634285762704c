#pragma once

#include "romanswers.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTimer;
class TFlasherPort;
class TUiThreadQueue;

enum TRunState : int { StateHandshake = 0, StateBurn = 1, StateRun = 2, StateFinished = 3 };

// What one job writes where; the texts are those of the flasher window's boxes.
struct TFlashSettings {
    QString serialPort;
    QString baudRate = QStringLiteral("230400");
    QString flashSize = QStringLiteral("4MByte");
    QString flashSpeed = QStringLiteral("40MHz");
    QString spiMode = QStringLiteral("DIO");
    QString path = QStringLiteral("INTERNAL://NODEMCU");
    QString offset = QStringLiteral("0x00000");
    // An offset inside an erase sector is written as asked (the loader then wipes the
    // sector's bytes before the image); else it is refused.
    bool anyOffset = false;
};

// Why settings.offset cannot be written to, empty when it can; offset then holds its value.
// A mistyped offset would write the image over whatever lies elsewhere: it is refused, as is
// one inside an erase sector unless settings.anyOffset.
QString OffsetRefusal(const TFlashSettings &settings, quint32 &offset);

// Where a job shows what it does: the flasher window, or the command line. Called on the
// user-interface thread only.
class IFlashJobView
{
public:
    virtual ~IFlashJobView() = default;
    // Read when a job starts; the worker keeps its own copy.
    virtual TFlashSettings jobSettings() const = 0;
    virtual void addLog(const QString &line) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // 0 to 100.
    virtual void setProgress(int percent) = 0;
    virtual void showMacAddresses(const QString &sta, const QString &ap) = 0;
    // "Flash(&F)" or "Stop(&S)".
    virtual void setFlashCaption(const QString &caption) = 0;
    // The job has ended, before its closing message shows: questions about the running job
    // no longer apply.
    virtual void jobEnded() {}
    // The job is over and its window closes. Called once the message is answered; the close
    // itself should happen later, from the event loop.
    virtual void closeJob() = 0;
};

// The text of the MAC addresses' QR code.
QString MacQrText(const QString &sta, const QString &ap);

// One flash job after another on one port: the handshake driven by a 50 ms state machine,
// the register reads and the image written by a worker thread, a 10 s watchdog.
class TFlashJob : public QObject
{
    Q_OBJECT
public:
    enum class TSender { None, User, Button, Window };

    static constexpr int StateMachineInterval = 50;
    static constexpr int WatchdogInterval = 10000;
    static constexpr int AnswerPolls = 5000;
    static constexpr int FinishedCode = 1;
    static constexpr int ImageLoadFailed = -8;
    static constexpr int ChipRefused = -9;

    explicit TFlashJob(IFlashJobView &view, QObject *parent = nullptr);
    // Stops everything and waits for the worker.
    ~TFlashJob() override;

    // With the port closed a job starts; with the port open it stops.
    void ActionBurnExecute(TSender sender);
    // Ends the job with a message; code 1 without text is the normal end.
    void FinishJob(int code, const QString &text = QString());
    // The window closes: the state machine stops, the port closes. Nothing is reported after.
    void shutdown();

    TRunState runState() const { return TRunState(RunState.load()); }
    bool portOpen() const;
    TFlasherPort &port() const { return *fPort; }
    const TMacRegisters &macRegisters() const { return fMacs; }
    // The code and text of the last FinishJob; 0 while there was none.
    int lastCode() const { return fLastCode; }
    QString lastText() const { return fLastText; }
    bool watchdogActive() const;

signals:
    // The watchdog gave up and the user did not want to try again.
    void abandoned();

private:
    void startJob();
    void stopJob(TSender sender);
    void TimerStateMachineTimer();
    void WDTimer();
    void restartWatchdog();
    void handshakeTick();
    void CommReceiveData(const QByteArray &chunk);
    void answerReceived(const TRomAnswer &answer);
    void log(const QString &line) { fView.addLog(line); }
    void endWorker();

    // The worker's side (flashimage.cpp).
    void FlashImage(const TFlashSettings &settings);
    enum class TWaitResult { Answered, TimedOut, Refused };
    void ReadReg(quint32 address);
    void FlashStream(QByteArray image, quint32 offset, const TFlashSettings &settings);
    // Clears the last answer and names the command whose answer counts next.
    void expectAnswer(quint8 command);
    TWaitResult waitForAnswer();
    // The chip answered the command with a failure status: the job ends with its bytes.
    void reportRefusal(quint8 command);
    // The image and its offset; a failure text when either cannot be had.
    QString LoadImage(const TFlashSettings &settings, QByteArray &image, quint32 &offset) const;
    void sendProgress(qint64 position, qint64 size, bool roundUp);
    // Runs step on the user-interface thread and waits for it, or only queues it. Nothing runs
    // once the job is shut down.
    void synchronous(const std::function<void()> &step);
    void queued(const std::function<void()> &step);

    IFlashJobView &fView;
    TFlasherPort *fPort;
    TUiThreadQueue *fUiQueue;
    QTimer *TimerStateMachine;
    QTimer *WD;
    std::unique_ptr<QThread> fWorker;

    // Shared with the worker.
    std::atomic<bool> BurnOK{false};
    // Set by FinishJob until the next start (user-interface thread only).
    bool fJobFinished = false;
    std::atomic<bool> LastOperationSuccess{false};
    // The awaited command's failure: status << 8 | error, -1 while there is none.
    std::atomic<int> fRefusal{-1};
    std::atomic<int> RunState{StateFinished};
    std::atomic<bool> fShutDown{false};
    // The image stream's position, for the "Sent bytes" lines.
    std::atomic<qint64> fStreamPosition{0};
    // The worker's last act. Qt's own wait for a thread is invisible to ThreadSanitizer; this
    // flag makes the worker's end visible to it.
    std::atomic<bool> fWorkerEnded{true};

    // User-interface thread only.
    bool IsThreadStarted = false;
    quint32 CurrentAddress = 0;
    // The command whose answer the worker waits for; -1 for none.
    int fAwaitedCommand = -1;
    TRomAnswerRecogniser fAnswers;
    TMacRegisters fMacs;
    int fLastCode = 0;
    QString fLastText;
};

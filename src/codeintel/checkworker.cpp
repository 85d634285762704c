/*
 * Runs checks in a separate worker process, one check at a time. start sends a framed request, and
 * readMessages turns the worker's framed answers into problemFound and noticeGiven signals.
 * finished is emitted once per check, either on the worker's Done or when stopWith ends the check.
 * When the timer expires, the worker crashes, exits with the memory code, fails to start or sends
 * a bad frame, stopWith reports one problem and kills the process. A worker that ends a check with
 * Done is reused for the next check; a stopped one is replaced.
 */
#include "checkworker.h"

#include "codeintel/checkworkerloop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace
{

// The worker watches its own time and stops with its findings; it is killed only when it
// cannot, a little later.
constexpr int killGrace = 500;

} // namespace

// The single-shot timer is started anew for each check and stopped when the check ends.
TCheckWorker::TCheckWorker(QObject *parent) : QObject(parent), fBudget(new QTimer(this))
{
    fBudget->setSingleShot(true);
    connect(fBudget, &QTimer::timeout, this,
            [this] { stopWith(TInterpreter::checkTimeStopHint(fLimits.timeLimit)); });
}

TCheckWorker::~TCheckWorker()
{
    stopProcess();
}

// ZARVEX_CHECK_WORKER names the worker program; when it is empty or unset, zarvex-check beside the
// application is used.
QString TCheckWorker::workerProgram()
{
    const QString chosen = qEnvironmentVariable("ZARVEX_CHECK_WORKER");
    return chosen.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/zarvex-check")
               : chosen;
}

void TCheckWorker::startProcess()
{
    // The reader is cleared so that bytes left over from a stopped process cannot be mistaken for
    // part of a new frame.
    fProcess = new QProcess(this);
    fReader.clear();
    connect(fProcess, &QProcess::readyReadStandardOutput, this, &TCheckWorker::readMessages);
    connect(fProcess, &QProcess::finished, this, &TCheckWorker::processEnded);
    connect(fProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            stopWith(startFailureHint.arg(workerProgram()));
    });
    // The worker's standard error goes straight to ours, so its standard output carries only
    // frames.
    fProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fProcess->start(workerProgram(),
                    {QStringLiteral("--memory-limit"), QString::number(fLimits.memoryLimit)});
}

void TCheckWorker::stopProcess()
{
    if (!fProcess)
        return;
    QProcess *process = fProcess;
    fProcess = nullptr;
    // It is disconnected before the kill, so the dying process's signals never reach processEnded
    // or the error handler.
    process->disconnect(this);
    // A killed process is gone at once: reaping it costs the caller a moment, not a wait.
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        // Waits at most one second for the killed process.
        process->waitForFinished(1000);
    }
    process->deleteLater();
}

void TCheckWorker::start(TCheckRequest request)
{
    // A check that is still running is dropped without a finished signal.
    cancel();
    // The worker's own limit replaces the request's, so the worker and the timer agree.
    request.timeLimit = fLimits.timeLimit;
    fRunning = true;
    fReachedLine = 1;
    // The timer allows the time limit plus the grace: 3000 ms gives 3500 ms before stopWith.
    fBudget->start(fLimits.timeLimit + killGrace);
    if (!fProcess)
        startProcess();
    // A worker that could not start has ended the check already.
    if (fProcess)
        fProcess->write(CheckProtocol::frame(CheckProtocol::encode(request)));
}

void TCheckWorker::cancel()
{
    if (!fRunning)
        return;
    // Its answers would belong to a text that is gone: the worker goes with them.
    fRunning = false;
    fBudget->stop();
    stopProcess();
}

qint64 TCheckWorker::processId() const
{
    return fProcess ? fProcess->processId() : 0;
}

void TCheckWorker::runToEnd(const TCheckRequest &request)
{
    QEventLoop loop;
    const auto connection = connect(this, &TCheckWorker::finished, &loop, &QEventLoop::quit);
    start(request);
    // A start that failed has already finished the check, and waiting then would never end.
    if (fRunning)
        loop.exec();
    disconnect(connection);
}

void TCheckWorker::readMessages()
{
    if (!fProcess)
        return;
    fReader.append(fProcess->readAllStandardOutput());
    QByteArray payload;
    // The loop stops as soon as the check has ended, so frames after Done or after a stop are
    // discarded.
    while (fRunning && fReader.next(payload)) {
        TCheckMessage message;
        if (!CheckProtocol::decode(payload, message)) {
            stopWith(crashHint);
            return;
        }
        switch (message.kind) {
        case TCheckMessage::LineReached:
            // This is the line stopWith reports when the check is stopped.
            fReachedLine = message.line;
            break;
        case TCheckMessage::Problem:
            emit problemFound(message.problem);
            break;
        case TCheckMessage::Notice:
            emit noticeGiven(message.notice);
            break;
        case TCheckMessage::Done:
            finish();
            return;
        }
    }
    // A broken reader means a frame over the limit.
    if (fReader.broken())
        stopWith(crashHint);
}

void TCheckWorker::processEnded()
{
    if (!fProcess)
        return;
    // The remaining output is read first, so a Done written just before the exit still counts.
    readMessages();
    if (!fProcess)
        return;
    // Only a normal exit with memoryExitCode counts as running out of memory; any other end of a
    // running check is a crash.
    const bool outOfMemory =
        fProcess->exitStatus() == QProcess::NormalExit && fProcess->exitCode() == memoryExitCode;
    if (fRunning)
        stopWith(outOfMemory ? TInterpreter::checkMemoryStopHint : crashHint);
    else
        stopProcess();
}

// Ends the running check with one problem on the line it had reached; the worker goes.
void TCheckWorker::stopWith(const QString &hint)
{
    // A check already finished or cancelled reports nothing more.
    if (!fRunning)
        return;
    stopProcess();
    TProblemRecord problem;
    // The line is at least 1, and an offset of -1 marks no column.
    problem.lineNumber = qMax(1, fReachedLine);
    problem.offset = -1;
    problem.hint = hint;
    problem.error = hint;
    emit problemFound(problem);
    finish();
}

// Clears the running state and stops the timer before emitting, so a handler of finished can start
// the next check.
void TCheckWorker::finish()
{
    fRunning = false;
    fBudget->stop();
    emit finished();
}

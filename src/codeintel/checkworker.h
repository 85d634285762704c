#pragma once

#include "codeintel/checkprotocol.h"

#include <QObject>

class QProcess;
class QTimer;

// The program's side of a check worker: a process of its own that checks one text at a time,
// so that no script can hold the window or take its memory. A check over its time limit, a
// worker out of memory or one that crashes ends the check with one problem on the line the
// check had reached. The worker is kept for the next check while it behaves.
class TCheckWorker : public QObject
{
    Q_OBJECT
public:
    explicit TCheckWorker(QObject *parent = nullptr);
    ~TCheckWorker() override;

    // The worker program: beside the running program, named zarvex-check (the environment
    // variable ZARVEX_CHECK_WORKER names another).
    static QString workerProgram();
    static inline const QString crashHint =
        QStringLiteral("Check stopped: the checker ended unexpectedly");
    static inline const QString startFailureHint =
        QStringLiteral("Check stopped: the checker %1 could not be started");

    void setLimits(const TCheckLimits &limits) { fLimits = limits; }
    const TCheckLimits &limits() const { return fLimits; }

    // Starts a check of request (its time limit is set from the limits). A check still
    // running is abandoned: nothing more comes of it.
    void start(TCheckRequest request);
    // Abandons the running check, if any.
    void cancel();
    bool isRunning() const { return fRunning; }
    // The worker process's id, 0 when there is none.
    qint64 processId() const;

    // Runs a check to its end, with events running meanwhile (for the command line).
    void runToEnd(const TCheckRequest &request);

signals:
    void problemFound(const TProblemRecord &problem);
    void noticeGiven(const QString &remark);
    void finished();

private:
    void startProcess();
    void stopProcess();
    void readMessages();
    void processEnded();
    void stopWith(const QString &hint);
    void finish();

    TCheckLimits fLimits;
    QProcess *fProcess = nullptr;
    QTimer *fBudget;
    TCheckFrameReader fReader{CheckProtocol::maxMessageFrame};
    int fReachedLine = 1;
    bool fRunning = false;
};

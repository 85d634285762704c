#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

// Runs work that other threads hand over on the thread that created the queue (the
// user-interface thread). The hand-over goes through a standard mutex and the wake-up through
// an event descriptor, so nothing but plain bytes crosses Qt's own event queue.
class TUiThreadQueue : public QObject
{
    Q_OBJECT
public:
    explicit TUiThreadQueue(QObject *parent = nullptr);
    ~TUiThreadQueue() override;

    // Any thread; returns at once.
    void post(std::function<void()> step);
    // Another thread: returns when step has run. On the queue's own thread it runs at once.
    void call(const std::function<void()> &step);
    // The queue's thread: runs what is waiting, e.g. while it waits for a worker to end.
    void runPending();

private:
    struct TStep {
        std::function<void()> run;
        bool *done = nullptr; // set when a caller waits for it
    };

    void wake();

    std::mutex fMutex;
    std::condition_variable fStepDone;
    std::deque<TStep> fSteps;
    int fEventFd = -1;
    QSocketNotifier *fNotifier = nullptr;
};

/*
 * Hands work from other threads to the thread that owns the queue. Steps go into a mutex-guarded
 * deque, and an eventfd counter watched by a QSocketNotifier wakes runPending. runPending drains
 * the deque and releases any caller blocked in call().
 */
#include "uithreadqueue.h"

#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

TUiThreadQueue::TUiThreadQueue(QObject *parent)
    : QObject(parent), fEventFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fEventFd >= 0) {
        fNotifier = new QSocketNotifier(fEventFd, QSocketNotifier::Read, this);
        connect(fNotifier, &QSocketNotifier::activated, this, &TUiThreadQueue::runPending);
    }
}

TUiThreadQueue::~TUiThreadQueue()
{
    delete fNotifier;
    // The notifier is deleted before the descriptor it watches is closed.
    if (fEventFd >= 0)
        ::close(fEventFd);
}

void TUiThreadQueue::post(std::function<void()> step)
{
    {
        std::lock_guard lock(fMutex);
        fSteps.push_back({std::move(step), nullptr});
    }
    wake();
}

void TUiThreadQueue::call(const std::function<void()> &step)
{
    // Waiting here on the owner thread would block the only thread that can run the step.
    if (QThread::currentThread() == thread()) {
        step();
        return;
    }
    bool done = false;
    std::unique_lock lock(fMutex);
    fSteps.push_back({step, &done});
    lock.unlock();
    wake();
    lock.lock();
    fStepDone.wait(lock, [&done] { return done; });
}

void TUiThreadQueue::wake()
{
    if (fEventFd < 0) {
        // Without an event descriptor Qt's own queue has to carry the wake-up.
        QMetaObject::invokeMethod(this, &TUiThreadQueue::runPending, Qt::QueuedConnection);
        return;
    }
    const quint64 one = 1;
    // A write fails only when the counter is full, and then the reader is woken anyway.
    [[maybe_unused]] const ssize_t written = ::write(fEventFd, &one, sizeof one);
}

void TUiThreadQueue::runPending()
{
    if (fEventFd >= 0) {
        quint64 count = 0;
        // Resets the counter so the notifier stops firing; on the non-blocking descriptor, a
        // direct call that finds it at zero returns at once.
        [[maybe_unused]] const ssize_t got = ::read(fEventFd, &count, sizeof count);
    }
    for (;;) {
        TStep step;
        {
            std::lock_guard lock(fMutex);
            if (fSteps.empty())
                return;
            step = std::move(fSteps.front());
            fSteps.pop_front();
        }
        // The step runs outside the lock, so it may post further steps, and this same loop picks
        // them up.
        step.run();
        if (step.done) {
            std::lock_guard lock(fMutex);
            *step.done = true;
            fStepDone.notify_all();
        }
    }
}

/*
 * The check worker's loop reads framed requests from standard input, one at a time, and runs each
 * with the interpreter its language names. Each frame is a four-byte big-endian length followed by
 * that many payload bytes. A background reporter thread sends the line the check has reached every
 * 100 ms, while the check's own thread writes problems and notices. Both threads write through
 * writeMessage, so each frame leaves whole. A default message closes the messages of every check,
 * and the loop ends when the input does.
 */
#include "checkworkerloop.h"

#include "codeintel/checkprotocol.h"
#include "codeintel/interpreterchoice.h"
#include "codeintel/luainterpreter.h"

#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace
{

// Serialises frames from the reporter thread and the check's thread, so that their bytes never
// interleave on standard output.
std::mutex outputLock;

// A short read is resumed and an EINTR is retried. End of input (0) or an error gives false, which
// the caller takes as its signal to stop.
bool readFully(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

// SIGPIPE is ignored, so a closed pipe shows up here as a failed write rather than a signal.
void writeMessage(const TCheckMessage &message)
{
    const QByteArray bytes = CheckProtocol::frame(CheckProtocol::encode(message));
    std::lock_guard<std::mutex> locker(outputLock);
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(0); // the program is gone
        data += written;
        left -= size_t(written);
    }
}

// Tells the program the line a check has reached, ten times a second at most: a check stuck
// in one call of the engine still leaves its line behind.
class TLineReporter
{
public:
    // The thread starts at once; fThread is declared last, so every member run() touches is built
    // before it.
    TLineReporter() : fThread([this] { run(); }) {}
    // fStopping is set under fLock so that the waiting thread cannot miss it between its check and
    // its wait.
    ~TLineReporter()
    {
        {
            std::lock_guard<std::mutex> locker(fLock);
            fStopping = true;
        }
        fWake.notify_one();
        fThread.join();
    }
    void reached(int line) { fLine.store(line, std::memory_order_relaxed); }
    // Sends the last line now, before the check's own messages that follow.
    void flush() { send(); }

private:
    void run()
    {
        std::unique_lock<std::mutex> locker(fLock);
        while (!fStopping) {
            // Wakes after 100 ms, or sooner when notified, and sends each time it wakes.
            fWake.wait_for(locker, std::chrono::milliseconds(100));
            send();
        }
    }
    // fSendLock keeps the reporter thread and flush() from the check's thread apart. The exchange
    // with fSent sends each line only once: if the line stays at 12, no further message goes out.
    void send()
    {
        std::lock_guard<std::mutex> locker(fSendLock);
        const int line = fLine.load(std::memory_order_relaxed);
        if (line == fSent.exchange(line))
            return;
        TCheckMessage message;
        message.kind = TCheckMessage::LineReached;
        message.line = line;
        writeMessage(message);
    }

    std::atomic<int> fLine{0};
    std::atomic<int> fSent{0};
    std::mutex fLock;
    std::mutex fSendLock;
    std::condition_variable fWake;
    bool fStopping = false;
    std::thread fThread;
};

// An unknown language gives no checker, so only the closing default message is written.
void runCheck(const TCheckRequest &request, qint64 memoryLimit, TLineReporter &reporter)
{
    if (request.language == QLatin1String("lua"))
        TLuaInterpreter::setEnvironmentScript(request.environment);
    std::unique_ptr<TInterpreter> checker = createInterpreter(request.language);
    if (checker) {
        // With a 512 MiB limit, the Lua engine gets 256 MiB.
        if (auto *lua = dynamic_cast<TLuaInterpreter *>(checker.get()); lua && memoryLimit > 0)
            lua->setMemoryLimit(size_t(memoryLimit / 2)); // the rest for the text and messages
        checker->CodeText = request.text;
        checker->FFileName = request.fileName;
        checker->FTimeLimit = request.timeLimit;
        // A time limit of 0 gives a deadline that never expires.
        checker->FDeadline = request.timeLimit > 0 ? QDeadlineTimer(request.timeLimit)
                                                   : QDeadlineTimer(QDeadlineTimer::Forever);
        checker->FOnLineReached = [&](int line) { reporter.reached(line); };
        checker->FOnErrorAdd = [&](const TProblemRecord &problem) {
            // Flushing first makes the line-reached message precede the problem.
            reporter.flush();
            TCheckMessage message;
            message.kind = TCheckMessage::Problem;
            message.problem = problem;
            writeMessage(message);
        };
        checker->FOnNotice = [](const QString &remark) {
            TCheckMessage message;
            message.kind = TCheckMessage::Notice;
            message.notice = remark;
            writeMessage(message);
        };
        checker->ParseCodeText();
    }
    reporter.flush();
    writeMessage(TCheckMessage());
}

} // namespace

int runCheckWorker(qint64 memoryLimit)
{
    // A worker left behind would run a script with no one to stop it. (A program gone before
    // this line closed the pipe: the first read ends the worker.)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::signal(SIGPIPE, SIG_IGN);
    if (memoryLimit > 0) {
        // Sets the soft and hard address-space limits to the same value, so the worker cannot
        // raise its own limit.
        const rlimit limit{rlim_t(memoryLimit), rlim_t(memoryLimit)};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    try {
        TLineReporter reporter;
        for (;;) {
            char header[4];
            if (!readFully(STDIN_FILENO, header, sizeof header))
                return 0;
            const quint32 length = qFromBigEndian<quint32>(header);
            QByteArray payload(qsizetype(length), Qt::Uninitialized);
            if (!readFully(STDIN_FILENO, payload.data(), length))
                return 0;
            TCheckRequest request;
            // A request that does not decode ends the worker with exit code 2, without sending any
            // message.
            if (!CheckProtocol::decode(payload, request))
                return 2;
            // Frees the request's bytes before the check runs, which leaves more memory for the
            // engine.
            payload.clear();
            reporter.reached(1);
            runCheck(request, memoryLimit, reporter);
        }
    } catch (const std::bad_alloc &) {
        return memoryExitCode;
    }
}

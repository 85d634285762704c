/*
 * Drives the virtual board executable for tests. It starts the process, reads the port path from
 * the first line the process prints, and talks to that port through a nonblocking descriptor.
 * Incoming bytes collect in pending_, filled by fill() in waits of at most 100 ms, and the readers
 * take from its front by marker, by count or by time. sync() has the board's prompt print a unique
 * marker and reads up to it, so everything sent before the marker has been read.
 */
#include "boardsession.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

BoardSession::~BoardSession()
{
    closePort();
    // A board still running is killed and given up to 5 s to be reaped.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool BoardSession::start(const QStringList &arguments, const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    process.setProgram(ZARVEX_VBOARD_EXE);
    process.setArguments(arguments);
    process.start();
    // Waits up to 10 s for the first full line and stops early if the process exits. Each wait is
    // capped at 100 ms so the exit check is repeated.
    QDeadlineTimer deadline(10000);
    while (!process.canReadLine() && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning)
        process.waitForReadyRead(100);
    if (!process.canReadLine()) {
        error = "no port path; stderr: " + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    path = QString::fromLocal8Bit(process.readLine()).trimmed();
    return openPort();
}

bool BoardSession::openPort()
{
    // O_NONBLOCK makes send and fill wait through poll with their own timeouts instead of blocking
    // in write or read. O_NOCTTY keeps the port from becoming the controlling terminal.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        error = "cannot open " + path;
    return fd_ >= 0;
}

void BoardSession::closePort()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Buffered input belongs to the closed descriptor, so it is dropped along with it.
    pending_.clear();
}

bool BoardSession::stop(int signal)
{
    ::kill(static_cast<pid_t>(process.processId()), signal);
    return process.waitForFinished(10000);
}

void BoardSession::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += n;
        } else {
            // A failed or zero-byte write waits up to 100 ms for room and then retries. There is
            // no overall limit, so send returns only once every byte has been written.
            pollfd writable = {fd_, POLLOUT, 0};
            ::poll(&writable, 1, 100);
        }
    }
}

bool BoardSession::fill(int timeoutMs)
{
    pollfd readable = {fd_, POLLIN, 0};
    if (::poll(&readable, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    QByteArray bytes(buffer, n);
    // With stripNuls set, NUL bytes are removed before they reach pending_ and the readers.
    if (stripNuls)
        bytes.replace('\0', QByteArray());
    pending_ += bytes;
    return true;
}

QByteArray BoardSession::readUntil(const QByteArray &marker, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pending_.contains(marker) && !deadline.hasExpired())
        fill(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    const qsizetype at = pending_.indexOf(marker);
    // On timeout nothing is taken, so pending_ keeps whatever arrived for the next read.
    if (at < 0)
        return {};
    // The result includes the marker: with pending_ "ab#cd" and marker "#", it returns "ab#" and
    // leaves "cd".
    const QByteArray read = pending_.left(at + marker.size());
    pending_.remove(0, read.size());
    return read;
}

QByteArray BoardSession::readBytes(qsizetype count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (pending_.size() < count && !deadline.hasExpired())
        fill(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    // On timeout fewer than count bytes are returned, possibly none.
    const QByteArray read = pending_.left(count);
    pending_.remove(0, read.size());
    return read;
}

QByteArray BoardSession::readFor(int ms)
{
    QDeadlineTimer deadline(ms);
    // Always waits out the whole time, then hands over everything pending and leaves the buffer
    // empty.
    while (!deadline.hasExpired())
        fill(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    return std::exchange(pending_, QByteArray());
}

bool BoardSession::sync(QByteArray *before)
{
    // The counter makes each marker unique, so the output of an earlier sync cannot match.
    const QByteArray marker = "sync-" + QByteArray::number(++syncs_);
    send("print('" + marker + "')\r\n");
    // Matching the marker followed by CR LF and the "> " prompt skips the echoed command, where
    // the marker is followed by a quote.
    const QByteArray read = readUntil(marker + "\r\n> ");
    if (before)
        *before = read;
    return !read.isEmpty();
}

/*
 * The constructor opens a pseudo-terminal master and keeps its own descriptor on the slave side in
 * raw mode. Bytes then pass unchanged, and the terminal stays alive while the code under test
 * opens and closes the slave by path. When opening the master or granting or unlocking it fails,
 * fMaster stays -1 and isOpen() is false. write() and read() both work on the master.
 */
#include "ptypeer.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

TPtyPeer::TPtyPeer()
{
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fMaster < 0)
        return;
    if (::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0) {
        ::close(fMaster);
        fMaster = -1;
        return;
    }
    fSlavePath = QString::fromLocal8Bit(::ptsname(fMaster));
    // Raw mode set through this descriptor applies to the terminal itself, so the link later sees
    // no line editing or CR/LF translation.
    fSlaveKeeper = ::open(::ptsname(fMaster), O_RDWR | O_NOCTTY);
    termios raw{};
    if (fSlaveKeeper >= 0 && ::tcgetattr(fSlaveKeeper, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(fSlaveKeeper, TCSANOW, &raw);
    }
}

TPtyPeer::~TPtyPeer()
{
    if (fSlaveKeeper >= 0)
        ::close(fSlaveKeeper);
    if (fMaster >= 0)
        ::close(fMaster);
}

void TPtyPeer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked for, so the loop resumes from done, and it returns
        // on an error or a zero count.
        const ssize_t count = ::write(fMaster, bytes.constData() + done, bytes.size() - done);
        if (count <= 0)
            return;
        done += count;
    }
}

QByteArray TPtyPeer::read(int timeoutMs)
{
    QByteArray result;
    pollfd watch{fMaster, POLLIN, 0};
    // Each poll waits up to timeoutMs for more input, so reading ends after that much quiet, not
    // after a fixed total time.
    while (::poll(&watch, 1, timeoutMs) > 0 && (watch.revents & POLLIN)) {
        char buffer[4096];
        const ssize_t count = ::read(fMaster, buffer, sizeof buffer);
        if (count <= 0)
            break;
        result.append(buffer, count);
    }
    return result;
}

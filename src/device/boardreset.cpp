#include "boardreset.h"

#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoardReset
{

QString resetLinePath(const QString &portPath)
{
    return portPath + QStringLiteral(".reset");
}

bool pullResetLine(const QString &portPath)
{
    const QByteArray path = QFile::encodeName(resetLinePath(portPath));
    struct stat status = {};
    if (stat(path.constData(), &status) != 0 || !S_ISFIFO(status.st_mode))
        return false;
    // Without a reader (a board that has gone) the open fails at once instead of blocking.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "R", 1) == 1;
    ::close(fd);
    return written;
}

bool pulseModemLines(QSerialPort &port)
{
    bool accepted = port.setDataTerminalReady(false);
    accepted = port.setRequestToSend(true) && accepted;
    QEventLoop wait;
    QTimer::singleShot(PulseMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    accepted = port.setRequestToSend(false) && accepted;
    // A refused line is no fault of the link.
    port.clearError();
    return accepted;
}

} // namespace BoardReset

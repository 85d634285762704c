/*
 * Starts the virtual board program as a child process for one test case. It writes the given files
 * into a fresh flash folder, starts the board with the link and flash paths, and takes the first
 * line the board prints as the port path. Every failure sets fError and leaves fPath empty, so
 * isReady() reports false.
 */
#include "virtualboard.h"

#include <QDir>
#include <QFile>

TVirtualBoard::TVirtualBoard(Firmware firmware, const QStringList &extraArguments,
                             const QList<QPair<QString, QByteArray>> &files)
{
    QDir().mkpath(flashFolder());
    for (const auto &[name, content] : files) {
        QFile file(flashFolder() + QLatin1Char('/') + name);
        // A short write counts as failure too, and the board is then not started.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            fError = QStringLiteral("cannot write %1 into the flash").arg(name);
            return;
        }
    }
    QStringList arguments{QStringLiteral("--link"), linkPath(), QStringLiteral("--flash"),
                          flashFolder()};
    if (firmware == MicroPython)
        arguments << QStringLiteral("--firmware") << QStringLiteral("micropython");
    arguments += extraArguments;
    fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fProcess.start(QStringLiteral(ZARVEX_VBOARD), arguments);
    // The MicroPython interpreter takes a moment to load.
    const int timeout = firmware == MicroPython ? 30000 : 10000;
    if (!fProcess.waitForStarted(timeout)) {
        fError = fProcess.errorString();
        return;
    }
    // Output may arrive in parts, so it waits until a whole line is there; each wait has its own
    // timeout.
    while (!fProcess.canReadLine()) {
        if (!fProcess.waitForReadyRead(timeout)) {
            fError = QStringLiteral("the board printed no port path");
            return;
        }
    }
    fPath = QString::fromLocal8Bit(fProcess.readLine()).trimmed();
}

TVirtualBoard::~TVirtualBoard()
{
    stop();
}

void TVirtualBoard::stop()
{
    if (fProcess.state() == QProcess::NotRunning)
        return;
    // Asks the process to end, then forces it after 3 s if it is still running.
    fProcess.terminate();
    if (!fProcess.waitForFinished(3000)) {
        fProcess.kill();
        fProcess.waitForFinished(3000);
    }
}

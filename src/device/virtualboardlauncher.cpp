/*
 * Runs zarvex-vboard processes and keeps each one in fBoards from start until stop. start checks
 * the program, makes the flash folder, builds the arguments with a fresh link path and wires the
 * process's signals. The first line on stdout is the port path: readOutput records it, puts it
 * first in ZARVEX_PORTS and emits ready(). A failed start, an end before the path arrives, an
 * empty path or StartTimeout each go through fail, which stops the board and emits failed(). Every
 * handler looks the process up with find, so signals from a board that stop has already removed do
 * nothing.
 */
#include "virtualboardlauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>

namespace
{

const char *const portsVariable = "ZARVEX_PORTS";

// Shared by every launcher in this process. Together with the pid it keeps link paths from
// repeating. The pre-increment makes the first link end in "-1".
std::atomic<int> linkCounter{0};

QStringList listedPorts()
{
    const QString listed = qEnvironmentVariable(portsVariable);
    return listed.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

void setListedPorts(const QStringList &ports)
{
    // An empty list unsets the variable rather than leaving it set to nothing.
    if (ports.isEmpty())
        qunsetenv(portsVariable);
    else
        qputenv(portsVariable, QFile::encodeName(ports.join(QLatin1Char(':'))));
}

QString lastLine(const QString &text)
{
    // The last non-empty line, trimmed. For example, "warning\nno pty\n" gives "no pty", which is
    // shown as the reason for an early end.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

TVirtualBoardLauncher::TVirtualBoardLauncher(const QString &boardProgram, const QString &userFolder,
                                             QObject *parent)
    : QObject(parent), fBoardProgram(boardProgram), fUserFolder(userFolder)
{
}

TVirtualBoardLauncher::~TVirtualBoardLauncher()
{
    // Destroying the launcher stops every board and takes their paths out of ZARVEX_PORTS.
    stopAll();
}

QString TVirtualBoardLauncher::defaultBoardProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zarvex-vboard");
}

QString TVirtualBoardLauncher::flashFolder(Firmware firmware) const
{
    // No separator is added here because fUserFolder is required to end with one.
    return fUserFolder + QStringLiteral("virtual-flash/") +
           (firmware == MicroPython ? QStringLiteral("micropython") : QStringLiteral("nodemcu"));
}

QString TVirtualBoardLauncher::nextLinkPath() const
{
    // Falls back to the temp folder when the platform offers no runtime folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QStringLiteral("%1/zarvex-board-%2-%3")
        .arg(folder)
        .arg(QCoreApplication::applicationPid())
        .arg(++linkCounter);
}

void TVirtualBoardLauncher::start(Firmware firmware)
{
    const QFileInfo program(fBoardProgram);
    if (!program.isFile() || !program.isExecutable()) {
        emit failed(QStringLiteral("Virtual board: cannot find the board program \"%1\".")
                        .arg(fBoardProgram));
        return;
    }
    QDir().mkpath(flashFolder(firmware));
    QStringList arguments{QStringLiteral("--link"), nextLinkPath(), QStringLiteral("--flash"),
                          flashFolder(firmware)};
    if (firmware == MicroPython)
        arguments << QStringLiteral("--firmware") << QStringLiteral("micropython");

    auto *process = new QProcess(this);
    // The board joins the list before any of its signals can fire. An empty portPath marks it as
    // not ready yet.
    fBoards.push_back({process, QString(), QString()});
    // The lambdas capture the process pointer, not a TBoard, because the vector moves its elements
    // when it grows or erases; find locates the board again on each signal.
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (TBoard *board = find(process))
            readOutput(*board);
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        if (TBoard *board = find(process))
            board->errorText += QString::fromLocal8Bit(process->readAllStandardError());
    });
    // Only FailedToStart is handled here; a process that ends after starting is reported through
    // finished.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(process, QStringLiteral("Virtual board: \"%1\" did not start (%2).")
                              .arg(fBoardProgram, process->errorString()));
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode) {
        TBoard *board = find(process);
        if (!board)
            return;
        if (!board->portPath.isEmpty()) {
            // A board that ends by itself leaves the list; discovery notices its link is gone.
            stop(*board);
            return;
        }
        // A board that ends before printing its path is a failure. The reason is stderr's last
        // line, or the exit code when stderr is empty.
        const QString reason = lastLine(board->errorText);
        fail(process,
             QStringLiteral("Virtual board: \"%1\" ended before it was ready (%2).")
                 .arg(fBoardProgram,
                      reason.isEmpty() ? QStringLiteral("exit code %1").arg(exitCode) : reason));
    });
    // The process is the timer's context, so the timer is dropped when the process is deleted. A
    // board that is ready or already gone by then is left alone.
    QTimer::singleShot(StartTimeout, process, [this, process] {
        TBoard *board = find(process);
        if (board && board->portPath.isEmpty())
            fail(process, QStringLiteral("Virtual board: \"%1\" did not report its port within "
                                         "%2 seconds.")
                              .arg(fBoardProgram)
                              .arg(StartTimeout / 1000));
    });
    process->start(fBoardProgram, arguments);
}

void TVirtualBoardLauncher::readOutput(TBoard &board)
{
    // Once the path is known, later stdout is drained and discarded so that it does not pile up.
    if (!board.portPath.isEmpty()) {
        board.process->readAllStandardOutput(); // nothing else of interest is printed
        return;
    }
    // Waits for a whole line; a partial line stays buffered until the next readyRead.
    if (!board.process->canReadLine())
        return;
    const QString path = QString::fromLocal8Bit(board.process->readLine()).trimmed();
    board.process->readAllStandardOutput();
    if (path.isEmpty()) {
        fail(board.process,
             QStringLiteral("Virtual board: \"%1\" printed no port path.").arg(fBoardProgram));
        return;
    }
    board.portPath = path;
    // The path is moved to the front and appears only once. Example: "a:b" with new path "b" gives
    // "b:a".
    QStringList ports = listedPorts();
    ports.removeAll(path);
    ports.prepend(path);
    setListedPorts(ports);
    emit ready(path);
}

void TVirtualBoardLauncher::fail(QProcess *process, const QString &message)
{
    // The board is looked up again because another handler may already have stopped it, and then
    // failed() is not emitted a second time.
    TBoard *board = find(process);
    if (!board)
        return;
    stop(*board);
    emit failed(message);
}

void TVirtualBoardLauncher::stop(TBoard &board)
{
    // The pointer is copied because erasing the entry invalidates board.
    QProcess *process = board.process;
    if (!board.portPath.isEmpty()) {
        QStringList ports = listedPorts();
        ports.removeAll(board.portPath);
        setListedPorts(ports);
    }
    // Forget the board first: the signals that stopping raises find nothing to act on.
    std::erase_if(fBoards, [process](const TBoard &b) { return b.process == process; });
    // The lambdas were connected with this launcher as context, so they go too.
    process->disconnect(this);
    // Asks the process to end and waits up to 3 s, then kills it and waits another 3 s; the caller
    // can block for up to six seconds.
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    // deleteLater rather than delete, because stop can run inside one of this process's own signal
    // handlers.
    process->deleteLater();
}

void TVirtualBoardLauncher::stopAll()
{
    // Each stop erases the front entry, so the loop ends.
    while (!fBoards.empty())
        stop(fBoards.front());
}

QStringList TVirtualBoardLauncher::readyPorts() const
{
    QStringList ports;
    for (const TBoard &board : fBoards) {
        if (!board.portPath.isEmpty())
            ports.append(board.portPath);
    }
    return ports;
}

TVirtualBoardLauncher::TBoard *TVirtualBoardLauncher::find(QProcess *process)
{
    for (TBoard &board : fBoards) {
        if (board.process == process)
            return &board;
    }
    return nullptr;
}

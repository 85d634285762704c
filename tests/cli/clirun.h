/*
 * Runs the built command-line program as a child process and collects its exit code, standard
 * output and standard error. runCli sets the port variables so the program sees only the given
 * ports; TCliBoard pairs one TVirtualBoard with a temporary local folder and puts that board's
 * port and firmware in front of every command. forBothBoards gives data functions one call per
 * firmware, and the exit-code constants name the values tests compare with.
 */
#pragma once

// Runs the built zarvex-cli (ZARVEX_CLI, defined by the test program) against virtual boards.

#include "support/virtualboard.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Compared with the program's exit status; 0 is success, and -1 is TCliResult's own mark for a
// crash or a timeout.
constexpr int exitOperationFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitPortProblem = 3;
constexpr int exitBoardSilent = 4;

struct TCliResult {
    // Stays -1 when the program did not finish or did not end normally.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs zarvex-cli with arguments in folder, with ports as the machine's only serial ports.
inline TCliResult runCli(const QStringList &arguments, const QStringList &ports = {},
                         const QString &folder = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Ports are joined with ":", so {"a", "b"} becomes "a:b" and an empty list an empty value.
    environment.insert(QStringLiteral("ZARVEX_PORTS"), ports.join(QLatin1Char(':')));
    environment.insert(QStringLiteral("ZARVEX_PORTS_ONLY"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // An empty folder keeps the test's own working folder.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ZARVEX_CLI), arguments);
    TCliResult result;
    // Waits up to 120 s; on timeout the child is killed and reaped, its output is not read and err
    // holds only the timeout note.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = "zarvex-cli did not finish";
        return result;
    }
    // A crash counts as -1, never as an exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline QString firmwareName(TVirtualBoard::Firmware firmware)
{
    // Anything but NodeMCU is named "micropython".
    return firmware == TVirtualBoard::NodeMCU ? QStringLiteral("nodemcu")
                                              : QStringLiteral("micropython");
}

// A virtual board and the command line that reaches it, its firmware named so that each
// command starts at once.
struct TCliBoard {
    explicit TCliBoard(TVirtualBoard::Firmware firmware, const QStringList &boardArguments = {})
        : board(firmware, boardArguments), firmware(firmware)
    {
    }

    // Both the board and the temporary folder must be up; tests show board.error() when this
    // fails.
    bool isReady() const { return board.isReady() && local.isValid(); }
    QString flashFile(const QString &name) const { return board.flashFolder() + '/' + name; }
    QString localFile(const QString &name) const { return local.path() + '/' + name; }

    // The board's port is both named and the only port listed, and the command runs in the local
    // folder, so relative local names resolve there.
    TCliResult run(const QStringList &arguments) const
    {
        return runCli(QStringList{QStringLiteral("--port"), board.portPath(),
                                  QStringLiteral("--firmware"), firmwareName(firmware)} +
                          arguments,
                      {board.portPath()}, local.path());
    }

    TVirtualBoard board;
    TVirtualBoard::Firmware firmware;
    QTemporaryDir local;
};

// Both boards, each row once per firmware.
template <typename AddRow> void forBothBoards(AddRow addRow)
{
    // Calls addRow twice, NodeMCU first, with the firmware and its command-line name for row tags.
    for (const auto firmware : {TVirtualBoard::NodeMCU, TVirtualBoard::MicroPython})
        addRow(firmware, firmwareName(firmware));
}

// On failure the program's standard error becomes the message.
#define QVERIFY_SUCCESS(result) QVERIFY2((result).exitCode == 0, (result).err.constData())

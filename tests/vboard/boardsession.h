#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A running zarvex-vboard and the serial port it offers, opened with plain POSIX calls as a
// terminal program would.
class BoardSession
{
public:
    ~BoardSession();

    // Starts the board and opens the port it names; false (with a reason in error()) if not.
    bool start(const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    bool openPort();
    void closePort();
    // Sends SIGTERM (or another signal) and waits for the board to end.
    bool stop(int signal = 15);

    void send(const QByteArray &bytes);
    // Everything received up to and including `marker`; empty if it does not come in time.
    QByteArray readUntil(const QByteArray &marker, int timeoutMs = 10000);
    // The next `count` bytes; fewer if they do not come in time.
    QByteArray readBytes(qsizetype count, int timeoutMs = 10000);
    // Everything received within `ms`.
    QByteArray readFor(int ms);
    // Sends a line printing a fresh marker and reads up to its prompt, so whatever came
    // before (a banner, late output) is out of the way; `before` gets it.
    bool sync(QByteArray *before = nullptr);

    // Drops the NUL bytes a board with --garbage mixes in.
    bool stripNuls = false;

    QProcess process;
    QString path;
    QString error;

private:
    bool fill(int timeoutMs);

    int fd_ = -1;
    QByteArray pending_;
    int syncs_ = 0;
};

#pragma once

#include <QByteArray>
#include <QString>

// The far end of a pseudo-terminal, for tests that need exact control over the bytes a
// "board" sends and when: the link opens slavePath() as its serial port.
class TPtyPeer
{
public:
    TPtyPeer();
    ~TPtyPeer();
    TPtyPeer(const TPtyPeer &) = delete;
    TPtyPeer &operator=(const TPtyPeer &) = delete;

    bool isOpen() const { return fMaster >= 0; }
    QString slavePath() const { return fSlavePath; }

    void write(const QByteArray &bytes);
    // Everything that arrives within timeoutMs of quiet.
    QByteArray read(int timeoutMs = 200);

private:
    int fMaster = -1;
    int fSlaveKeeper = -1; // keeps the terminal alive while the link closes and reopens
    QString fSlavePath;
};

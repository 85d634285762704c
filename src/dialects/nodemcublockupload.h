#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TSerialCommunication;

// NodeMCU's fast upload. uart.on("data", n, callback, 0) hands the board's received bytes to a
// Lua function instead of the prompt: the file travels in blocks of raw bytes, any value, no
// echo. The board writes each block to the open file and acknowledges it with the sum of its
// bytes; the sender keeps a few blocks on the way, so the line never waits for an answer.
// After the last block the board gives the line back to the prompt.
class TNodeMcuBlockUpload
{
public:
    // Bytes per block: uart.on counts at most 255.
    static constexpr int blockBytes = 128;
    // Blocks sent ahead of their acknowledgement: what the board's receive buffer holds.
    static constexpr int blocksInFlight = 2;

    // The one-line program that prints rawInputAnswer() when the board's uart.on takes
    // run_input 0, and gives the line back to the prompt in any case.
    static QString probeCommand();
    static QString rawInputAnswer() { return QStringLiteral("zarvex-uart-raw"); }
    // The lines sent at the prompt before the blocks: they open the file whose name is the
    // literal temporaryLiteral, define the block writer and hand the line to it for size
    // bytes. Each stays inside the board's line buffer.
    static QStringList setupCommands(const QString &temporaryLiteral, qint64 size);
    // The globals the setup leaves, as the close command's list of names to clear.
    static QString globals() { return QStringLiteral("_zu,_zr,_zp,_zt"); }
    // How long the board waits for the next block before it gives the line back to its prompt.
    static constexpr int stalledMs = 3000;

    // progress hears the count of bytes acknowledged so far.
    TNodeMcuBlockUpload(const QByteArray &bytes, TSerialCommunication &link,
                        std::function<void(qint64)> progress);
    // What is sent at once: the first blocks.
    QByteArray firstBytes();
    // True once raw (the board's bytes since the first ones were sent) holds every block's
    // acknowledgement; sends the next block for each acknowledgement.
    bool complete(const QByteArray &raw);
    // Why the file is not as sent (a block whose sum differs, a write the board refused);
    // empty when every block arrived whole.
    QString failure() const { return fFailure; }
    // The blocks acknowledged and the blocks in all, for a report of a transfer that stopped.
    int acknowledged() const { return fAcknowledged; }
    int blockCount() const;

private:
    QByteArray nextBlock();

    QByteArray fBytes;
    TSerialCommunication &fLink;
    std::function<void(qint64)> fProgress;
    qsizetype fSent = 0;
    int fAcknowledged = 0;
    qsizetype fScanned = 0;
    QString fFailure;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One answer of the loader: a whole SLIP frame whose direction byte is 01.
struct TRomAnswer {
    quint8 command = 0;
    quint32 value = 0; // READ_REG: the register's contents
    quint8 status = 0; // 0: the command succeeded
    quint8 error = 0;  // the loader's reason when it did not

    bool succeeded() const { return status == 0; }
    bool operator==(const TRomAnswer &other) const = default;
};

// The answer held by one frame's bytes (between its two C0 delimiters, still escaped);
// nothing when they are no answer (a request, noise, a frame cut short).
std::optional<TRomAnswer> ParseAnswerFrame(const QByteArray &escapedFrame);

// Collects the loader's bytes and recognises its answers frame by frame: bytes outside a
// frame are noise, a frame may arrive in any number of chunks and a chunk may hold any number
// of frames. Each answer is reported once, in the order received.
class TRomAnswerRecogniser
{
public:
    QList<TRomAnswer> CommReceiveData(const QByteArray &bytes);
    // What waits for the rest of its frame.
    const QByteArray &buffer() const { return SerailBufferA; }

private:
    QByteArray SerailBufferA;
};

// The four eFuse registers and the MAC addresses they give.
class TMacRegisters
{
public:
    // Stores the value of the register at address; the last one derives the addresses.
    void store(quint32 address, quint32 value);

    quint32 MACReg0 = 0;
    quint32 MACReg1 = 0;
    quint32 MACReg2 = 0;
    quint32 MACReg3 = 0;
    quint8 MACFlag = 0;
    quint8 BitFlag = 0;
    quint8 MACAddr[6] = {};
    QString STAMACStr;
    QString APMACStr;

private:
    void deriveAddresses();
};

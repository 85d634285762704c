#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One answer recognised in the receive buffer.
struct TRomAnswer {
    enum Kind { Sync, FlashBegin, FlashData, ReadReg };
    Kind kind;
    std::optional<quint32> value; // READ_REG: the register's contents, when complete
};

// Collects the loader's bytes and recognises its answers. Evaluation waits for the bytes
// 00 C0 (the end of an answer whose last status byte is 0); then each known answer counts
// once, however often it appears, and the buffer starts afresh.
class TRomAnswerRecogniser
{
public:
    QList<TRomAnswer> CommReceiveData(const QByteArray &bytes);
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

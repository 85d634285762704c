#include "romanswers.h"

#include "romprotocol.h"

#include <QStringList>

QList<TRomAnswer> TRomAnswerRecogniser::CommReceiveData(const QByteArray &bytes)
{
    SerailBufferA.append(bytes);
    QList<TRomAnswer> found;
    if (SerailBufferA.isEmpty() || !SerailBufferA.contains(QByteArray::fromHex("00C0")))
        return found;
    if (SerailBufferA.contains(RomProtocol::syncAnswer()))
        found.append({TRomAnswer::Sync, std::nullopt});
    if (SerailBufferA.contains(QByteArray::fromHex("C001020200")))
        found.append({TRomAnswer::FlashBegin, std::nullopt});
    if (SerailBufferA.contains(QByteArray::fromHex("C001030200")))
        found.append({TRomAnswer::FlashData, std::nullopt});
    if (SerailBufferA.contains(QByteArray::fromHex("C0010A0200")))
        found.append({TRomAnswer::ReadReg, RegisterValue(SerailBufferA)});
    SerailBufferA.clear();
    return found;
}

void TMacRegisters::store(quint32 address, quint32 value)
{
    switch (address) {
    case 0x3FF00050:
        MACReg0 = value;
        APMACStr.clear();
        STAMACStr.clear();
        break;
    case 0x3FF00054:
        MACReg1 = value;
        MACFlag = quint8((value >> 16) & 0xFF);
        break;
    case 0x3FF00058:
        MACReg2 = value;
        BitFlag = quint8((value >> 12) & 1);
        break;
    case 0x3FF0005C:
        MACReg3 = value;
        deriveAddresses();
        break;
    default:
        break;
    }
}

void TMacRegisters::deriveAddresses()
{
    if (BitFlag == 1) {
        MACAddr[0] = quint8(MACReg3 >> 16);
        MACAddr[1] = quint8(MACReg3 >> 8);
        MACAddr[2] = quint8(MACReg3);
    } else {
        // The two vendor prefixes the chips ship with.
        const bool first = MACFlag == 0;
        MACAddr[0] = first ? 0x18 : 0xAC;
        MACAddr[1] = first ? 0xFE : 0xD0;
        MACAddr[2] = first ? 0x34 : 0x74;
    }
    MACAddr[3] = quint8(MACReg1 >> 8);
    MACAddr[4] = quint8(MACReg1);
    MACAddr[5] = quint8(MACReg0 >> 24);

    QStringList groups;
    for (const quint8 byte : MACAddr)
        groups.append(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    STAMACStr = groups.join(QLatin1Char('-'));
    // The access point's first byte is the station's plus 2, as an integer: it may need
    // three digits.
    groups[0] = QStringLiteral("%1").arg(MACAddr[0] + 2, 2, 16, QLatin1Char('0')).toUpper();
    APMACStr = groups.join(QLatin1Char('-'));
}

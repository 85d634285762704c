#include "romanswers.h"

#include "romprotocol.h"

#include <QStringList>

namespace
{

constexpr char slipEnd = char(0xC0);
constexpr quint8 answerDirection = 0x01;
// Direction, command, length (2), value (4).
constexpr qsizetype answerHeaderSize = 8;
// An answer is 10 bytes, at most 20 once escaped; longer frames are something else.
constexpr qsizetype maxAnswerFrame = 64;

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

} // namespace

std::optional<TRomAnswer> ParseAnswerFrame(const QByteArray &escapedFrame)
{
    if (escapedFrame.size() > maxAnswerFrame)
        return std::nullopt;
    const QByteArray packet = DecodeSlipEscapes(escapedFrame);
    if (packet.size() < answerHeaderSize || quint8(packet[0]) != answerDirection)
        return std::nullopt;
    // The status bytes follow the value; the frame is exactly as long as its length says.
    const qsizetype length = quint8(packet[2]) | (quint8(packet[3]) << 8);
    if (length < 2 || packet.size() != answerHeaderSize + length)
        return std::nullopt;
    TRomAnswer answer;
    answer.command = quint8(packet[1]);
    answer.value = littleEndian32(packet, 4);
    answer.status = quint8(packet[answerHeaderSize]);
    answer.error = quint8(packet[answerHeaderSize + 1]);
    return answer;
}

QList<TRomAnswer> TRomAnswerRecogniser::CommReceiveData(const QByteArray &bytes)
{
    SerailBufferA.append(bytes);
    QList<TRomAnswer> found;
    // The buffer starts with the delimiter of a frame not yet ended, or is empty; bytes
    // before a first delimiter belong to no frame that can still be read.
    qsizetype start = SerailBufferA.indexOf(slipEnd);
    if (start < 0) {
        SerailBufferA.clear();
        return found;
    }
    // A delimiter both ends a frame and may begin the next one.
    for (qsizetype end = SerailBufferA.indexOf(slipEnd, start + 1); end >= 0;
         end = SerailBufferA.indexOf(slipEnd, start + 1)) {
        if (const auto answer = ParseAnswerFrame(SerailBufferA.mid(start + 1, end - start - 1)))
            found.append(*answer);
        start = end;
    }
    SerailBufferA.remove(0, start);
    // A frame this long is no answer: its bytes are dropped up to the next delimiter, as
    // they would be once it ended.
    if (SerailBufferA.size() > 1 + maxAnswerFrame)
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

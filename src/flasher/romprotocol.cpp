/*
 * Builds the byte sequences sent to the ESP8266 ROM loader, with the helpers around them. packet()
 * lays out every command as a direction byte, the command, the payload length, a checksum field
 * and the payload, all little-endian. SYNC and READ_REG are then wrapped directly by plainFrame.
 * The FLASH_* builders return bare packets that the caller passes through EncodeFrame.
 * Image-header codes, the block checksum and the reading and rounding of user-typed offsets sit
 * alongside.
 */
#include "romprotocol.h"

#include <QList>
#include <QPair>
#include <algorithm>

namespace
{

constexpr char slipEnd = char(0xC0);
constexpr char slipEscape = char(0xDB);
constexpr char slipEscapedEnd = char(0xDC);
constexpr char slipEscapedEscape = char(0xDD);

// The checksum field of commands that carry no block.
const QByteArray fixedChecksum = QByteArray::fromHex("78013A00");
const QByteArray syncWord = QByteArray::fromHex("07071220");

// Low byte first: 0x1234 appends 34 12, and any bits above 16 are dropped.
void appendU16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void appendU32(QByteArray &out, quint32 value)
{
    appendU16(out, value & 0xFFFF);
    appendU16(out, value >> 16);
}

QByteArray packet(quint8 command, const QByteArray &checksumField, const QByteArray &payload)
{
    QByteArray out;
    out.append(char(0x00));
    out.append(char(command));
    // The length counts only the payload, not the header or the checksum field, and only its low
    // 16 bits go out.
    appendU16(out, quint32(payload.size()));
    out.append(checksumField);
    out.append(payload);
    return out;
}

QByteArray plainFrame(const QByteArray &packetBytes)
{
    // No escaping here, so this fits only packets known to hold no C0 or DB byte.
    return slipEnd + packetBytes + slipEnd;
}

// Looks up text in a table of names and codes; 0 when it is not there.
quint8 codeOf(const QString &text, const QList<QPair<const char *, quint8>> &table)
{
    for (const auto &[name, code] : table)
        if (text == QLatin1String(name))
            return code;
    // In every table used here 0 is also the first entry's code, so unknown text cannot be told
    // apart from that entry.
    return 0;
}

} // namespace

QByteArray RomProtocol::syncAnswer()
{
    return QByteArray::fromHex("C001080200070712200000C0");
}

QByteArray EncodeFrame(const QByteArray &packet)
{
    QByteArray frame;
    // Room for both delimiters and some escape pairs; if more bytes need escaping, the array just
    // grows.
    frame.reserve(packet.size() + packet.size() / 8 + 2);
    frame.append(slipEnd);
    for (const char byte : packet) {
        if (byte == slipEnd)
            frame.append(slipEscape).append(slipEscapedEnd);
        else if (byte == slipEscape)
            frame.append(slipEscape).append(slipEscapedEscape);
        else
            frame.append(byte);
    }
    frame.append(slipEnd);
    return frame;
}

QByteArray DecodeSlipEscapes(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A DB at the very end, or a DB before any byte other than DC or DD, is copied unchanged
        // rather than dropped.
        if (bytes[i] == slipEscape && i + 1 < bytes.size() &&
            (bytes[i + 1] == slipEscapedEnd || bytes[i + 1] == slipEscapedEscape)) {
            out.append(bytes[i + 1] == slipEscapedEnd ? slipEnd : slipEscape);
            ++i;
        } else {
            out.append(bytes[i]);
        }
    }
    return out;
}

quint8 FlashBlockChecksum(const QByteArray &block)
{
    // Example: the block 01 02 gives EF^01 = EE, then EE^02 = EC; an empty block gives EF.
    quint8 sum = 0xEF;
    for (const char byte : block)
        sum ^= quint8(byte);
    return sum;
}

quint8 SpiModeCode(const QString &mode)
{
    // DOUT is 0x15 in the image header, not 3.
    return codeOf(mode, {{"QIO", 0}, {"QOUT", 1}, {"DIO", 2}, {"DOUT", 0x15}});
}

quint8 FlashSizeSpeedCode(const QString &size, const QString &speed)
{
    const quint8 sizeCode = codeOf(size, {{"512kByte", 0},
                                          {"256kByte", 1},
                                          {"1MByte", 2},
                                          {"2MByte", 3},
                                          {"4MByte", 4},
                                          {"2MByte-C1", 5},
                                          {"4MByte-C1", 6}});
    const quint8 speedCode =
        codeOf(speed, {{"40MHz", 0}, {"26.7MHz", 1}, {"20MHz", 2}, {"80MHz", 0xF}});
    // Example: "4MByte" and "80MHz" give (4 << 4) | 0xF = 0x4F.
    return quint8((sizeCode << 4) | speedCode);
}

quint32 FlashEraseSize(quint32 imageSize)
{
    return (imageSize + 3) / 4 * 4;
}

QByteArray SyncFrame()
{
    return plainFrame(
        packet(RomProtocol::CommandSync, fixedChecksum, syncWord + QByteArray(32, char(0x55))));
}

QByteArray ReadRegFrame(quint32 address)
{
    // The registers read hold neither C0 nor DB in their address: no escaping needed.
    QByteArray payload;
    appendU32(payload, address);
    return plainFrame(packet(RomProtocol::CommandReadReg, syncWord, payload));
}

QByteArray FlashBeginPacket(quint32 imageSize, quint32 offset)
{
    const quint32 eraseSize = FlashEraseSize(imageSize);
    // The block count is rounded up: an image of 2049 bytes erases 2052 and needs (2052 + 1023) /
    // 1024 = 3 blocks.
    const quint32 blocks =
        (eraseSize + RomProtocol::FlashBlockSize - 1) / RomProtocol::FlashBlockSize;
    QByteArray payload;
    appendU32(payload, eraseSize);
    // Only the low 16 bits of the count are sent, in a 32-bit field.
    appendU32(payload, blocks & 0xFFFF);
    appendU32(payload, RomProtocol::FlashBlockSize);
    appendU32(payload, offset);
    return packet(RomProtocol::CommandFlashBegin, fixedChecksum, payload);
}

QByteArray FlashDataPacket(QByteArray block, quint32 sequence)
{
    // The 0xFF padding is added before the checksum, so it counts in both the sum and the length:
    // a 1021-byte last block goes out as 1024.
    block.append(QByteArray(FlashEraseSize(quint32(block.size())) - block.size(), char(0xFF)));
    QByteArray checksumField(4, char(0));
    // The checksum fills the first byte of the field; the other three stay zero.
    checksumField[0] = char(FlashBlockChecksum(block));
    QByteArray payload;
    appendU32(payload, quint32(block.size()) & 0xFFFF);
    appendU32(payload, sequence);
    appendU32(payload, 0);
    appendU32(payload, 0);
    payload.append(block);
    return packet(RomProtocol::CommandFlashData, checksumField, payload);
}

QByteArray FlashEndPacket(bool stayInLoader)
{
    QByteArray payload;
    appendU32(payload, stayInLoader ? 1 : 0);
    return packet(RomProtocol::CommandFlashEnd, fixedChecksum, payload);
}

namespace
{

bool isDigitOf(QChar c, int base)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') ||
           (base == 16 && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
}

} // namespace

std::optional<quint32> OffsetFromText(const QString &text)
{
    const bool hexadecimal =
        text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"));
    const QString digits = hexadecimal ? text.mid(2) : text;
    const int base = hexadecimal ? 16 : 10;
    // Digits only: toUInt alone would also take blanks and a sign.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [&](QChar c) { return isDigitOf(c, base); }))
        return std::nullopt;
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, base);
    // The digit check lets through text whose value exceeds 32 bits, such as "4294967296"; toUInt
    // reports that, and nothing is returned.
    if (!ok)
        return std::nullopt;
    return value;
}

quint32 NearestSectorOffset(quint32 offset)
{
    // Example with 4096-byte sectors: 6143 has below = 4096 and remainder 2047, so it stays at
    // 4096; 6144 has remainder 2048 and goes up to 8192.
    const quint32 below = offset - offset % RomProtocol::FlashSectorSize;
    // The second condition keeps the top sector from rounding past 2^32: for 0xFFFFF800, below is
    // 0xFFFFF000 and no higher multiple fits, so below is returned.
    const bool up = offset % RomProtocol::FlashSectorSize >= RomProtocol::FlashSectorSize / 2 &&
                    below <= 0xFFFFFFFFu - RomProtocol::FlashSectorSize;
    return up ? below + RomProtocol::FlashSectorSize : below;
}

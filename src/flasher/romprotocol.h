#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The ESP8266 ROM serial loader as this program speaks it: SLIP-framed packets, little-endian
// fields, four commands (SYNC, READ_REG, FLASH_BEGIN, FLASH_DATA).
namespace RomProtocol
{

constexpr quint8 CommandFlashBegin = 0x02;
constexpr quint8 CommandFlashData = 0x03;
constexpr quint8 CommandSync = 0x08;
constexpr quint8 CommandReadReg = 0x0A;

constexpr int FlashBlockSize = 1024;

// The eFuse registers that hold the MAC address, in the order they are read.
constexpr quint32 MacRegisterAddresses[] = {0x3FF00050, 0x3FF00054, 0x3FF00058, 0x3FF0005C};

// What the loader answers to SYNC, as a whole frame.
QByteArray syncAnswer();

} // namespace RomProtocol

// Packet to frame: C0 and DB escaped, a C0 before and after.
QByteArray EncodeFrame(const QByteArray &packet);
// The inverse of the escaping (DB DC to C0, DB DD to DB); other bytes stay as they are.
QByteArray DecodeSlipEscapes(const QByteArray &bytes);

// 0xEF exclusive-or every byte of the block.
quint8 FlashBlockChecksum(const QByteArray &block);
// Image byte 2 at offset 0.
quint8 SpiModeCode(const QString &mode);
// Image byte 3 at offset 0: size in the high four bits, speed in the low four.
quint8 FlashSizeSpeedCode(const QString &size, const QString &speed);

// The image size rounded up to a multiple of 4.
quint32 FlashEraseSize(quint32 imageSize);

// Frames as they go on the wire.
QByteArray SyncFrame();
QByteArray ReadRegFrame(quint32 address);
// Packets before escaping.
QByteArray FlashBeginPacket(quint32 imageSize, quint32 offset);
// block: the image bytes of one block; it is filled with 0xFF to a multiple of 4 here.
QByteArray FlashDataPacket(QByteArray block, quint32 sequence);

// The flash offset typed by the user: "0x" (any case) removed, one trailing "H" removed, the
// rest read as hexadecimal; any other character gives 0. Nothing for an empty text.
std::optional<quint32> OffsetFromText(const QString &text);
// Whether text is an offset of one to eight hexadecimal digits by the rule above; the job
// refuses any other, rather than write at 0.
bool IsHexOffsetText(const QString &text);

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The ESP8266 ROM serial loader as this program speaks it: SLIP-framed packets, little-endian
// fields, five commands (SYNC, READ_REG, FLASH_BEGIN, FLASH_DATA, FLASH_END).
namespace RomProtocol
{

constexpr quint8 CommandFlashBegin = 0x02;
constexpr quint8 CommandFlashData = 0x03;
constexpr quint8 CommandFlashEnd = 0x04;
constexpr quint8 CommandSync = 0x08;
constexpr quint8 CommandReadReg = 0x0A;

constexpr int FlashBlockSize = 1024;
// The unit the loader erases before it writes: an offset inside one wipes its bytes before.
constexpr quint32 FlashSectorSize = 4096;
// The first byte of an ESP8266 firmware image, whose header holds the flash mode and size.
constexpr char ImageMagic = char(0xE9);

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

// FLASH_END: the write is over; with stayInLoader the chip keeps running its loader rather
// than the new firmware (the board is then reset by its user).
QByteArray FlashEndPacket(bool stayInLoader);

// The flash offset typed by the user, read as C reads a number: "0x" or "0X" and hexadecimal
// digits, else decimal digits. Nothing for any other text or a value beyond 32 bits.
std::optional<quint32> OffsetFromText(const QString &text);
// The multiple of FlashSectorSize nearest to offset (the higher one at the middle).
quint32 NearestSectorOffset(quint32 offset);

/*
 * Computes file digests on the computer and builds board programs that print the same digest, so
 * the two compare as plain strings. TBoardDigest::boardDigest asks the dialect for the digest kind
 * and sends that kind's commands hidden, with the watchdog raised. It stops at the first timeout
 * or board error, restores the link's watchdog and hidden setting, and parses the last answer.
 * mismatch then computes fileDigest of the sent bytes with the kind the board used and compares
 * the two strings.
 */
#include "boarddigest.h"

#include "boardanswer.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"
#include "myesplanguage.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <array>

namespace
{

const std::array<quint32, 256> &crcTable()
{
    // Built once, on the first call. Each entry is its byte index run through eight shift-and-xor
    // steps with the reflected polynomial.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    return table;
}

QString sizeAndCrc(qint64 size, quint32 crc)
{
    // The CRC is padded to 8 lower-case hex digits, so that size 120 with CRC 0x0A1B2C3D gives
    // "120 0a1b2c3d". digestFromAnswer rebuilds exactly this form.
    return QStringLiteral("%1 %2").arg(size).arg(crc, 8, 16, QLatin1Char('0'));
}

// A board takes some seconds over a large file in Lua: the wait allows for it.
constexpr int digestWaitPolls = 6000;
// boardDigest raises the link's watchdog to at least this many milliseconds and sets the old value
// back afterwards.
constexpr int digestWatchdogMs = 60000;

} // namespace

quint32 crc32(const QByteArray &bytes)
{
    // The register starts as all ones, takes one table step per byte, and is complemented at the
    // end, so empty input gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = (c >> 8) ^ crcTable()[(c ^ static_cast<quint8>(byte)) & 0xFFu];
    return ~c;
}

QString fileDigest(TDigestKind kind, const QByteArray &bytes)
{
    if (kind == TDigestKind::Sha256)
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // Every kind other than Sha256 falls through to size and CRC-32.
    return sizeAndCrc(bytes.size(), crc32(bytes));
}

QString digestKindName(TDigestKind kind)
{
    return kind == TDigestKind::Sha256 ? QStringLiteral("SHA-256")
                                       : QStringLiteral("size and CRC-32");
}

QStringList luaCryptoDigestCommands(const QString &nameLiteral)
{
    return {QStringLiteral("_zf=") + nameLiteral,
            QStringLiteral("print((crypto.fhash(\"sha256\",_zf):gsub(\".\",function(c) return "
                           "string.format(\"%02x\",c:byte()) end))) _zf=nil")};
}

// The board prints size, high half and low half. When the file cannot be opened, the board prints
// "no such file". That line has three words too, but its first word is not a number, so
// digestFromAnswer rejects it.
QStringList luaCrcDigestCommands(const QString &nameLiteral)
{
    // NodeMCU's Lua 5.1 has no bitwise operators, and an integer build's numbers are 32-bit
    // signed: the bit module does the work, and the CRC goes out as two 16-bit halves.
    return {
        QStringLiteral("_zf=") + nameLiteral,
        QStringLiteral("_zb=bit _zp=_zb.bor(_zb.lshift(0xEDB8,16),0x8320) _zt={} for i=0,255 do "
                       "local c=i for _=1,8 do c=_zb.band(c,1)==1 and "
                       "_zb.bxor(_zb.rshift(c,1),_zp) or _zb.rshift(c,1) end _zt[i]=c end"),
        QStringLiteral("_zc=function(s,c) for i=1,#s do "
                       "c=_zb.bxor(_zb.rshift(c,8),_zt[_zb.band(_zb.bxor(c,s:byte(i)),255)]) end "
                       "tmr.wdclr() return c end"),
        QStringLiteral("_zn=-1 if file.open(_zf,\"r\") then _zk,_zn=_zb.bnot(0),0 repeat local "
                       "s=file.read(256) if s then _zn=_zn+#s _zk=_zc(s,_zk) end until not s "
                       "file.close() _zk=_zb.bnot(_zk) end"),
        QStringLiteral("if _zn<0 then print(\"no such file\") else print(_zn..\" \".."
                       "_zb.rshift(_zk,16)..\" \".._zb.band(_zk,65535)) end "
                       "_zf,_zb,_zp,_zt,_zc,_zn,_zk=nil")};
}

QStringList pythonDigestCommands(const QString &nameLiteral)
{
    // Read in pieces: the board's heap holds a few KB, not a whole file.
    return {QStringLiteral("import hashlib,binascii\n"
                           "_h=hashlib.sha256()\n"
                           "with open(%1,'rb') as _f:\n"
                           " while True:\n"
                           "  _b=_f.read(512)\n"
                           "  if not _b:break\n"
                           "  _h.update(_b)\n"
                           "print(binascii.hexlify(_h.digest()).decode())\n"
                           "del _h,_f,_b")
                .arg(nameLiteral)};
}

QString digestFromAnswer(TDigestKind kind, const QString &answer)
{
    // Trimming first drops the trailing line break, so the last section is the printed digest
    // line.
    const QString line = answer.trimmed().section(QStringLiteral("\r\n"), -1).trimmed();
    if (kind == TDigestKind::Sha256) {
        static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
        // Upper-case hex is accepted and lowered to match fileDigest.
        return hex.match(line).hasMatch() ? line.toLower() : QString();
    }
    // Example: "120 2587 11325" gives size 120, high 0x0A1B and low 0x2C3D. These join to
    // 0x0A1B2C3D, giving "120 0a1b2c3d".
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QString();
    bool sized = false;
    bool highRead = false;
    bool lowRead = false;
    const qint64 size = parts.at(0).toLongLong(&sized);
    const uint high = parts.at(1).toUInt(&highRead);
    const uint low = parts.at(2).toUInt(&lowRead);
    // Halves above 0xFFFF are refused, so the shift-and-or cannot mix their bits.
    if (!sized || !highRead || !lowRead || size < 0 || high > 0xFFFF || low > 0xFFFF)
        return QString();
    return sizeAndCrc(size, (high << 16) | low);
}

std::optional<QString> TBoardDigest::boardDigest(const QString &fn, TDigestKind &kind)
{
    fLastError.clear();
    // The guard lives for the whole exchange. When it tests false, nothing is sent.
    const TMyESPLanguage::TBoardOperation operation(fDialect);
    if (!operation) {
        fLastError = TMyESPLanguage::unreachableMessage();
        return std::nullopt;
    }
    TSerialCommunication &link = fDialect.fHost.link();
    // The exchanges are hidden; the caller's own setting (an upload's) holds again afterwards.
    const bool hidden = link.hiddenConversation;
    // The kind is fixed before sending, and mismatch uses the same kind to digest the local bytes.
    kind = fDialect.digestKind();
    const int watchdog = link.watchdogInterval();
    // qMax keeps a longer watchdog the caller already set.
    link.setWatchdogInterval(qMax(watchdog, digestWatchdogMs));
    bool answered = true;
    for (const QString &command : fDialect.digestCommands(fn, kind)) {
        answered = fDialect.hiddenSend(command, fDialect.prompt, digestWaitPolls);
        if (!answered)
            break;
        // Each answer is checked, so a board error stops the commands that follow.
        fLastError = boardErrorMessage(fDialect.lastAnswer());
        if (!fLastError.isEmpty())
            break;
    }
    link.setWatchdogInterval(watchdog);
    link.hiddenConversation = hidden;
    if (!answered) {
        fLastError = QStringLiteral("the board did not answer in time");
        return std::nullopt;
    }
    if (!fLastError.isEmpty())
        return std::nullopt;
    // Only the last command prints the digest, so only the last answer is parsed.
    const QString digest = digestFromAnswer(kind, fDialect.lastAnswer());
    if (digest.isEmpty()) {
        fLastError = QStringLiteral("the board gave no %1 but \"%2\"")
                         .arg(digestKindName(kind), fDialect.lastAnswer().trimmed());
        return std::nullopt;
    }
    return digest;
}

QString TBoardDigest::mismatch(const QString &fn, const QByteArray &bytes)
{
    // boardDigest overwrites this kind with the one the board used.
    TDigestKind kind = TDigestKind::Sha256;
    const std::optional<QString> stored = boardDigest(fn, kind);
    if (!stored)
        return QStringLiteral("the stored file cannot be checked: ") + fLastError;
    const QString sent = fileDigest(kind, bytes);
    if (*stored == sent)
        return QString();
    return QStringLiteral("the board's copy differs from the file sent (%1 %2 on the board, %3 "
                          "sent)")
        .arg(digestKindName(kind), *stored, sent);
}

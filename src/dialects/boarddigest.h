#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class TMyESPLanguage;

// How a board tells what a file holds: SHA-256 where the firmware offers it, else the size
// and a CRC-32 that a few lines of board code compute.
enum class TDigestKind { Sha256, SizeCrc32 };

// A file's digest as text, the same whether the computer or the board computed it: SHA-256 as
// 64 lower-case hexadecimal digits, or the size and the CRC-32 as 8 of them ("120 0a1b2c3d").
QString fileDigest(TDigestKind kind, const QByteArray &bytes);
// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320).
quint32 crc32(const QByteArray &bytes);
QString digestKindName(TDigestKind kind);

// The board programs that print the digest of the file whose name is the literal nameLiteral
// on their last line, sent one by one (each fits NodeMCU's line buffer).
QStringList luaCryptoDigestCommands(const QString &nameLiteral);
QStringList luaCrcDigestCommands(const QString &nameLiteral);
QStringList pythonDigestCommands(const QString &nameLiteral);
// The digest in what such a program printed, in fileDigest's form; empty when the answer
// holds none.
QString digestFromAnswer(TDigestKind kind, const QString &answer);

// Compares board files with the bytes they should hold, through the dialect's link.
class TBoardDigest
{
public:
    explicit TBoardDigest(TMyESPLanguage &dialect) : fDialect(dialect) {}

    // The board's digest of its file fn (kind set to how it was computed); nullopt, with the
    // reason in lastError(), when the board gives none.
    std::optional<QString> boardDigest(const QString &fn, TDigestKind &kind);
    // Empty when board file fn holds exactly bytes; else why not.
    QString mismatch(const QString &fn, const QByteArray &bytes);
    QString lastError() const { return fLastError; }

private:
    TMyESPLanguage &fDialect;
    QString fLastError;
};

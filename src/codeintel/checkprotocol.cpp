/*
 * Encodes the requests and messages exchanged with a check worker, and splits the pipe's byte
 * stream back into them. Each payload is a QDataStream record, and frame puts its length in front
 * of it. TCheckFrameReader collects bytes until a whole frame has arrived. A request starts with a
 * fixed mark that decode checks, and a message starts with its kind, which decides the fields that
 * follow.
 */
#include "checkprotocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace
{

constexpr quint32 requestMark = 0x5a434b31; // "ZCK1"

// A text over maxMessageText characters keeps its first 2000 and gets an ellipsis. This keeps a
// Problem's three texts far below maxMessageFrame.
QString cut(const QString &text)
{
    return text.size() <= CheckProtocol::maxMessageText
               ? text
               : text.left(CheckProtocol::maxMessageText) + QStringLiteral("…");
}

} // namespace

QString withCrLfLineEnds(QStringView text)
{
    QString result;
    // Room is reserved for one extra character in every eight, for the CRs that get added.
    result.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        result.append(text.mid(start, i - start));
        result.append(u"\r\n");
        // A CR followed by LF, or an LF followed by CR, is one line end; CR CR or LF LF is two.
        // Example: "a\r\n\nb" becomes "a\r\n\r\nb".
        if (i + 1 < text.size() && (text.at(i + 1) == u'\n' || text.at(i + 1) == u'\r') &&
            text.at(i + 1) != c)
            ++i;
        start = i + 1;
    }
    result.append(text.mid(start));
    return result;
}

QByteArray CheckProtocol::frame(const QByteArray &payload)
{
    QByteArray bytes(4, '\0');
    // The 4-byte big-endian length counts only the payload, not itself.
    qToBigEndian(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

QByteArray CheckProtocol::encode(const TCheckRequest &request)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << requestMark << request.language << request.fileName << request.environment.toUtf8()
        << request.text.toUtf8() << qint32(request.timeLimit);
    return payload;
}

bool CheckProtocol::decode(const QByteArray &payload, TCheckRequest &request)
{
    QDataStream in(payload);
    quint32 mark = 0;
    QByteArray environment;
    QByteArray text;
    qint32 timeLimit = 0;
    in >> mark >> request.language >> request.fileName >> environment >> text >> timeLimit;
    // A truncated or malformed payload leaves the stream status not Ok, so decode returns false.
    // On false, request.language and fileName may already hold values that were read.
    if (in.status() != QDataStream::Ok || mark != requestMark)
        return false;
    request.environment = QString::fromUtf8(environment);
    request.text = QString::fromUtf8(text);
    request.timeLimit = timeLimit;
    return true;
}

QByteArray CheckProtocol::encode(const TCheckMessage &message)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << quint8(message.kind);
    switch (message.kind) {
    case TCheckMessage::LineReached:
        out << qint32(message.line);
        break;
    case TCheckMessage::Problem:
        out << qint32(message.problem.lineNumber) << qint32(message.problem.offset)
            << cut(message.problem.word) << cut(message.problem.hint) << cut(message.problem.error);
        break;
    case TCheckMessage::Notice:
        out << cut(message.notice);
        break;
    case TCheckMessage::Done:
        break;
    }
    return payload;
}

bool CheckProtocol::decode(const QByteArray &payload, TCheckMessage &message)
{
    QDataStream in(payload);
    quint8 kind = 0;
    in >> kind;
    // The message is reset first, so any field that this kind does not carry stays at its default.
    message = TCheckMessage();
    qint32 line = 0;
    qint32 offset = 0;
    switch (kind) {
    case TCheckMessage::LineReached:
        in >> line;
        message.line = line;
        break;
    case TCheckMessage::Problem:
        in >> line >> offset >> message.problem.word >> message.problem.hint >>
            message.problem.error;
        message.problem.lineNumber = line;
        message.problem.offset = offset;
        break;
    case TCheckMessage::Notice:
        in >> message.notice;
        break;
    case TCheckMessage::Done:
        break;
    // An unknown kind is refused before it is cast into Kind.
    default:
        return false;
    }
    message.kind = TCheckMessage::Kind(kind);
    return in.status() == QDataStream::Ok;
}

// A frame needs 4 bytes of length first; with 10 bytes buffered and a length of 20, next returns
// false and waits. A length over fMaxFrame sets fBroken, and every later call fails until clear,
// since the stream can no longer be framed.
bool TCheckFrameReader::next(QByteArray &payload)
{
    if (fBroken || fBuffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(fBuffer.constData());
    if (qint64(length) > fMaxFrame) {
        fBroken = true;
        return false;
    }
    if (fBuffer.size() < 4 + qsizetype(length))
        return false;
    payload = fBuffer.mid(4, length);
    fBuffer.remove(0, 4 + qsizetype(length));
    return true;
}

void TCheckFrameReader::clear()
{
    fBuffer.clear();
    fBroken = false;
}

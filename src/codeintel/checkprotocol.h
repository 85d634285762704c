#pragma once

#include "codeintel/interpreter.h"

#include <QByteArray>
#include <QString>

// How long and how large a check may grow before its worker is stopped.
struct TCheckLimits {
    static constexpr int defaultTimeLimit = 3000;                     // milliseconds
    static constexpr qint64 defaultMemoryLimit = 512LL * 1024 * 1024; // address space, bytes
    int timeLimit = defaultTimeLimit;
    qint64 memoryLimit = defaultMemoryLimit;
};

// The text with every line end (CR LF, LF CR, LF or CR) written as CR LF, as the checkers count
// lines; in one pass, whatever the text's size.
QString withCrLfLineEnds(QStringView text);

// What the program asks a check worker: one text to check.
struct TCheckRequest {
    QString language;    // "lua" or "python"
    QString fileName;    // the checked file's full path (empty for a new text)
    QString environment; // Lua: the script that stubs the firmware's objects
    QString text;        // lines joined by CR LF, as the editor hands them
    int timeLimit = TCheckLimits::defaultTimeLimit;
};

// What a worker tells while it checks, in the order it finds it.
struct TCheckMessage {
    enum Kind : quint8 { LineReached = 1, Problem, Notice, Done };
    Kind kind = Done;
    int line = 0;           // LineReached
    TProblemRecord problem; // Problem
    QString notice;         // Notice
};

// The pipe between the program and a worker carries frames: a 32-bit length, big-endian,
// then that many bytes.
namespace CheckProtocol
{
// A frame larger than this from a worker is a broken worker.
constexpr qint64 maxMessageFrame = 1024 * 1024;
// Texts in messages are cut to this many characters: a script may raise a 30 MB message.
constexpr qsizetype maxMessageText = 2000;

QByteArray frame(const QByteArray &payload);
QByteArray encode(const TCheckRequest &request);
bool decode(const QByteArray &payload, TCheckRequest &request);
QByteArray encode(const TCheckMessage &message);
bool decode(const QByteArray &payload, TCheckMessage &message);
} // namespace CheckProtocol

// Collects a stream's bytes and hands out its whole frames.
class TCheckFrameReader
{
public:
    explicit TCheckFrameReader(qint64 maxFrame) : fMaxFrame(maxFrame) {}
    void append(const QByteArray &bytes) { fBuffer.append(bytes); }
    // The next whole frame's payload; false when none is complete yet or the stream is
    // broken (a frame over the limit).
    bool next(QByteArray &payload);
    bool broken() const { return fBroken; }
    void clear();

private:
    QByteArray fBuffer;
    qint64 fMaxFrame;
    bool fBroken = false;
};

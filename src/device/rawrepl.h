#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class IOutputLog;
class TSerialCommunication;

// MicroPython's raw prompt, where a program is sent without echo and its answer comes framed:
// "OK", what the program printed, 0x04, its error text, 0x04, then the raw prompt ">". A board
// running a program is interrupted first (Ctrl-C), so a board busy in its main.py is reached
// as well as a quiet one.
class TRawRepl
{
public:
    TRawRepl(TSerialCommunication &link, IOutputLog &log);

    // Interrupts what runs and moves to the raw prompt, trying for up to timeoutMs. Logs which
    // program was interrupted. False when no raw prompt answered.
    bool enter(int timeoutMs = 5000);
    // Back to the normal prompt ">>>".
    void leave();
    // The log line of what the last enter() interrupted; empty when nothing was running.
    QString lastInterrupted() const { return fInterrupted; }

    // Runs program; output and error are what it printed and its error text (empty when it
    // ended well). False when the board gave no complete answer within wait polls. Where the
    // firmware offers it, the program goes in raw-paste mode: the board asks for each window of
    // bytes, so that no byte of a long program overruns its buffer.
    bool run(const QString &program, int wait, QString &output, QString &error);
    // What a running program has printed so far (its raw bytes), for a program that the
    // sender answers while it runs.
    using OutputReader = std::function<void(const QByteArray &output)>;
    // As run, in raw-paste mode only (false where the board refuses it): reader sees the
    // output as it grows.
    bool runAnswered(const QString &program, int wait, const OutputReader &reader, QString &output,
                     QString &error);
    // What the last program run in raw-paste mode printed, the bytes as they came (NUL bytes
    // and all); empty after a program sent otherwise.
    QByteArray lastRawOutput() const { return fRawOutput; }
    // Whether the board offered raw-paste mode when it was last asked (false before).
    bool pasting() const { return fPaste == Paste::Offered; }
    // The next program asks for raw-paste mode again (another board may be on the line).
    void forgetPaste() { fPaste = Paste::Unknown; }

    // The raw prompt's greeting.
    static QString banner() { return QStringLiteral("raw REPL; CTRL-B to exit\r\n>"); }
    // The log line for a program found running, from the board's answer to the interrupt;
    // empty when nothing was running.
    static QString interruptedProgram(const QString &answer);

private:
    enum class Paste { Unknown, Offered, Refused };
    enum class Outcome { Done, Failed, Refused };
    // Asks for raw-paste mode and sends program through it; Refused when the firmware has
    // none (the raw prompt is then as it was).
    Outcome paste(const QByteArray &program, int wait, const OutputReader &reader, QString &output,
                  QString &error);
    bool classic(const QByteArray &program, int wait, QString &output, QString &error);

    TSerialCommunication &fLink;
    IOutputLog &fLog;
    bool fActive = false;
    Paste fPaste = Paste::Unknown;
    quint16 fWindow = 0;
    QString fInterrupted;
    QByteArray fRawOutput;
};

// The raw prompt's answer to one program, read as it grows: each call looks only at the text
// not seen before.
class TRawReplAnswer
{
public:
    // True once lines holds the whole answer.
    bool complete(const QString &lines);
    QString output() const { return fOutput; }
    QString error() const { return fError; }

private:
    qsizetype fScanned = 0;
    qsizetype fStart = -1;  // after "OK"
    qsizetype fFirst = -1;  // the 0x04 after the output
    qsizetype fSecond = -1; // the 0x04 after the error text
    QString fOutput;
    QString fError;
};

// One program sent in raw-paste mode, read from the board's raw bytes as they grow: a window of
// bytes for each 0x01 the board sends, 0x04 at the end; the board's 0x04 acknowledges it, then
// come the output, 0x04, the error text, 0x04 and the raw prompt ">".
class TRawPasteTransfer
{
public:
    // The board's raw bytes start with answerBytes of its answer to the request, which the
    // transfer skips.
    TRawPasteTransfer(const QByteArray &program, quint16 window, TSerialCommunication &link,
                      qsizetype answerBytes = 0);
    // reader sees the program's output as it grows.
    void setOutputReader(const TRawRepl::OutputReader &reader) { fReader = reader; }
    // What is sent at once: the first window (and the end, when the program fits).
    QByteArray firstBytes();
    // True once raw holds the whole answer; sends the next window for each 0x01 in raw.
    bool complete(const QByteArray &raw);
    QString output() const { return fOutput; }
    QByteArray rawOutput() const { return fRawOutput; }
    QString error() const { return fError; }

private:
    enum class Stage { Sending, Output, Error, Prompt };
    QByteArray nextWindow();

    QByteArray fProgram;
    quint16 fWindow;
    TSerialCommunication &fLink;
    qsizetype fSent = 0;
    bool fEndSent = false;
    Stage fStage = Stage::Sending;
    qsizetype fScanned;
    qsizetype fOutputStart = 0;
    qsizetype fOutputEnd = 0;
    qsizetype fErrorEnd = 0;
    QString fOutput;
    QByteArray fRawOutput;
    QString fError;
    TRawRepl::OutputReader fReader;
};

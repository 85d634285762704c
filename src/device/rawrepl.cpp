#include "rawrepl.h"

#include "outputlog.h"
#include "serialcommunication.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <optional>

namespace
{

const QChar endOfText(0x04);

} // namespace

TRawRepl::TRawRepl(TSerialCommunication &link, IOutputLog &log) : fLink(link), fLog(log) {}

bool TRawRepl::enter(int timeoutMs)
{
    QString heard;
    QElapsedTimer clock;
    clock.start();
    // Two interrupts with a short gap: the second reaches a program that was between
    // statements when the first one came. Ctrl-A at the prompt then opens the raw prompt; a
    // board already there greets again. Repeated while a program keeps running.
    bool reached = false;
    while (!reached && clock.elapsed() < timeoutMs && fLink.connected()) {
        fLink.SendBytesUntil(
            QByteArrayLiteral("\x03"), [](const QString &) { return false; }, 5);
        heard += fLink.Lines();
        reached = fLink.SendBytesUntil(
            QByteArrayLiteral("\x03\x01"),
            [](const QString &lines) { return lines.contains(banner()); }, 50);
        heard += fLink.Lines();
    }
    fInterrupted = interruptedProgram(heard);
    if (!fInterrupted.isEmpty())
        fLog.addToComWindow(fInterrupted);
    fActive = reached;
    return reached;
}

void TRawRepl::leave()
{
    if (!fActive)
        return;
    fActive = false;
    fLink.SendBytesUntil(
        QByteArrayLiteral("\x02"),
        [](const QString &lines) { return lines.contains(QStringLiteral(">>> ")); }, 100);
}

bool TRawRepl::run(const QString &program, int wait, QString &output, QString &error)
{
    output.clear();
    error.clear();
    fRawOutput.clear();
    if (!fActive)
        return false;
    // Ctrl-D on an empty raw line restarts the interpreter: an empty program is sent as one
    // that does nothing.
    const QByteArray bytes =
        program.trimmed().isEmpty() ? QByteArrayLiteral("pass") : program.toUtf8();
    if (fPaste != Paste::Refused) {
        const Outcome outcome = paste(bytes, wait, {}, output, error);
        if (outcome != Outcome::Refused)
            return outcome == Outcome::Done;
    }
    return classic(bytes, wait, output, error);
}

bool TRawRepl::runAnswered(const QString &program, int wait, const OutputReader &reader,
                           QString &output, QString &error)
{
    output.clear();
    error.clear();
    fRawOutput.clear();
    if (!fActive || fPaste == Paste::Refused)
        return false;
    return paste(program.toUtf8(), wait, reader, output, error) == Outcome::Done;
}

bool TRawRepl::classic(const QByteArray &program, int wait, QString &output, QString &error)
{
    TRawReplAnswer answer;
    if (!fLink.SendBytesUntil(
            program + '\x04', [&answer](const QString &lines) { return answer.complete(lines); },
            wait)) {
        // What the board does now is unknown: the next operation interrupts it again.
        fActive = false;
        return false;
    }
    output = answer.output();
    error = answer.error();
    return true;
}

TRawRepl::Outcome TRawRepl::paste(const QByteArray &program, int wait, const OutputReader &reader,
                                  QString &output, QString &error)
{
    // "R\x01" and the window as two bytes, little-endian: offered; "R\x00": known but not
    // offered. A firmware that does not know the request takes its Ctrl-A as one to enter the
    // raw prompt again and greets. The request and the program share one exchange, so that a
    // flow-control byte the board sends right after its answer is not lost between two.
    const QByteArray greeting = banner().toLatin1();
    constexpr qsizetype answerBytes = 4;
    std::optional<TRawPasteTransfer> transfer;
    bool refused = false;
    const bool done = fLink.SendBytesUntilRaw(
        QByteArrayLiteral("\x05"
                          "A\x01"),
        [&](const QByteArray &raw) {
            if (!transfer) {
                if (raw.startsWith(QByteArrayLiteral("R\x00")) || raw.contains(greeting)) {
                    refused = true;
                    return true;
                }
                if (!raw.startsWith(QByteArrayLiteral("R\x01")) || raw.size() < answerBytes)
                    return false;
                fWindow = quint16(quint8(raw.at(2)) | (quint8(raw.at(3)) << 8));
                if (fWindow == 0)
                    return true;
                transfer.emplace(program, fWindow, fLink, answerBytes);
                transfer->setOutputReader(reader);
                fLink.Write(transfer->firstBytes());
            }
            return transfer->complete(raw);
        },
        // Long enough for the watchdog to tell a silent board.
        qMax(wait, 200));
    if (refused) {
        fPaste = Paste::Refused;
        return Outcome::Refused;
    }
    if (!done || !transfer) {
        fActive = false;
        return Outcome::Failed;
    }
    fPaste = Paste::Offered;
    fRawOutput = transfer->rawOutput();
    output = transfer->output();
    error = transfer->error();
    return Outcome::Done;
}

QString TRawRepl::interruptedProgram(const QString &answer)
{
    const qsizetype interrupt = answer.lastIndexOf(QStringLiteral("KeyboardInterrupt"));
    if (interrupt < 0)
        return QString();
    // The traceback's first "File" line names the program; later ones the modules it called.
    const QStringView traceback = QStringView(answer).first(interrupt);
    const qsizetype start = traceback.lastIndexOf(QStringLiteral("Traceback"));
    static const QRegularExpression file(QStringLiteral("File \"([^\"\\r\\n]+)\", line"));
    const QRegularExpressionMatch match =
        file.match(traceback.mid(qMax<qsizetype>(0, start)).toString());
    const QString name = match.captured(1);
    if (name.isEmpty() || name.startsWith(QLatin1Char('<')))
        return QStringLiteral("A program was running: interrupted");
    return name + QStringLiteral(" was running: interrupted");
}

bool TRawReplAnswer::complete(const QString &lines)
{
    // The newest text may complete a marker begun at the end of the last look.
    qsizetype at = qMax<qsizetype>(0, fScanned - 2);
    fScanned = lines.size();
    if (fStart < 0) {
        const qsizetype ok = lines.indexOf(QStringLiteral("OK"), at);
        if (ok < 0)
            return false;
        fStart = ok + 2;
        at = fStart;
    }
    if (fFirst < 0) {
        fFirst = lines.indexOf(endOfText, qMax(at, fStart));
        if (fFirst < 0)
            return false;
        at = fFirst + 1;
    }
    if (fSecond < 0) {
        fSecond = lines.indexOf(endOfText, qMax(at, fFirst + 1));
        if (fSecond < 0)
            return false;
    }
    if (lines.size() <= fSecond + 1 || lines.at(fSecond + 1) != QLatin1Char('>'))
        return false;
    fOutput = lines.mid(fStart, fFirst - fStart);
    fError = lines.mid(fFirst + 1, fSecond - fFirst - 1);
    return true;
}

namespace
{

// Board text as the link keeps it: UTF-8, without NUL bytes, every line end CR LF.
QString boardText(QByteArray bytes)
{
    bytes.replace('\0', QByteArray());
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

TRawPasteTransfer::TRawPasteTransfer(const QByteArray &program, quint16 window,
                                     TSerialCommunication &link, qsizetype answerBytes)
    : fProgram(program), fWindow(window), fLink(link), fScanned(answerBytes)
{
}

QByteArray TRawPasteTransfer::firstBytes()
{
    return nextWindow();
}

QByteArray TRawPasteTransfer::nextWindow()
{
    QByteArray bytes = fProgram.mid(fSent, fWindow);
    fSent += bytes.size();
    if (fSent >= fProgram.size() && !fEndSent) {
        bytes += '\x04';
        fEndSent = true;
    }
    return bytes;
}

bool TRawPasteTransfer::complete(const QByteArray &raw)
{
    for (; fScanned < raw.size(); ++fScanned) {
        const char byte = raw.at(fScanned);
        switch (fStage) {
        case Stage::Sending:
            if (byte == '\x01') {
                // The board has room for another window.
                if (!fEndSent)
                    fLink.Write(nextWindow());
            } else if (byte == '\x04') {
                // The board ends the transfer (the program is complete to it, or it failed):
                // it acknowledges the end, and the answer follows.
                if (!fEndSent) {
                    fLink.Write(QByteArrayLiteral("\x04"));
                    fEndSent = true;
                }
                fStage = Stage::Output;
                fOutputStart = fScanned + 1;
            }
            break;
        case Stage::Output:
            if (byte == '\x04') {
                fOutputEnd = fScanned;
                fStage = Stage::Error;
            }
            break;
        case Stage::Error:
            if (byte == '\x04') {
                fErrorEnd = fScanned;
                fStage = Stage::Prompt;
            }
            break;
        case Stage::Prompt:
            if (byte == '>') {
                fRawOutput = raw.mid(fOutputStart, fOutputEnd - fOutputStart);
                fOutput = boardText(fRawOutput);
                fError = boardText(raw.mid(fOutputEnd + 1, fErrorEnd - fOutputEnd - 1));
                ++fScanned;
                return true;
            }
            break;
        }
    }
    if (fStage == Stage::Output && fReader && fScanned > fOutputStart)
        fReader(raw.mid(fOutputStart, fScanned - fOutputStart));
    return false;
}

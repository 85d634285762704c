/*
 * Runs the flash command. It parses the command's own options into TFlashSettings, picks the
 * serial port, then drives a TFlashJob inside a local event loop. TFlashAnswerer answers the job's
 * messages and TCliFlashView sends its log, status and progress to standard error; closeJob ends
 * the loop. The job's last code then decides between success, a silent ROM loader and a failure
 * whose exit code exitCodeOf derives.
 */
#include "cliflash.h"

#include "clifailure.h"
#include "clioutput.h"
#include "device/serialports.h"
#include "flasher/flashjob.h"
#include "flasher/romprotocol.h"
#include "platform/messages.h"

#include <QCommandLineParser>
#include <QEventLoop>

namespace
{

[[noreturn]] void usageError(const QString &message)
{
    throw TCliFailure{ExitCode::Usage, message};
}

// An explicit --port wins. Otherwise a port is taken only when exactly one exists, so none or
// several both fail with PortProblem, and the several are listed.
QString chosenPort(const TCliOptions &options)
{
    if (!options.port.isEmpty())
        return options.port;
    const QStringList ports = listSerialPorts();
    if (ports.size() == 1)
        return ports.first();
    throw TCliFailure{ExitCode::PortProblem,
                      ports.isEmpty()
                          ? QStringLiteral("no serial port found; name one with --port")
                          : QStringLiteral("several serial ports (%1); choose one with --port")
                                .arg(ports.join(QStringLiteral(", ")))};
}

// An unset option keeps current. A set one must equal an entry of allowed exactly, case included,
// so "qio" is refused for spi-mode.
QString choice(const QCommandLineParser &parser, const QString &option, const QString &current,
               const QStringList &allowed)
{
    if (!parser.isSet(option))
        return current;
    const QString value = parser.value(option);
    if (!allowed.contains(value))
        usageError(QStringLiteral("--%1 is one of %2, not \"%3\"")
                       .arg(option, allowed.join(QStringLiteral(", ")), value));
    return value;
}

TFlashSettings parseFlashArguments(const TCliOptions &options)
{
    QCommandLineParser parser;
    const QStringList valueOptions{"offset", "baud", "flash-size", "flash-speed", "spi-mode"};
    for (const QString &name : valueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("VALUE")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    // QCommandLineParser takes the first element as the program name and skips it, hence the
    // leading "flash".
    if (!parser.parse(QStringList{QStringLiteral("flash")} + options.arguments))
        usageError(parser.errorText());
    if (parser.positionalArguments().size() != 1)
        usageError(QStringLiteral("flash takes one image file"));

    TFlashSettings settings;
    settings.path = parser.positionalArguments().first();
    if (parser.isSet(QStringLiteral("offset")))
        settings.offset = parser.value(QStringLiteral("offset"));
    settings.anyOffset = parser.isSet(QStringLiteral("force"));
    quint32 offset = 0;
    // The --force hint is added only when OffsetFromText accepts the offset text. A refusal for
    // text it does not accept is shown alone.
    if (const QString refusal = OffsetRefusal(settings, offset); !refusal.isEmpty())
        usageError(OffsetFromText(settings.offset)
                       ? refusal + QStringLiteral(" --force writes there all the same.")
                       : refusal);
    if (parser.isSet(QStringLiteral("baud"))) {
        bool ok = false;
        const int baud = parser.value(QStringLiteral("baud")).toInt(&ok);
        // toInt rejects "115200x", and the check rejects "0" and "-9600". An accepted value is
        // stored back normalised, so "0921600" becomes "921600".
        if (!ok || baud <= 0)
            usageError(QStringLiteral("--baud needs a positive whole number, not \"%1\"")
                           .arg(parser.value(QStringLiteral("baud"))));
        settings.baudRate = QString::number(baud);
    }
    settings.flashSize = choice(parser, QStringLiteral("flash-size"), settings.flashSize,
                                {"256kByte", "512kByte", "1MByte", "2MByte", "4MByte", "8MByte",
                                 "16MByte", "2MByte-C1", "4MByte-C1"});
    settings.flashSpeed = choice(parser, QStringLiteral("flash-speed"), settings.flashSpeed,
                                 {"40MHz", "26.7MHz", "20MHz", "80MHz"});
    settings.spiMode = choice(parser, QStringLiteral("spi-mode"), settings.spiMode,
                              {"QIO", "DIO", "QOUT", "DOUT"});
    settings.serialPort = chosenPort(options);
    return settings;
}

// Nobody sits at a command line to answer: the messages go to standard error when verbose,
// and a job that the watchdog stopped is not tried again.
class TFlashAnswerer final : public IAnswerer
{
public:
    explicit TFlashAnswerer(bool verbose) : fVerbose(verbose), fPrevious(currentAnswerer())
    {
        setAnswerer(this);
    }
    ~TFlashAnswerer() override { setAnswerer(fPrevious); }

    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override
    {
        if (fVerbose)
            printError(messageTitle(kind) + QStringLiteral(": ") + text);
        // With no one to ask, only a box offering just OK is answered OK. Every other set of
        // buttons gets No.
        return buttons == TMsgDlgButtons::OK ? TModalResult::OK : TModalResult::No;
    }
    void showMessage(const QString &text) override
    {
        if (fVerbose)
            printError(text);
    }
    bool inputQuery(const QString &, const QString &, QString &, bool) override { return false; }
    QStringList fileDialog(const TFileDialogRequest &) override { return {}; }

private:
    bool fVerbose;
    IAnswerer *fPrevious;
};

class TCliFlashView final : public IFlashJobView
{
public:
    TCliFlashView(const TFlashSettings &settings, bool verbose, QEventLoop &loop)
        : fSettings(settings), fVerbose(verbose), fLoop(loop)
    {
    }

    TFlashSettings jobSettings() const override { return fSettings; }
    void addLog(const QString &line) override
    {
        if (fVerbose)
            printError(line);
    }
    void setStatusText(const QString &text) override
    {
        if (fVerbose)
            printError(text);
    }
    // Prints each new percentage even when not verbose, skipping repeats. fPercent starts at -1 so
    // that 0% is printed too.
    void setProgress(int percent) override
    {
        if (percent == fPercent)
            return;
        fPercent = percent;
        printError(QStringLiteral("%1%").arg(percent));
    }
    void showMacAddresses(const QString &sta, const QString &ap) override
    {
        printLine(QStringLiteral("STA MAC: ") + sta);
        printLine(QStringLiteral("AP MAC: ") + ap);
    }
    void setFlashCaption(const QString &) override {}
    void closeJob() override
    {
        // Queued, so the loop quits after the job's current call returns. It quits even when
        // closeJob comes before loop.exec starts.
        QMetaObject::invokeMethod(&fLoop, &QEventLoop::quit, Qt::QueuedConnection);
    }

private:
    TFlashSettings fSettings;
    bool fVerbose;
    QEventLoop &fLoop;
    int fPercent = -1;
};

// -1 to -3 become BoardSilent, -4 to -7 PortProblem, and any other code OperationFailed; for
// example, -5 gives exit code 3.
int exitCodeOf(int jobCode)
{
    if (jobCode >= -3 && jobCode <= -1)
        return ExitCode::BoardSilent;
    if (jobCode <= -4 && jobCode >= -7)
        return ExitCode::PortProblem;
    return ExitCode::OperationFailed;
}

} // namespace

void runFlashCommand(const TCliOptions &options)
{
    const TFlashSettings settings = parseFlashArguments(options);
    TFlashAnswerer answerer(options.verbose);
    QEventLoop loop;
    TCliFlashView view(settings, options.verbose, loop);
    int code = 0;
    QString text;
    {
        // The inner scope shuts down and destroys the job before its result is judged, while the
        // view and the answerer still exist.
        TFlashJob job(view);
        job.ActionBurnExecute(TFlashJob::TSender::None);
        loop.exec();
        job.shutdown();
        code = job.lastCode();
        text = job.lastText();
    }
    // FinishedCode is the only success. A code still 0 is reported as a silent ROM loader, and
    // anything else goes through exitCodeOf.
    if (code == TFlashJob::FinishedCode) {
        printError(text);
        return;
    }
    if (code == 0)
        throw TCliFailure{ExitCode::BoardSilent,
                          QStringLiteral("the chip's ROM loader does not answer")};
    throw TCliFailure{exitCodeOf(code), text};
}

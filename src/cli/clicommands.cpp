#include "clicommands.h"

#include "clicheck.h"

#include "cliflash.h"
#include "clioutput.h"
#include "device/exchange.h"
#include "device/serialports.h"
#include "devicefiles/boarddownload.h"
#include "dialects/boardtext.h"
#include "dialects/myesplanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace
{

const QString boardLineEnd = QStringLiteral("\r\n");

// How long a running program may stay silent before the tool stops listening.
constexpr int outputSilenceMs = 2000;

QString withLineFeeds(QString text)
{
    return text.replace(boardLineEnd, QStringLiteral("\n"));
}

} // namespace

TCliCommands::TCliCommands(const TCliOptions &options) : fOptions(options), fSession(options) {}

void TCliCommands::run()
{
    using TCommand = void (TCliCommands::*)();
    static const QList<QPair<QString, TCommand>> commands{
        {QStringLiteral("ports"), &TCliCommands::ports},
        {QStringLiteral("info"), &TCliCommands::info},
        {QStringLiteral("ls"), &TCliCommands::list},
        {QStringLiteral("put"), &TCliCommands::put},
        {QStringLiteral("get"), &TCliCommands::get},
        {QStringLiteral("cat"), &TCliCommands::cat},
        {QStringLiteral("run"), &TCliCommands::runFile},
        {QStringLiteral("rm"), &TCliCommands::remove},
        {QStringLiteral("compile"), &TCliCommands::compile},
        {QStringLiteral("format"), &TCliCommands::format},
        {QStringLiteral("restart"), &TCliCommands::restart},
        {QStringLiteral("stop"), &TCliCommands::stop},
        {QStringLiteral("exec"), &TCliCommands::exec},
        {QStringLiteral("flash"), &TCliCommands::flash},
        {QStringLiteral("check"), &TCliCommands::check},
    };
    for (const auto &[name, command] : commands) {
        if (name == fOptions.command) {
            (this->*command)();
            return;
        }
    }
    throw TCliFailure{ExitCode::Usage,
                      QStringLiteral("unknown command \"%1\"").arg(fOptions.command)};
}

void TCliCommands::check()
{
    const int problems = checkFiles(
        fOptions.arguments, fOptions.codePage,
        {fOptions.checkTimeLimit * 1000, qint64(fOptions.checkMemoryLimit) * 1024 * 1024});
    if (problems > 0)
        throw TCliFailure{ExitCode::OperationFailed,
                          problems == 1 ? QStringLiteral("1 problem found")
                                        : QStringLiteral("%1 problems found").arg(problems)};
}

void TCliCommands::ports()
{
    for (const QString &port : listSerialPorts())
        printLine(port);
}

void TCliCommands::info()
{
    TBoardSession &session = board();
    session.beginOperation();
    const bool ok = session.dialect().askEspInfo();
    const QStringList &lines = session.host().cliLog().lines();
    if (!ok || lines.isEmpty())
        throw session.failure(QStringLiteral("cannot read the firmware information"));
    // The information line is the last one the dialect logs.
    printLine(lines.last());
}

void TCliCommands::list()
{
    listFiles();
    for (const auto &[name, size] : fSession.host().fileList().files())
        printLine(name + QLatin1Char('\t') + QString::number(size));
}

void TCliCommands::put()
{
    const QString local = fOptions.arguments.at(0);
    const QString name =
        fOptions.arguments.size() > 1 ? fOptions.arguments.at(1) : QFileInfo(local).fileName();
    QFile file(local);
    if (!QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly))
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("cannot read the local file %1").arg(local)};
    const QByteArray bytes = file.readAll();

    TBoardSession &session = board();
    TMyESPLanguage &dialect = session.dialect();
    session.beginOperation();
    bool uploaded = false;
    if (fOptions.binary ||
        !isBoardText(bytes, name, session.link().codePage(), fOptions.codePage)) {
        uploaded = dialect.uploadBytesToESP(name, bytes, false, false);
    } else {
        TFileLines lines;
        readTextFileLines(local, fOptions.codePage, lines);
        uploaded = dialect.uploadFileToESP(name, lines, false, false);
    }
    if (!uploaded) {
        QString message = QStringLiteral("cannot upload %1").arg(name);
        if (!dialect.lastError().isEmpty())
            message += QStringLiteral(": ") + dialect.lastError();
        throw session.failure(message);
    }
}

void TCliCommands::get()
{
    // get NAME [LOCAL], or get NAME... FOLDER: a folder receives each file under its name.
    QStringList names = fOptions.arguments;
    QString folder = QStringLiteral(".");
    QString local;
    if (names.size() > 2 || (names.size() == 2 && QFileInfo(names.last()).isDir()))
        folder = names.takeLast();
    else if (names.size() == 2)
        local = names.takeLast();

    QStringList failures;
    bool listed = false;
    for (const QString &name : names) {
        // A board name is no path: in a folder it must stay a plain file name.
        const TSaveTarget target =
            local.isEmpty() ? saveTargetInFolder(folder, name) : TSaveTarget{local, QString()};
        if (!target.ok()) {
            failures.append(target.refusal);
            continue;
        }
        if (!name.contains(QLatin1Char('/'))) {
            if (!listed)
                listFiles();
            listed = true;
            if (!board().host().fileList().contains(name)) {
                failures.append(QStringLiteral("no file %1 on the board").arg(name));
                continue;
            }
        }
        TBoardSession &session = board();
        session.beginOperation();
        QString error;
        if (!downloadBoardFile(session.dialect(), session.link().codePage(), name, target.path,
                               &error,
                               fOptions.binary ? TTransferMode::Binary : TTransferMode::Automatic))
            failures.append(error);
    }
    if (!failures.isEmpty())
        throw TCliFailure{ExitCode::OperationFailed, failures.join(QStringLiteral("; "))};
}

void TCliCommands::cat()
{
    writeOut(readBoardFile(fOptions.arguments.at(0)).toUtf8());
}

void TCliCommands::runFile()
{
    const QString name = fOptions.arguments.at(0);
    TBoardSession &session = board();
    if (!session.dialect().canExecuteSelectedFiles(name.toLower()))
        throw TCliFailure{
            ExitCode::OperationFailed,
            QStringLiteral("%1 runs no file like %2").arg(session.firmwareName(), name)};
    requireFile(name);
    session.beginOperation();
    if (!session.dialect().espRunFile(name))
        throw session.failure(QStringLiteral("cannot run %1").arg(name));
    followOutput();
}

void TCliCommands::remove()
{
    const QString name = fOptions.arguments.at(0);
    requireFile(name);
    const QString message = QStringLiteral("cannot delete %1").arg(name);
    fSession.beginOperation();
    if (!fSession.dialect().espDeleteFile(name, false))
        throw fSession.failure(message);
    rejectRemark(message);
}

void TCliCommands::compile()
{
    const QString name = fOptions.arguments.at(0);
    TBoardSession &session = board();
    if (!session.dialect().canCompileSelectedFiles(name.toLower())) {
        const QString reason =
            session.dialect().language == lngLua
                ? QStringLiteral("NodeMCU compiles Lua files (.lua) only")
                : QStringLiteral("%1 compiles no files on the board").arg(session.firmwareName());
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("cannot compile %1: %2").arg(name, reason)};
    }
    requireFile(name);
    const QString message = QStringLiteral("cannot compile %1").arg(name);
    session.beginOperation();
    if (!session.dialect().espCompileFile(name, false))
        throw session.failure(message);
    rejectRemark(message);
}

void TCliCommands::format()
{
    TBoardSession &session = board();
    if (!session.dialect().can_format)
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("%1 cannot format its file system from here")
                              .arg(session.firmwareName())};
    session.beginOperation();
    if (!session.dialect().formatFS())
        throw session.failure(QStringLiteral("formatting failed"));
}

void TCliCommands::restart()
{
    TBoardSession &session = board();
    session.beginOperation();
    if (!session.dialect().espRestart())
        throw session.failure(QStringLiteral("cannot restart the board"));
}

void TCliCommands::stop()
{
    TBoardSession &session = board();
    session.beginOperation();
    if (!session.dialect().stopProgram()) {
        QString message = QStringLiteral("cannot stop the board's program");
        if (!session.dialect().lastError().isEmpty())
            message += QStringLiteral(": ") + session.dialect().lastError();
        throw session.failure(message);
    }
    // Recognising the firmware may have interrupted the program already.
    const QStringList &lines = session.host().cliLog().lines();
    const QString last = lines.isEmpty() ? QString() : lines.last();
    const bool stoppedEarlier =
        last == TMyESPLanguage::nothingRunningMessage() && !session.interruptedAtStart().isEmpty();
    printLine(stoppedEarlier ? session.interruptedAtStart() : last);
}

void TCliCommands::exec()
{
    const QString line = fOptions.arguments.at(0);
    TBoardSession &session = board();
    session.beginOperation();
    // No wait for the prompt here: a line that holds the prompt's text would end the wait
    // with its own echo.
    if (!SendToESP(session.link(), line, true, QString(), 0))
        throw session.failure(QStringLiteral("cannot send the line"));
    followOutput();
}

TBoardSession &TCliCommands::board()
{
    if (!fStarted) {
        fStarted = true;
        fSession.start();
    }
    return fSession;
}

void TCliCommands::listFiles()
{
    TBoardSession &session = board();
    session.beginOperation();
    if (!session.dialect().espFileList(QString()))
        throw session.failure(QStringLiteral("cannot list the board's files"));
}

void TCliCommands::requireFile(const QString &name)
{
    if (name.contains(QLatin1Char('/')))
        return;
    listFiles();
    if (!fSession.host().fileList().contains(name))
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("no file %1 on the board").arg(name)};
}

QString TCliCommands::readBoardFile(const QString &name)
{
    requireFile(name);
    TBoardSession &session = board();
    session.beginOperation();
    const QString text = session.dialect().espReadFile(name);
    if (text == TMyESPLanguage::readFailureText())
        throw session.failure(QStringLiteral("cannot read %1 from the board").arg(name));
    return withLineFeeds(text);
}

void TCliCommands::rejectRemark(const QString &message)
{
    // Whatever the board said about the command beyond its echo.
    const QString remark = fSession.dialect().lastAnswer().trimmed();
    if (!remark.isEmpty())
        throw TCliFailure{ExitCode::OperationFailed,
                          message + QStringLiteral(": ") +
                              remark.split(boardLineEnd).join(QLatin1Char(' '))};
}

void TCliCommands::followOutput()
{
    TSerialCommunication &link = fSession.link();
    const QString prompt = fSession.dialect().prompt;
    QElapsedTimer quiet;
    quiet.start();
    qsizetype heard = 0;
    qsizetype handled = 0; // the received text up to here is printed or was the echo
    bool echoed = false;
    for (;;) {
        TBoardSession::pump(10);
        const QString &text = link.Lines();
        if (text.size() != heard) {
            heard = text.size();
            quiet.restart();
        }
        for (qsizetype end = text.indexOf(boardLineEnd, handled); end >= 0;
             end = text.indexOf(boardLineEnd, handled)) {
            if (echoed)
                printLine(text.mid(handled, end - handled));
            echoed = true;
            handled = end + boardLineEnd.size();
        }
        const bool promptBack = echoed && QStringView(text).mid(handled).trimmed() == prompt;
        if (promptBack)
            return;
        if (quiet.elapsed() >= outputSilenceMs || !link.connected())
            break;
    }
    if (!link.connected())
        throw TCliFailure{ExitCode::PortProblem,
                          QStringLiteral("the port closed while the board was answering")};
    const QString rest = link.Lines().mid(handled);
    if (!echoed && rest.isEmpty())
        throw TCliFailure{ExitCode::BoardSilent, QStringLiteral("the board does not answer")};
    // A program still running, or a prompt that asks for more: show the unfinished line.
    if (echoed && !rest.isEmpty())
        printLine(rest);
}

void TCliCommands::flash()
{
    runFlashCommand(fOptions);
}

/*
 * Carries out one command-line command on a board session. run() looks the command name up in a
 * fixed table and calls the matching member. Most members start the session lazily through
 * board(), call beginOperation before each exchange and throw TCliFailure, often built by
 * failure(), when the board refuses. Board names pass through boardPath, which normalises them
 * only for firmware with folders. lookUp and boardEntry cache listings, so several names cost one
 * listing per folder. runFile and exec end in followOutput, which prints the board's answer until
 * its prompt returns or it falls silent.
 */
#include "clicommands.h"

#include "clicheck.h"
#include "climonitor.h"

#include "cliflash.h"
#include "clioutput.h"
#include "device/exchange.h"
#include "device/serialports.h"
#include "devicefiles/boarddownload.h"
#include "devicefiles/boardtree.h"
#include "devicefiles/projectsync.h"
#include "dialects/boardtext.h"
#include "dialects/lualanguage.h"
#include "dialects/myesplanguage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace
{

// The board ends its lines with CR LF; followOutput splits on this and withLineFeeds turns it into
// plain line feeds.
const QString boardLineEnd = QStringLiteral("\r\n");

// How long a running program may stay silent before the tool stops listening.
constexpr int outputSilenceMs = 2000;

QString withLineFeeds(QString text)
{
    // For example, "a\r\nb" becomes "a\nb".
    return text.replace(boardLineEnd, QStringLiteral("\n"));
}

// The last step of a board path: the name a file or folder is saved under.
QString lastStep(const QString &path)
{
    // For example, "lib/main.py" gives "main.py", and a name without a slash is returned whole.
    return path.section(QLatin1Char('/'), -1);
}

TTransferMode transferMode(const TCliOptions &options)
{
    // Without --binary the transfer mode is left to the download to choose.
    return options.binary ? TTransferMode::Binary : TTransferMode::Automatic;
}

} // namespace

TCliCommands::TCliCommands(const TCliOptions &options) : fOptions(options), fSession(options) {}

void TCliCommands::run()
{
    using TCommand = void (TCliCommands::*)();
    // Names are matched exactly and in order; a name not in the table is a usage error.
    static const QList<QPair<QString, TCommand>> commands{
        {QStringLiteral("ports"), &TCliCommands::ports},
        {QStringLiteral("info"), &TCliCommands::info},
        {QStringLiteral("ls"), &TCliCommands::list},
        {QStringLiteral("put"), &TCliCommands::put},
        {QStringLiteral("get"), &TCliCommands::get},
        {QStringLiteral("cat"), &TCliCommands::cat},
        {QStringLiteral("run"), &TCliCommands::runFile},
        {QStringLiteral("rm"), &TCliCommands::remove},
        {QStringLiteral("mkdir"), &TCliCommands::makeFolder},
        {QStringLiteral("compile"), &TCliCommands::compile},
        {QStringLiteral("format"), &TCliCommands::format},
        {QStringLiteral("restart"), &TCliCommands::restart},
        {QStringLiteral("stop"), &TCliCommands::stop},
        {QStringLiteral("rescue"), &TCliCommands::rescue},
        {QStringLiteral("exec"), &TCliCommands::exec},
        {QStringLiteral("flash"), &TCliCommands::flash},
        {QStringLiteral("check"), &TCliCommands::check},
        {QStringLiteral("monitor"), &TCliCommands::monitor},
        {QStringLiteral("sync"), &TCliCommands::sync},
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

// Listens without asking the board anything: monitoring is reading.
void TCliCommands::monitor()
{
    TCliMonitor(fOptions.csv).run(fSession);
}

void TCliCommands::check()
{
    // Seconds become milliseconds and MiB become bytes, so 5 s is 5000 and 64 MiB is 67108864. The
    // qint64 cast keeps large memory limits from overflowing int.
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
    // Ports are listed without starting a session, so this command needs no board.
    for (const QString &port : listSerialPorts())
        printLine(port);
}

void TCliCommands::info()
{
    TBoardSession &session = board();
    // The log is cleared first, so its lines hold only what askEspInfo logged.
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
    QString folder;
    if (!fOptions.arguments.isEmpty()) {
        // A folder argument needs a firmware with folders; with no argument the root is listed.
        requireFolders(QStringLiteral("ls DIR"));
        folder = boardPath(fOptions.arguments.first());
    }
    listFiles(folder);
    for (const TBoardFileEntry &entry : fSession.host().fileList().files())
        printLine(entry.name + (entry.folder ? QStringLiteral("/") : QString()) +
                  QLatin1Char('\t') + QString::number(entry.size));
}

void TCliCommands::put()
{
    if (fOptions.recursive)
        return putFolder();
    const QString local = fOptions.arguments.at(0);
    // Without a second argument the board name is the local file's name.
    QString name =
        fOptions.arguments.size() > 1 ? fOptions.arguments.at(1) : QFileInfo(local).fileName();
    if (QFileInfo(local).isDir())
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("%1 is a folder; put -r uploads a folder").arg(local)};
    QFile file(local);
    if (!QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly))
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("cannot read the local file %1").arg(local)};
    const QByteArray bytes = file.readAll();

    TBoardSession &session = board();
    TMyESPLanguage &dialect = session.dialect();
    // The name is normalised only on firmware with folders; elsewhere it is used as given.
    if (dialect.hasFolders()) {
        // A folder as the name receives the file under its own name.
        if (name.endsWith(QLatin1Char('/')))
            name += QFileInfo(local).fileName();
        name = boardPath(name);
    }
    session.beginOperation();
    bool uploaded = false;
    // --binary forces a byte upload. Otherwise content that is not text for the board's code page
    // goes up as bytes, and text goes up line by line.
    if (fOptions.binary ||
        !isBoardText(bytes, name, session.link().codePage(), fOptions.codePage)) {
        uploaded = dialect.uploadBytesToESP(name, bytes, false, false);
    } else {
        TFileLines lines;
        readTextFileLines(local, fOptions.codePage, lines);
        uploaded = dialect.uploadFileAs(local, name, lines, false, false);
    }
    if (!uploaded) {
        QString message = QStringLiteral("cannot upload %1").arg(name);
        // The dialect's last error, when there is one, is appended to the message.
        if (!dialect.lastError().isEmpty())
            message += QStringLiteral(": ") + dialect.lastError();
        throw session.failure(message);
    }
}

void TCliCommands::putFolder()
{
    const QString local = fOptions.arguments.at(0);
    if (!QFileInfo(local).isDir())
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("no local folder %1").arg(local)};
    const QString name = fOptions.arguments.size() > 1
                             ? fOptions.arguments.at(1)
                             : QFileInfo(QFileInfo(local).absoluteFilePath()).fileName();
    requireFolders(QStringLiteral("put -r"));
    const QString folder = boardPath(name);
    TBoardSession &session = board();
    session.beginOperation();
    QString error;
    // uploadLocalTree reports its reason through error, which becomes the failure's message.
    if (!uploadLocalTree(session.dialect(), local, folder, fOptions.binary, false, &error))
        throw session.failure(error);
}

void TCliCommands::sync()
{
    const QString local = fOptions.arguments.at(0);
    if (!QFileInfo(local).isDir())
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("no local folder %1").arg(local)};
    QString folder;
    // Without a board folder the sync targets the board's root.
    if (fOptions.arguments.size() > 1) {
        requireFolders(QStringLiteral("sync to a folder"));
        folder = boardPath(fOptions.arguments.at(1));
    }
    TBoardSession &session = board();
    session.beginOperation();
    TProjectSync sync(session.dialect(), local, folder, {fOptions.deleteExtra, fOptions.dryRun});
    const bool done =
        sync.run([&](const TSyncStep &step) { printLine(syncStepText(step, fOptions.dryRun)); });
    if (!done)
        throw session.failure(sync.error());
}

void TCliCommands::get()
{
    if (fOptions.recursive)
        return getFolder();
    // get NAME [LOCAL], or get NAME... FOLDER: a folder receives each file under its name.
    QStringList names = fOptions.arguments;
    QString folder = QStringLiteral(".");
    QString local;
    // Three or more names, or two whose last is an existing local folder, make the last one a
    // folder, so "get a.py b.py out" saves both into out. Two names otherwise mean NAME LOCAL, so
    // "get a.py copy.py" saves a.py as copy.py. One name saves into the current folder.
    if (names.size() > 2 || (names.size() == 2 && QFileInfo(names.last()).isDir()))
        folder = names.takeLast();
    else if (names.size() == 2)
        local = names.takeLast();

    QStringList failures;
    // A failure for one name is recorded and the loop goes on, so the remaining files are still
    // fetched; all failures are reported together at the end.
    for (const QString &argument : names) {
        // A path goes to a firmware with folders; elsewhere a name is no path, and in a
        // folder it must stay a plain file name.
        const bool path = argument.contains(QLatin1Char('/')) && board().dialect().hasFolders();
        QString refusal;
        const QString name = path ? boardPath(argument, refusal) : argument;
        if (!refusal.isEmpty()) {
            failures.append(refusal);
            continue;
        }
        // Saved into a folder, a path keeps only its last step, so "lib/x.py" lands as "x.py".
        const TSaveTarget target = local.isEmpty()
                                       ? saveTargetInFolder(folder, path ? lastStep(name) : name)
                                       : TSaveTarget{local, QString()};
        if (!target.ok()) {
            failures.append(target.refusal);
            continue;
        }
        // A NodeMCU name holding "/" is fetched as named.
        if (path || !name.contains(QLatin1Char('/'))) {
            const std::optional<TBoardFileEntry> entry = boardEntry(name);
            if (!entry || entry->folder) {
                failures.append(
                    entry ? QStringLiteral("%1 is a folder; get -r saves a folder").arg(name)
                          : QStringLiteral("no file %1 on the board").arg(name));
                continue;
            }
        }
        TBoardSession &session = board();
        session.beginOperation();
        QString error;
        // The download reports its reason through error, which joins the other failures.
        if (!downloadBoardFile(session.dialect(), session.link().codePage(), name, target.path,
                               &error, transferMode(fOptions)))
            failures.append(error);
    }
    if (!failures.isEmpty())
        throw TCliFailure{ExitCode::OperationFailed, failures.join(QStringLiteral("; "))};
}

void TCliCommands::getFolder()
{
    requireFolders(QStringLiteral("get -r"));
    const QString folder = boardPath(fOptions.arguments.at(0));
    // The local target defaults to the board folder's last step, so "lib/sub" saves into "sub".
    const QString local =
        fOptions.arguments.size() > 1 ? fOptions.arguments.at(1) : lastStep(folder);
    // lookUp lists the parent folder; a missing entry and a file both count as no folder.
    const std::optional<TBoardFileEntry> entry = lookUp(folder);
    if (!entry || !entry->folder)
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("no folder %1 on the board").arg(folder)};
    TBoardSession &session = board();
    session.beginOperation();
    QStringList failures;
    if (!downloadBoardTree(session.dialect(), session.link().codePage(), folder, local,
                           transferMode(fOptions), failures))
        throw session.failure(failures.join(QStringLiteral("; ")));
}

void TCliCommands::cat()
{
    // The text, already converted to line feeds, is written out as UTF-8.
    writeOut(readBoardFile(fOptions.arguments.at(0)).toUtf8());
}

void TCliCommands::runFile()
{
    const QString argument = fOptions.arguments.at(0);
    TBoardSession &session = board();
    // The dialect is asked with the lowercased name, so "MAIN.LUA" and "main.lua" are judged
    // alike.
    if (!session.dialect().canExecuteSelectedFiles(argument.toLower()))
        throw TCliFailure{
            ExitCode::OperationFailed,
            QStringLiteral("%1 runs no file like %2").arg(session.firmwareName(), argument)};
    const QString name = requireFile(argument);
    session.beginOperation();
    if (!session.dialect().espRunFile(name))
        throw session.failure(QStringLiteral("cannot run %1").arg(name));
    // This prints what the program says until the prompt returns or the board stays silent for two
    // seconds.
    followOutput();
}

void TCliCommands::remove()
{
    // rm -r is refused at once on firmware without folders.
    if (fOptions.recursive)
        requireFolders(QStringLiteral("rm -r"));
    const bool folders = board().dialect().hasFolders();
    // With folders the name is normalised first; without them it is used exactly as typed.
    const QString name = folders ? boardPath(fOptions.arguments.at(0)) : fOptions.arguments.at(0);
    // A NodeMCU name holding "/" is one name of its flat list, looked up as it is.
    const std::optional<TBoardFileEntry> entry = boardEntry(name);
    if (!entry)
        throw TCliFailure{ExitCode::OperationFailed,
                          (fOptions.recursive ? QStringLiteral("no file or folder %1 on the board")
                                              : QStringLiteral("no file %1 on the board"))
                              .arg(name)};
    // Without -r a folder is refused, so a folder is deleted only under -r.
    if (entry->folder && !fOptions.recursive)
        throw TCliFailure{
            ExitCode::OperationFailed,
            QStringLiteral("%1 is a folder; rm -r deletes it with everything in it").arg(name)};
    const bool folder = entry->folder;
    const QString message = QStringLiteral("cannot delete %1").arg(name);
    fSession.beginOperation();
    if (folder) {
        if (!fSession.dialect().espRemoveFolder(name))
            throw fSession.failure(message + QStringLiteral(": ") + fSession.dialect().lastError());
        return;
    }
    if (!fSession.dialect().espDeleteFile(name, false))
        throw fSession.failure(message);
    // After a file is deleted, any text the board sent beyond the echo is taken as a refusal.
    rejectRemark(message);
}

void TCliCommands::makeFolder()
{
    requireFolders(QStringLiteral("mkdir"));
    const QString folder = boardPath(fOptions.arguments.at(0));
    fSession.beginOperation();
    if (!fSession.dialect().espMakeFolder(folder))
        throw fSession.failure(QStringLiteral("cannot make the folder %1: %2")
                                   .arg(folder, fSession.dialect().lastError()));
}

void TCliCommands::compile()
{
    const QString argument = fOptions.arguments.at(0);
    TBoardSession &session = board();
    if (!session.dialect().canCompileSelectedFiles(argument.toLower())) {
        // The reason states the Lua-only rule for the Lua dialect and a general refusal for any
        // other firmware.
        const QString reason =
            session.dialect().language == lngLua
                ? QStringLiteral("NodeMCU compiles Lua files (.lua) only")
                : QStringLiteral("%1 compiles no files on the board").arg(session.firmwareName());
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("cannot compile %1: %2").arg(argument, reason)};
    }
    const QString name = requireFile(argument);
    const QString message = QStringLiteral("cannot compile %1").arg(name);
    session.beginOperation();
    if (!session.dialect().espCompileFile(name, false))
        throw session.failure(message);
    // As with rm, a remark from the board after compiling turns the command into a failure.
    rejectRemark(message);
}

void TCliCommands::format()
{
    TBoardSession &session = board();
    // A dialect that cannot format is refused before anything is sent.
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
    // When recognition already interrupted the program, its logged line is printed instead of the
    // nothing-running message; otherwise the last logged line is printed.
    const bool stoppedEarlier =
        last == TMyESPLanguage::nothingRunningMessage() && !session.interruptedAtStart().isEmpty();
    printLine(stoppedEarlier ? session.interruptedAtStart() : last);
}

void TCliCommands::rescue()
{
    // The board cannot be expected to answer before it is rescued.
    fStarted = true;
    // start(false) takes a named firmware as it is. fStarted, set above, keeps board() from
    // starting again with a prompt.
    fSession.start(false);
    TBoardSession &session = fSession;
    session.beginOperation();
    TMyESPLanguage &dialect = session.dialect();
    if (!dialect.rescueBoard()) {
        const QString message = QStringLiteral("cannot rescue the board: ") + dialect.lastError();
        // A closed port goes through failure(), and a failed rename is an operation failure; any
        // other error counts as a silent board.
        if (!session.link().connected())
            throw session.failure(message);
        throw TCliFailure{dialect.lastError() == TLuaLanguage::renameFailedMessage()
                              ? ExitCode::OperationFailed
                              : ExitCode::BoardSilent,
                          message};
    }
    // The report may span several lines, and each one is printed separately.
    for (const QString &line : dialect.rescueReport().split(QLatin1Char('\n')))
        printLine(line);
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
    // The session starts on first use only. fStarted is set before start(), so a start that threw
    // is not tried again.
    if (!fStarted) {
        fStarted = true;
        fSession.start();
    }
    return fSession;
}

void TCliCommands::listFiles(const QString &folder)
{
    TBoardSession &session = board();
    session.beginOperation();
    if (session.dialect().espFileList(folder))
        return;
    // Listing the root fails with a fixed message; listing a folder adds the dialect's last error
    // when there is one.
    if (folder.isEmpty())
        throw session.failure(QStringLiteral("cannot list the board's files"));
    QString message = QStringLiteral("cannot list %1").arg(folder);
    if (!session.dialect().lastError().isEmpty())
        message += QStringLiteral(": ") + session.dialect().lastError();
    throw session.failure(message);
}

QString TCliCommands::boardPath(const QString &argument)
{
    // This is the throwing form of the overload below: any refusal becomes an OperationFailed
    // failure.
    QString refusal;
    const QString path = boardPath(argument, refusal);
    if (!refusal.isEmpty())
        throw TCliFailure{ExitCode::OperationFailed, refusal};
    return path;
}

QString TCliCommands::boardPath(const QString &argument, QString &refusal)
{
    TMyESPLanguage &dialect = board().dialect();
    // Without folders the argument is a flat name, taken as it is and never refused.
    if (!dialect.hasFolders())
        return argument;
    // "lib/" names the folder lib, as a shell completes it.
    QString path = argument;
    // Trailing slashes are removed but a lone slash stays, so "lib//" becomes "lib" and "/" stays
    // "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    refusal = dialect.nameRefusal(path);
    // On refusal the returned path is empty and refusal holds the dialect's reason.
    return refusal.isEmpty() ? path : QString();
}

void TCliCommands::requireFolders(const QString &what)
{
    TBoardSession &session = board();
    const QString refusal = session.dialect().foldersRefusal();
    if (!refusal.isEmpty())
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("%1; %2 works on MicroPython boards").arg(refusal, what)};
}

std::optional<TBoardFileEntry> TCliCommands::lookUp(const QString &path)
{
    // "lib/x.py" splits into folder "lib" and name "x.py"; "x.py", with no slash, gives the empty
    // root folder and "x.py".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : path.left(slash);
    // Each folder is listed at most once; later lookups in it read fListed.
    if (!fListed.contains(folder)) {
        TBoardSession &session = board();
        session.beginOperation();
        const std::optional<QList<TBoardFileEntry>> entries =
            session.dialect().espFolderEntries(folder);
        // A folder the board names an error for (there is none) holds nothing.
        if (!entries && session.dialect().lastError().isEmpty())
            throw session.failure(QStringLiteral("cannot list the board's files"));
        // A folder whose listing failed with an error from the board is cached as empty, so names
        // in it are simply not found.
        fListed.insert(folder, entries.value_or(QList<TBoardFileEntry>()));
    }
    const QString name = path.mid(slash + 1);
    for (const TBoardFileEntry &entry : fListed.value(folder)) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

std::optional<TBoardFileEntry> TCliCommands::boardEntry(const QString &name)
{
    if (board().dialect().hasFolders())
        return lookUp(name);
    // Without folders the root is listed once, and its flat list answers every later name.
    if (!fRootListed)
        listFiles();
    fRootListed = true;
    return fSession.host().fileList().entry(name);
}

QString TCliCommands::requireFile(const QString &argument)
{
    const bool folders = board().dialect().hasFolders();
    const QString name = folders ? boardPath(argument) : argument;
    // A NodeMCU name holding "/" is not looked up.
    if (!folders && name.contains(QLatin1Char('/')))
        return name;
    const std::optional<TBoardFileEntry> entry = boardEntry(name);
    if (!entry)
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("no file %1 on the board").arg(name)};
    if (entry->folder)
        throw TCliFailure{ExitCode::OperationFailed,
                          QStringLiteral("%1 is a folder on the board").arg(name)};
    return name;
}

QString TCliCommands::readBoardFile(const QString &argument)
{
    const QString name = requireFile(argument);
    TBoardSession &session = board();
    session.beginOperation();
    const QString text = session.dialect().espReadFile(name);
    // The dialect returns a fixed failure text for a failed read, which is told apart here from
    // any real content.
    if (text == TMyESPLanguage::readFailureText())
        throw session.failure(QStringLiteral("cannot read %1 from the board").arg(name));
    return withLineFeeds(text);
}

void TCliCommands::rejectRemark(const QString &message)
{
    // Whatever the board said about the command beyond its echo.
    const QString remark = fSession.dialect().lastAnswer().trimmed();
    // An empty or whitespace-only answer means success; otherwise the answer's lines, joined by
    // spaces, follow the message.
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
    // This holds the length of the received text at the last check; any change restarts the
    // silence timer.
    qsizetype heard = 0;
    qsizetype handled = 0; // the received text up to here is printed or was the echo
    // The first complete line is the echo of what was sent, and it is never printed.
    bool echoed = false;
    for (;;) {
        TBoardSession::pump(10);
        const QString &text = link.Lines();
        if (text.size() != heard) {
            heard = text.size();
            quiet.restart();
        }
        // Each complete CR LF line after handled is consumed once; a partial last line waits for
        // more text.
        for (qsizetype end = text.indexOf(boardLineEnd, handled); end >= 0;
             end = text.indexOf(boardLineEnd, handled)) {
            if (echoed)
                printLine(text.mid(handled, end - handled));
            echoed = true;
            handled = end + boardLineEnd.size();
        }
        // The wait ends when the text after the last line end, trimmed, equals the prompt. For an
        // echo, then "1\r\n", then the prompt, "1" is printed and the method returns.
        const bool promptBack = echoed && QStringView(text).mid(handled).trimmed() == prompt;
        if (promptBack)
            return;
        // The loop ends after outputSilenceMs, 2000 ms, without new text, or as soon as the port
        // closes.
        if (quiet.elapsed() >= outputSilenceMs || !link.connected())
            break;
    }
    if (!link.connected())
        throw TCliFailure{ExitCode::PortProblem,
                          QStringLiteral("the port closed while the board was answering")};
    const QString rest = link.Lines().mid(handled);
    // No echo and no pending text mean the board said nothing at all.
    if (!echoed && rest.isEmpty())
        throw TCliFailure{ExitCode::BoardSilent, QStringLiteral("the board does not answer")};
    // A program still running, or a prompt that asks for more: show the unfinished line.
    if (echoed && !rest.isEmpty())
        printLine(rest);
}

void TCliCommands::flash()
{
    // This never starts the session; runFlashCommand receives only the options.
    runFlashCommand(fOptions);
}

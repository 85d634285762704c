// zarvex-vboard as a program: its serial port, command line, timing and life cycle.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>

#include "boardsession.h"

namespace
{

// The board's boot text, byte for byte. Tests compare whole received streams against it followed
// by the "> " prompt, so it must match the board's banner exactly.
const QByteArray banner = "\r\nZarvex virtual NodeMCU board, firmware 3.0.0 (Lua 5.3)\r\n"
                          "chip id 0x00c0ffee, flash 4096 KB, file system 3072 KB\r\n";

// Builds the whole reply to one line: the echoed line, CR LF, what the line printed, then the
// prompt. For example answer("=x", "nil\r\n") gives "=x\r\nnil\r\n> ".
QByteArray answer(const QByteArray &line, const QByteArray &printed)
{
    return line + "\r\n" + printed + "> ";
}

// Reset noise: at least one byte, all of them 0x80-0xFF.
bool isNoise(const QByteArray &bytes)
{
    // An empty piece is not noise, so the check fails when nothing at all came before a banner.
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    });
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // True only when the file opened and every byte went in; a short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A process that has ended (a zombie counts: only its parent could still reap it).
bool processGone(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // With no stat file there is no such process, which counts as gone.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The state letter sits two bytes after the closing parenthesis of the command name.
    // lastIndexOf is used because the name itself may contain ')'.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// CPU time a process has used, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // -1 when the process has no stat file.
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = stat.readAll();
    const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

bool isFifo(const QString &path)
{
    struct stat status = {};
    // lstat, not stat: a symlink that leads to a FIFO does not count, only a FIFO at the path
    // itself.
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool waitGone(qint64 pid)
{
    QDeadlineTimer deadline(10000);
    // Polls every 20 ms for at most 10 s; qWait keeps events running meanwhile.
    while (!processGone(pid) && !deadline.hasExpired())
        QTest::qWait(20);
    // Checked once more after the loop, so a process that ended right at the deadline still
    // passes.
    return processGone(pid);
}

// A stand-in for the MicroPython bridge: names its arguments and pid, then echoes its input,
// and ends with exit code 3 when it reads "quit".
const QByteArray standInScript = R"(
process.stdout.write('standin ' + process.argv.slice(2).join(' ') + ' pid ' + process.pid + '\r\n');
process.stdin.on('data', (d) => {
    if (d.includes('quit')) process.exit(3);
    process.stdout.write(d);
});
)";

} // namespace

class TestVboardPort : public QObject
{
    Q_OBJECT

private slots:
    void exactAnswers_data();
    void exactAnswers();
    void bootAndRestart();
    void flashFolder();
    void alarmFiresWhileIdle();
    void muteAfter_data();
    void muteAfter();
    void garbageLeavesAnswersIntact();
    void baudPaces_data();
    void baudPaces();
    void link_data();
    void link();
    void reconnect();
    void refusedStart_data();
    void refusedStart();
    void stopsCleanly_data();
    void stopsCleanly();
    void endsWithItsParent();
    void sessionLeaderOutlivesItsStarter();
    void resetLine_data();
    void resetLine();
    void relay_data();
    void relay();
    void relayGarbageAndMute();
};

void TestVboardPort::exactAnswers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("print") << QByteArray("print(1)\r\n") << QByteArray("print(1)\r\n1\r\n> ");
    QTest::newRow("empty line") << QByteArray("\r\n") << QByteArray("\r\n> ");
    QTest::newRow("multi-line chunk")
        << QByteArray("for i=1,2 do\r\nprint(i)\r\nend\r\n")
        << QByteArray("for i=1,2 do\r\n>> print(i)\r\n>> end\r\n1\r\n2\r\n> ");
    QTest::newRow("error") << QByteArray("foo()\n")
                           << answer("foo()",
                                     "stdin:1: attempt to call a nil value (global 'foo')\r\n");
    // Far more than the pty holds: the board waits for the reader instead of dropping it.
    QTest::newRow("large output arrives whole")
        << QByteArray("print(('y'):rep(200000))\r\n")
        << answer("print(('y'):rep(200000))", QByteArray(200000, 'y') + "\r\n");
    // The Lua string '\n\255' is a bare LF and the byte 0xFF, which uart.write passes on
    // untranslated; a lone CR ends the input line.
    QTest::newRow("raw uart bytes") << QByteArray("uart.write(0, '\\n\\255')\r")
                                    << answer("uart.write(0, '\\n\\255')", "\n\xff");
}

void TestVboardPort::exactAnswers()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    BoardSession board;
    QVERIFY2(board.start({}), qPrintable(board.error));
    // sync takes the banner out of the way, so only this line's reply is read below.
    QVERIFY(board.sync());
    board.send(input);
    // Exactly the expected length first, then 200 ms more, so a reply that is too short or too
    // long both fail the comparison.
    QByteArray received = board.readBytes(expected.size());
    received += board.readFor(200); // nothing more may follow
    QCOMPARE(received, expected);
}

void TestVboardPort::bootAndRestart()
{
    BoardSession board;
    QVERIFY2(board.start({}), qPrintable(board.error));
    // readUntil stops at the first prompt, so the banner must be all that precedes it.
    QCOMPARE(board.readUntil("> "), banner + "> ");
    board.send("x = 1 node.restart()\r\n");
    // The restart follows the echo directly: the banner comes next, and x is nil afterwards.
    QCOMPARE(board.readUntil("> "), "x = 1 node.restart()\r\n" + banner + "> ");
    board.send("=x\r\n");
    QCOMPARE(board.readUntil("> "), answer("=x", "nil\r\n"));
}

void TestVboardPort::flashFolder()
{
    QTemporaryDir tmp;
    const QString flash = tmp.filePath("flash");
    QVERIFY(QDir().mkpath(flash));
    // init.lua prints the first name next() finds in file.list(); it is the only file, so that
    // name is its own.
    QVERIFY(writeFile(flash + "/init.lua", "print('init from ' .. next(file.list()))\n"));

    BoardSession board;
    QVERIFY2(board.start({"--flash", flash}), qPrintable(board.error));
    QCOMPARE(board.readUntil("> "), banner + "init from init.lua\r\n> ");

    board.send(
        "f = file.open('notes.txt', 'w+') f:writeline('first') f:write('second') f:close()\r\n");
    // Waiting for the prompt means the board has closed the file before the host reads it.
    QVERIFY(!board.readUntil("> ").isEmpty());
    QFile notes(flash + "/notes.txt");
    QVERIFY(notes.open(QIODevice::ReadOnly));
    // writeline adds "\n" and write adds nothing, so the file ends without a newline.
    QCOMPARE(notes.readAll(), "first\nsecond");

    // Written by the host while the board runs, so the board must read the folder live.
    QVERIFY(writeFile(flash + "/host.txt", "from the host\n"));
    board.send("print(file.list()['host.txt'], file.open('host.txt') and file.readline())\r\n");
    // 14 is the size of "from the host\n". readline keeps the LF, which print turns into CR LF
    // ahead of its own CR LF.
    QCOMPARE(board.readUntil("> "),
             answer("print(file.list()['host.txt'], file.open('host.txt') and file.readline())",
                    "14\tfrom the host\r\n\r\n"));
    QVERIFY(board.stop());
    // A folder given with --flash survives stop, unlike the temporary one checked in stopsCleanly.
    QVERIFY2(QFile::exists(flash + "/notes.txt"), "a given flash folder is kept");
}

void TestVboardPort::alarmFiresWhileIdle()
{
    BoardSession board;
    QVERIFY2(board.start({}), qPrintable(board.error));
    QVERIFY(board.sync());
    const QByteArray line =
        "tmr.create():alarm(100, tmr.ALARM_SINGLE, function() print('alarm!') end)";
    board.send(line + "\r\n");
    // The alarm line prints nothing itself, so its reply is only the echo and the prompt.
    QCOMPARE(board.readUntil("> "), answer(line, ""));
    // 100 ms later the alarm prints with no input sent and no prompt after it.
    QCOMPARE(board.readUntil("alarm!\r\n"), "alarm!\r\n");
    // A single alarm fires once, so the next 300 ms bring nothing.
    QCOMPARE(board.readFor(300), QByteArray());
}

void TestVboardPort::muteAfter_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestVboardPort::muteAfter()
{
    QFETCH(QByteArray, lineEnd);
    BoardSession board;
    // The board answers two lines and then goes silent without ending.
    QVERIFY2(board.start({"--mute-after", "2"}), qPrintable(board.error));
    QCOMPARE(board.readUntil("> "), banner + "> ");
    board.send("print(1)" + lineEnd);
    QCOMPARE(board.readUntil("> "), answer("print(1)", "1\r\n"));
    board.send("tmr.create():alarm(50, tmr.ALARM_AUTO, function() print('tick') end)" + lineEnd);
    // The second line set up a timer repeating every 50 ms; reading up to its first tick shows
    // that it runs.
    QVERIFY(board.readUntil("tick\r\n").endsWith("tick\r\n"));
    // The third line gets no answer, and the ticking stops too.
    board.send("print(3)" + lineEnd);
    // Drains whatever was still in flight before the silence is measured.
    board.readFor(100);
    // 700 ms would hold about 14 ticks of a live 50 ms timer; none may come, while the process
    // keeps running.
    QCOMPARE(board.readFor(700), QByteArray());
    QCOMPARE(board.process.state(), QProcess::Running);
}

void TestVboardPort::garbageLeavesAnswersIntact()
{
    BoardSession board;
    QVERIFY2(board.start({"--garbage"}), qPrintable(board.error));

    // Noise only ever precedes a banner; NULs may sit between pieces.
    QByteArray boot = board.readUntil("> ");
    // The banner is found by its first nine bytes in the raw stream, before NULs are removed.
    const qsizetype bannerAt = boot.indexOf(banner.left(9));
    // Greater than zero: some noise must come before the banner.
    QVERIFY(bannerAt > 0);
    QVERIFY(isNoise(boot.left(bannerAt).replace('\0', QByteArray())));
    QCOMPARE(boot.mid(bannerAt).replace('\0', QByteArray()), banner + "> ");

    board.send("print(1)\r\n");
    QByteArray raw = board.readUntil("> ");
    // NULs are mixed into ordinary answers too, not only into the boot output.
    QVERIFY(raw.contains('\0'));
    QCOMPARE(raw.replace('\0', QByteArray()), "print(1)\r\n1\r\n> ");

    // From here the session drops NULs as it reads, so markers can match even where NULs would
    // split them.
    board.stripNuls = true;
    board.send("for i=1,2 do\r\nprint(i)\r\nend\r\n");
    QCOMPARE(board.readUntil("2\r\n> "), "for i=1,2 do\r\n>> print(i)\r\n>> end\r\n1\r\n2\r\n> ");
    board.send("node.restart()\r\n");
    const QByteArray echo = "node.restart()\r\n";
    const QByteArray restart = board.readUntil(banner + "> ");
    QVERIFY(restart.startsWith(echo));
    // The length leaves out the echo at the front and the banner plus the two prompt bytes at the
    // back; what remains must be reset noise.
    QVERIFY(isNoise(restart.mid(echo.size(), restart.size() - echo.size() - banner.size() - 2)));
}

void TestVboardPort::baudPaces_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<int>("bytesOnTheLine");

    // A Lua comment of 1202 bytes prints nothing, but its bytes still cross the line twice: in,
    // and back as echo.
    const QByteArray comment = "--" + QByteArray(1200, 'c');
    QTest::newRow("long output") << QByteArray("print(('x'):rep(1200))")
                                 << QByteArray(1200, 'x') + "\r\n"
                                 << 1200;
    // Read at the line's pace, then echoed at it.
    QTest::newRow("long input") << comment << QByteArray() << 2 * 1200;
}

void TestVboardPort::baudPaces()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, printed);
    QFETCH(int, bytesOnTheLine);
    BoardSession board;
    QVERIFY2(board.start({"--baud", "9600"}), qPrintable(board.error));
    QVERIFY(board.sync());

    QElapsedTimer clock;
    clock.start();
    board.send(line + "\r\n");
    QCOMPARE(board.readUntil("\r\n> "), answer(line, printed));
    // 9600 baud carries 960 bytes a second; the answer cannot have come faster.
    QVERIFY2(clock.elapsed() >= bytesOnTheLine * 1000 / 960 * 8 / 10,
             qPrintable(QString("answered after %1 ms").arg(clock.elapsed())));
}

void TestVboardPort::link_data()
{
    QTest::addColumn<bool>("stale");
    QTest::newRow("new link") << false;
    QTest::newRow("replaces a stale link") << true;
}

void TestVboardPort::link()
{
    QFETCH(bool, stale);
    QTemporaryDir tmp;
    const QString link = tmp.filePath("ttyBOARD");
    // The reset FIFO is named after the link with ".reset" appended.
    const QString resetLine = link + ".reset";
    if (stale) {
        // A link leading elsewhere and a leftover FIFO: start must replace both instead of
        // refusing.
        QVERIFY(QFile::link("/dev/null", link));
        QVERIFY(mkfifo(QFile::encodeName(resetLine).constData(), 0600) == 0);
    }

    BoardSession board;
    QVERIFY2(board.start({"--link", link}), qPrintable(board.error));
    QCOMPARE(board.path, link);
    QVERIFY(QFileInfo(link).isSymLink());
    // The link must lead to a pty.
    QVERIFY(QFileInfo(link).symLinkTarget().startsWith("/dev/pts/"));
    QVERIFY(isFifo(resetLine));
    QVERIFY(board.sync());
    QVERIFY(board.stop());
    // Both checks are needed, because exists() follows the link and is false for a dangling one
    // that is still there.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(resetLine));
}

void TestVboardPort::reconnect()
{
    BoardSession board;
    QVERIFY2(board.start({}), qPrintable(board.error));
    QVERIFY(board.sync());
    // Output made while nobody listens must not upset the board.
    board.send("tmr.create():alarm(20, tmr.ALARM_AUTO, function() print('while away') end)\r\n");
    for (int round = 0; round < 3; ++round) {
        board.closePort();
        // With the port closed the board idles; it must not spin on a hang-up.
        const qint64 before = cpuTicks(board.process.processId());
        QTest::qWait(500);
        QVERIFY(cpuTicks(board.process.processId()) - before < 20);
        QVERIFY(board.openPort());
        // Each reopen must reach a fresh prompt; the round number goes into the failure message.
        QVERIFY2(board.sync(), qPrintable(QString("round %1").arg(round)));
    }

    // Far more output than the pty holds, with nobody reading: the board waits a while for
    // a reader, then lets it go as a line with nothing attached would, and answers again.
    board.send("print(('z'):rep(300000))\r\n");
    board.closePort();
    // Three seconds with no reader, so the board has to let the output go.
    QTest::qWait(3000);
    QVERIFY(board.openPort());
    QByteArray late;
    QVERIFY(board.sync(&late));
    // Of the 300000 'z' bytes, fewer than 100000 may still arrive after reopening.
    QVERIFY(late.count('z') < 100000);
    QCOMPARE(board.process.state(), QProcess::Running);
}

void TestVboardPort::refusedStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // Exit code 2 for command lines that do not parse, 1 for ones that parse but cannot be carried
    // out.
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2;
    QTest::newRow("unknown firmware") << QStringList{"--firmware", "basic"} << 2;
    QTest::newRow("missing value") << QStringList{"--link"} << 2;
    QTest::newRow("baud too low") << QStringList{"--baud", "10"} << 2;
    QTest::newRow("baud not a number") << QStringList{"--baud", "fast"} << 2;
    QTest::newRow("negative mute") << QStringList{"--mute-after", "-1"} << 2;
    QTest::newRow("value on a flag") << QStringList{"--garbage=yes"} << 2;
    QTest::newRow("link over a file") << QStringList{"--link", "FILE"} << 1;
    QTest::newRow("no bridge script")
        << QStringList{"--firmware", "micropython", "--mpboard", "DIR"} << 1;
}

void TestVboardPort::refusedStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("file"), "keep"));
    // FILE and DIR are replaced with paths in this test's temporary folder, which the data
    // function cannot know.
    arguments.replaceInStrings("FILE", tmp.filePath("file"));
    arguments.replaceInStrings("DIR", tmp.path());

    QProcess process;
    process.start(ZARVEX_VBOARD_EXE, arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), exitCode);
    // A refusal writes nothing to stdout, where a started board names its port, and writes a
    // message with the program's prefix to stderr.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(process.readAllStandardError().startsWith("zarvex-vboard: "));
    QFile file(tmp.filePath("file"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The board must leave a file at the link path as it was.
    QCOMPARE(file.readAll(), "keep");
}

void TestVboardPort::stopsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("running");

    QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArray();
    QTest::newRow("SIGINT") << int(SIGINT) << QByteArray();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QByteArray();
    // The watchdog never fires here; only the signal can end the loop.
    QTest::newRow("SIGTERM while busy")
        << int(SIGTERM) << QByteArray("while true do tmr.wdclr() end\r\n");
}

void TestVboardPort::stopsCleanly()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, running);
    QTemporaryDir tmp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // TMPDIR points into the test's own folder, so the board's temporary flash folder can be found
    // here and checked to be gone.
    environment.insert("TMPDIR", tmp.path());

    BoardSession board;
    QVERIFY2(board.start({"--link", tmp.filePath("port")}, environment), qPrintable(board.error));
    // Exactly one temporary folder is made at start.
    QCOMPARE(QDir(tmp.path()).entryList({"zarvex-vboard-*"}, QDir::Dirs).size(), 1);
    QVERIFY(board.sync());
    board.send(running);
    // Gives the busy loop time to start before the signal arrives.
    QTest::qWait(200);

    QVERIFY(board.stop(signal));
    // Every signal in the rows, even during the busy loop, must end the board with a normal exit
    // and code 0.
    QCOMPARE(board.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(board.process.exitCode(), 0);
    QCOMPARE(board.process.readAllStandardOutput(), QByteArray()); // only the path, read at start
    // The temporary flash folder and the link are gone.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
}

void TestVboardPort::endsWithItsParent()
{
    // The board's parent is a shell that goes away after a moment.
    QProcess shell;
    // "$0" is the board executable, passed as sh's first argument. The shell starts it in the
    // background, prints its pid, and ends a second later.
    shell.start("sh", {"-c", "\"$0\" & echo $!; sleep 1", ZARVEX_VBOARD_EXE});
    QVERIFY(shell.waitForStarted());
    QByteArray lines;
    QDeadlineTimer deadline(10000);
    // Two lines are awaited, the pid from echo and the board's own line on the shell's stdout; the
    // numeric one is taken as the pid.
    while (lines.count('\n') < 2 && !deadline.hasExpired()) {
        shell.waitForReadyRead(100);
        lines += shell.readAllStandardOutput();
    }
    bool numeric = false;
    qint64 pid = 0;
    for (const QByteArray &line : lines.split('\n')) {
        if (const qint64 value = line.toLongLong(&numeric); numeric)
            pid = value;
    }
    QVERIFY2(pid > 0, lines.constData());
    // Still alive while its parent shell runs.
    QVERIFY(!processGone(pid));
    QVERIFY(shell.waitForFinished(10000));
    // Once the parent has ended, the board must end by itself within 10 s.
    QVERIFY(waitGone(pid));
}

void TestVboardPort::sessionLeaderOutlivesItsStarter()
{
    // Started in a session of its own by a shell that goes away after a moment: the board
    // is no child of anything that should end it.
    QTemporaryDir tmp;
    const QString link = tmp.filePath("port");
    QProcess shell;
    // setsid gives the board a session of its own; its stdout goes to /dev/null, so only the pid
    // line comes back.
    shell.start("sh", {"-c", "setsid \"$0\" --link \"$1\" >/dev/null & echo $!; sleep 1",
                       ZARVEX_VBOARD_EXE, link});
    QVERIFY(shell.waitForFinished(10000));
    const qint64 pid = shell.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);
    // Time for the board to make its link before it is checked and opened.
    QTest::qWait(500);
    QVERIFY(!processGone(pid));

    BoardSession board;
    // The board is no child of this session, so its port path is set by hand for openPort.
    board.path = link;
    QVERIFY(board.openPort());
    QVERIFY(board.sync());
    board.closePort();
    // Closing the port must not end the board either.
    QTest::qWait(300);
    QVERIFY(!processGone(pid));
    ::kill(pid_t(pid), SIGTERM);
    // It is not this process's child, so it is ended with a plain kill and watched through /proc.
    QVERIFY(waitGone(pid));
}

void TestVboardPort::resetLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("prompt");
    QTest::addColumn<QByteArray>("askCause");
    QTest::addColumn<QByteArray>("cause");

    // The causes the firmwares report for their reset pin.
    QTest::newRow("NodeMCU") << QStringList() << QByteArray("> ")
                             << QByteArray("=node.bootreason()") << QByteArray("2\t6\r\n");
    QTest::newRow("MicroPython") << QStringList{"--firmware", "micropython"} << QByteArray(">>> ")
                                 << QByteArray("import machine;print(machine.reset_cause())")
                                 << QByteArray("\r\n6\r\n");
}

void TestVboardPort::resetLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, prompt);
    QFETCH(QByteArray, askCause);
    QFETCH(QByteArray, cause);
    QTemporaryDir tmp;
    const QString link = tmp.filePath("port");
    BoardSession board;
    // The row's firmware arguments are followed by a link, which brings the reset FIFO, and a
    // flash folder inside the test's folder.
    QVERIFY2(board.start(arguments << "--link" << link << "--flash" << tmp.filePath("flash")),
             qPrintable(board.error));
    QVERIFY(!board.readUntil(prompt).isEmpty());
    board.send("x = 42\r\n");
    QVERIFY(!board.readUntil(prompt).isEmpty());

    QFile line(link + ".reset");
    // Unbuffered, so the single byte reaches the FIFO when written.
    QVERIFY(line.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(line.write("1"), 1);
    line.close();
    // The board starts over: its banner again, nothing of what it held before.
    QVERIFY(!board.readUntil(prompt).isEmpty());
    board.send(askCause + "\r\n");
    const QByteArray answer = board.readUntil(prompt);
    // Only "contains", since the two firmwares echo and prompt differently.
    QVERIFY2(answer.contains(cause), answer.constData());
    board.send("print(x)\r\n");
    const QByteArray forgotten = board.readUntil(prompt);
    // x was set before the reset; no reply may show 42 now.
    QVERIFY(!forgotten.isEmpty() && !forgotten.contains("42"));
}

void TestVboardPort::relay_data()
{
    QTest::addColumn<bool>("fromEnvironment");
    QTest::newRow("--mpboard") << false;
    QTest::newRow("ZARVEX_MPBOARD") << true;
}

void TestVboardPort::relay()
{
    QFETCH(bool, fromEnvironment);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("mpboard.js"), standInScript));
    const QString flash = tmp.filePath("flash");
    QStringList arguments = {"--firmware", "micropython", "--flash", flash};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (fromEnvironment)
        environment.insert("ZARVEX_MPBOARD", tmp.path());
    else
        arguments << "--mpboard" << tmp.path();

    BoardSession board;
    QVERIFY2(board.start(arguments, environment), qPrintable(board.error));
    const QByteArray hello = board.readUntil("\r\n");
    QVERIFY2(hello.startsWith("standin --flash " + flash.toLocal8Bit() + " pid "),
             hello.constData());
    const qint64 child = hello.mid(hello.lastIndexOf(' ') + 1).trimmed().toLongLong();
    // The board has made the flash folder.
    QVERIFY(QFileInfo(flash).isDir());

    // Bytes go both ways unchanged, control characters and bare LFs included.
    const QByteArray bytes = QByteArray("\x03\x01print(1)\x04\n\r\x02\xff");
    board.send(bytes);
    // Reading up to the last two bytes: the whole sequence must come back unchanged.
    QCOMPARE(board.readUntil("\x02\xff"), bytes);

    // When the bridge ends, so does the board, with a reason.
    board.send("quit");
    QVERIFY(board.process.waitForFinished(10000));
    // The board exits with 1 and names the bridge's own exit code 3 on stderr.
    QCOMPARE(board.process.exitCode(), 1);
    QVERIFY(board.process.readAllStandardError().contains("exit code 3"));
    // The bridge process must be gone as well.
    QVERIFY(waitGone(child));
}

void TestVboardPort::relayGarbageAndMute()
{
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("mpboard.js"), standInScript));
    BoardSession board;
    // "--firmware=micropython" covers the option=value form too.
    QVERIFY2(board.start({"--firmware=micropython", "--mpboard", tmp.path(), "--garbage",
                          "--mute-after", "1"}),
             qPrintable(board.error));
    QByteArray boot = board.readUntil("\r\n");
    boot.replace('\0', QByteArray());
    const qsizetype hello = boot.indexOf("standin");
    QVERIFY(isNoise(boot.left(hello)));
    const qint64 child = boot.mid(boot.lastIndexOf(' ') + 1).trimmed().toLongLong();

    board.stripNuls = true;
    board.send("a = 1\r\n");
    QCOMPARE(board.readUntil("a = 1\r\n"), "a = 1\r\n");
    board.send("b = 2\r\n");
    // With --mute-after 1, the second line brings nothing within 700 ms.
    QCOMPARE(board.readFor(700), QByteArray());

    // Stopping the board ends the bridge too.
    QVERIFY(board.stop());
    // The bridge must end with the board.
    QVERIFY(waitGone(child));
}

QTEST_GUILESS_MAIN(TestVboardPort)
#include "tst_vboard_port.moc"

/*
 * End-to-end tests of the command-line program. Each test runs it as a separate process, through
 * runCli or TCliBoard, against a TVirtualBoard whose flash is a local folder the test writes and
 * reads directly, then checks the exit code, both output streams and the files on each side. Data
 * functions add rows per firmware and, through forTransferPaths, per way the board takes file
 * transfers. Most tests prepare flash and local files, run commands, then compare bytes; some pace
 * the board at 115200 baud, start the program with QProcess to kill it or the board mid-transfer,
 * or leave a program running on the board first.
 */
#include "clirun.h"
#include "dialects/myesplanguage.h"
#include "support/exactbytesfiles.h"
#include "support/ptypeer.h"
#include "support/realisticscripts.h"
#include "support/testfolders.h"
#include "support/virtualboard.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// toLatin1 gives one byte per character; for the accented letters used here those bytes are the
// same as in windows-1252.
QByteArray latin1252(const char *utf8)
{
    // "Grüße, café" and friends: every character has a single byte in windows-1252.
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

// Each slot is a Qt Test function; a slot ending in _data supplies the rows of the slot of the
// same name.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void textComesBackInTheFirmwaresCodePage_data();
    void textComesBackInTheFirmwaresCodePage();
    void catPrintsTheText();
    void getSeveralIntoAFolder_data();
    void getSeveralIntoAFolder();
    void getRefusesUnsafeNames_data();
    void getRefusesUnsafeNames();
    void info_data();
    void info();
    void exec_data();
    void exec();
    void runPrintsTheProgramsOutput_data();
    void runPrintsTheProgramsOutput();
    void compile_data();
    void compile();
    void format_data();
    void format();
    void restart_data();
    void restart();
    void verboseTalksOnStandardError();
    void missingBoardFileFails_data();
    void missingBoardFileFails();
    void failsBeforeTheBoard_data();
    void failsBeforeTheBoard();
    void silentBoard_data();
    void silentBoard();
    void portsAndTheDefaultPort_data();
    void portsAndTheDefaultPort();
    void boardNames_data();
    void boardNames();
    void failedUploadsKeepTheOldFile_data();
    void failedUploadsKeepTheOldFile();
    void interruptedUploadKeepsTheOldFile_data();
    void interruptedUploadKeepsTheOldFile();
    void binaryRoundTrip_data();
    void binaryRoundTrip();
    void exactBytesBothWays_data();
    void exactBytesBothWays();
    void largeFilesAtRealSpeed_data();
    void largeFilesAtRealSpeed();
    void utf8WithTheLocalesCodePage();
    void busyBoards_data();
    void busyBoards();
    void stopsTheBoardsProgram_data();
    void stopsTheBoardsProgram();
    void rescuesAnUnreachableBoard_data();
    void rescuesAnUnreachableBoard();
    void folderTreeBothWays();
    void mainImportsAModuleFromLib();
    void folderCommandsRefused_data();
    void folderCommandsRefused();
    void nodemcuNameWithASlashIsOneName();
    void temporaryFileIsNoUserFile_data();
    void temporaryFileIsNoUserFile();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void namesLikeOptions_data();
    void namesLikeOptions();
    void removeNamesWithASlash_data();
    void removeNamesWithASlash();
    void longPythonLine();
    void secondProgramOnABusyPort();
};

// The desktop's code page follows the locale: a UTF-8 locale, as on most desktops.
void TestCli::initTestCase()
{
    // Set before any row runs; runCli copies the current environment, so every started program
    // sees the UTF-8 locale.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestCli::roundTrip_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // Each sample holds something a text transfer could change: quotes and backslashes needing
    // escapes, Lua long-bracket closers, the cut markers, prompt characters, tabs and trailing
    // blanks, a missing final line feed, empty content and lines past 80 characters.
    const QList<QPair<const char *, QByteArray>> files{
        {"quotes", "print('single') print(\"double\")\nx = \"it's\" .. 'say \"hi\"'\n"},
        {"backslashes", "path = \"C:\\\\new\\\\table\" -- \\n \\t \\x41 \\\\\nend\\\n"},
        {"long brackets", "a = [[x]] b = \"]==]\" c = \"]===]\"\n]==]\n]===]\n"},
        {"line ends in part of a bracket", "x = 1 --]=\ny = 2 --]==\n"},
        {"read marker", "-=cut\n-=cut45000.5cut=-\ncut=-\n"},
        {"prompt characters", "if a > b then print('>') end\n>>> x\n> \n"},
        {"tabs and trailing blanks", "\tindented\t\ntrailing   \n   \n\t\n"},
        {"no final line feed", "line one\nline two"},
        {"empty file", ""},
        {"only line feeds", "\n\n\n"},
        {"one character, no line feed", "x"},
        {"percent and braces", "print(string.format('%d%%', 5)) -- {0} %s\n"},
        {"long lines",
         QByteArray(81, 'a') + '\n' + QByteArray(250, 'b') + '\n' + QByteArray(160, 'c')},
    };
    // Every sample runs on both firmwares under the board name file.txt; the sixty-line file adds
    // one more row per firmware, its star counts cycling through 0 to 6.
    for (const auto firmware : {TVirtualBoard::NodeMCU, TVirtualBoard::MicroPython}) {
        const QString board = firmwareName(firmware);
        for (const auto &[tag, content] : files)
            QTest::addRow("%s: %s", qPrintable(board), tag) << firmware << "file.txt" << content;
        QByteArray manyLines;
        for (int i = 0; i < 60; ++i)
            manyLines += "line " + QByteArray::number(i) + " = '" + QByteArray(i % 7, '*') + "'\n";
        QTest::addRow("%s: sixty lines", qPrintable(board)) << firmware << "many.txt" << manyLines;
    }
    // Code-page rows are per firmware: NodeMCU stores windows-1252 bytes and MicroPython UTF-8,
    // the same forms textComesBackInTheFirmwaresCodePage expects on each flash.
    QTest::newRow("nodemcu: windows-1252 text")
        << TVirtualBoard::NodeMCU << "umlaut.lua" << latin1252("-- Grüße, café\nx = 'ÄÖÜ ß €'\n");
    QTest::newRow("micropython: UTF-8 text") << TVirtualBoard::MicroPython << "umlaut.py"
                                             << QByteArray("# Grüße, café\nx = 'ÄÖÜ ß € ✓'\n");
}

// put, then ls, get and rm: the board's flash holds exactly the uploaded bytes and get gives
// them back.
void TestCli::roundTrip()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));

    writeTextFile(cli.localFile(QStringLiteral("original")), content);
    const TCliResult put =
        cli.run({QStringLiteral("put"), cli.localFile(QStringLiteral("original")), name});
    QVERIFY_SUCCESS(put);
    // A successful put prints nothing on either stream.
    QCOMPARE(put.out, QByteArray());
    QCOMPARE(put.err, QByteArray());
    QCOMPARE(readFileBytes(cli.flashFile(name)), content);

    const TCliResult ls = cli.run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    // One line per file: name, tab, size in bytes; a 3-byte file gives "file.txt\t3\n" and the
    // empty file "file.txt\t0\n".
    QCOMPARE(ls.out, (name + '\t' + QString::number(content.size()) + '\n').toUtf8());

    // Saved under its own name in the current folder.
    const TCliResult get = cli.run({QStringLiteral("get"), name});
    QVERIFY_SUCCESS(get);
    QCOMPARE(get.out, QByteArray());
    // With no local name, get writes into the working folder, which TCliBoard sets to local.
    QCOMPARE(readFileBytes(cli.localFile(name)), content);

    const TCliResult rm = cli.run({QStringLiteral("rm"), name});
    QVERIFY_SUCCESS(rm);
    QCOMPARE(rm.out, QByteArray());
    QCOMPARE(rm.err, QByteArray());
    QVERIFY(!QFile::exists(cli.flashFile(name)));
    // An empty flash lists as no output at all.
    QCOMPARE(cli.run({QStringLiteral("ls")}).out, QByteArray());
}

// Text in the desktop's code page comes back in the code page the firmware speaks.
void TestCli::textComesBackInTheFirmwaresCodePage_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nodemcu: UTF-8 becomes windows-1252")
        << TVirtualBoard::NodeMCU << QByteArray("-- Grüße\n") << latin1252("-- Grüße\n");
    QTest::newRow("micropython: windows-1252 becomes UTF-8")
        << TVirtualBoard::MicroPython << latin1252("# café\n") << QByteArray("# café\n");
}

void TestCli::textComesBackInTheFirmwaresCodePage()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));

    writeTextFile(cli.localFile(QStringLiteral("original")), content);
    // The same option gives opposite conversions: NodeMCU's flash ends up in windows-1252,
    // MicroPython's in UTF-8.
    QVERIFY_SUCCESS(
        cli.run({QStringLiteral("--codepage"), QStringLiteral("1252"), QStringLiteral("put"),
                 cli.localFile(QStringLiteral("original")), "f.txt"}));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("f.txt"))), expected);
    // A folder as LOCAL receives the file under its board name.
    QVERIFY(QDir(cli.local.path()).mkdir(QStringLiteral("down")));
    QVERIFY_SUCCESS(
        cli.run({QStringLiteral("--codepage"), QStringLiteral("1252"), QStringLiteral("get"),
                 QStringLiteral("f.txt"), cli.localFile(QStringLiteral("down"))}));
    // get keeps the board's form: the local copy equals the flash, not the original content.
    QCOMPARE(readFileBytes(cli.localFile(QStringLiteral("down/f.txt"))), expected);
}

void TestCli::catPrintsTheText()
{
    TCliBoard cli(TVirtualBoard::NodeMCU);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // The flash holds windows-1252 bytes; with --codepage 1252 cat writes them as UTF-8 on
    // standard output, the tab and the missing final line feed kept.
    writeTextFile(cli.flashFile(QStringLiteral("note.txt")), latin1252("Grüße\n\tcafé"));
    const TCliResult cat = cli.run({QStringLiteral("--codepage"), QStringLiteral("1252"),
                                    QStringLiteral("cat"), QStringLiteral("note.txt")});
    QVERIFY_SUCCESS(cat);
    QCOMPARE(cat.out, QByteArray("Grüße\n\tcafé"));
}

void TestCli::getSeveralIntoAFolder_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::newRow("nodemcu") << TVirtualBoard::NodeMCU;
    QTest::newRow("micropython") << TVirtualBoard::MicroPython;
}

// Each file under its name in the folder, byte for byte.
void TestCli::getSeveralIntoAFolder()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const QList<QPair<QString, QByteArray>> files{
        {"a.lua", "x = 1\nprint(x)\n"}, {"b.txt", "no final line end"}, {"c.txt", ""}};
    for (const auto &[name, content] : files)
        writeTextFile(cli.flashFile(name), content);
    QVERIFY(QDir(cli.local.path()).mkdir("down"));
    // Several board names followed by a folder: the last argument is the destination.
    const TCliResult get = cli.run({"get", "a.lua", "b.txt", "c.txt", "down"});
    QVERIFY_SUCCESS(get);
    QCOMPARE(get.out, QByteArray());
    for (const auto &[name, content] : files)
        QCOMPARE(readFileBytes(cli.localFile("down/" + name)), content);

    // A missing name is reported; the others are saved all the same.
    const TCliResult partly = cli.run({"get", "gone.lua", "b.txt", "again"});
    // The destination is checked before any board file is read; nothing is written, since the
    // mkdir of the same name that follows succeeds.
    QCOMPARE(partly.exitCode, exitUsage); // "again" is no folder
    QVERIFY(QDir(cli.local.path()).mkdir("again"));
    const TCliResult missing = cli.run({"get", "gone.lua", "b.txt", "again"});
    // A single missing name makes the whole run fail with 1, though b.txt was saved.
    QCOMPARE(missing.exitCode, exitOperationFailed);
    QCOMPARE(missing.err, QByteArray("error: no file gone.lua on the board\n"));
    // Only b.txt: no empty file is left behind for gone.lua.
    QCOMPARE(QDir(cli.localFile("again")).entryList(QDir::Files), QStringList{"b.txt"});
}

void TestCli::getRefusesUnsafeNames_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("saved");
    // Rows ask for the unsafe name into the current folder, into "inner", and beside a good name;
    // saved lists what must appear in inner.
    QTest::newRow("into the current folder") << QStringList{"get", "../evil.lua"} << QStringList();
    QTest::newRow("into a folder") << QStringList{"get", "../evil.lua", "inner"} << QStringList();
    QTest::newRow("with a good one")
        << QStringList{"get", "../evil.lua", "good.lua", "inner"} << QStringList{"good.lua"};
}

// NodeMCU names may hold "/": saved into a folder they would land elsewhere, so they are
// refused and nothing is written for them.
void TestCli::getRefusesUnsafeNames()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, saved);
    TCliBoard cli(TVirtualBoard::NodeMCU);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // A name holding ".." can only be made on the board itself, so Lua writes it through exec; in
    // the flash folder "../" would leave that folder.
    QVERIFY_SUCCESS(cli.run({"exec", "file.putcontents('../evil.lua', 'print(1)')"}));
    writeTextFile(cli.flashFile("good.lua"), "print(2)\n");
    // Two files, and the empty piece after the last line feed, give three parts.
    QCOMPARE(cli.run({"ls"}).out.split('\n').size(), 3);
    QVERIFY(QDir(cli.local.path()).mkpath("inner"));
    // The parent of the local folder, where "../evil.lua" would land if the name were used as a
    // path.
    const QString outer = QFileInfo(cli.local.path()).absolutePath();

    const TCliResult get = cli.run(arguments);
    // The refusal fails the run with 1 even when good.lua was saved in the same call.
    QCOMPARE(get.exitCode, exitOperationFailed);
    QVERIFY2(get.err.startsWith("error: The board file \"../evil.lua\" is not saved"),
             get.err.constData());
    QCOMPARE(QDir(cli.localFile("inner")).entryList(QDir::Files), saved);
    // The row saving into the current folder must not write there either.
    QCOMPARE(QDir(cli.local.path()).entryList(QDir::Files), QStringList());
    QVERIFY(!QFile::exists(outer + "/evil.lua"));

    // With a local name of the user's choice the file is saved there.
    QVERIFY_SUCCESS(cli.run({"get", "../evil.lua", "chosen.lua"}));
    QCOMPARE(readFileBytes(cli.localFile("chosen.lua")), QByteArray("print(1)"));
}

void TestCli::info_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("firmwareArguments");
    QTest::addColumn<QString>("start");
    // With no --firmware or with "auto" the program recognises the board; the other rows name it.
    // start is how the one output line begins.
    QTest::newRow("nodemcu recognised") << TVirtualBoard::NodeMCU << QStringList() << "NodeMCU V";
    QTest::newRow("nodemcu named")
        << TVirtualBoard::NodeMCU << QStringList{"--firmware", "nodemcu"} << "NodeMCU V";
    QTest::newRow("micropython recognised")
        << TVirtualBoard::MicroPython << QStringList{"--firmware", "auto"} << "MicroPython (";
    QTest::newRow("micropython named")
        << TVirtualBoard::MicroPython << QStringList{"--firmware", "micropython"}
        << "MicroPython (";
}

void TestCli::info()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, firmwareArguments);
    QFETCH(QString, start);
    TVirtualBoard board(firmware);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    // runCli directly, since TCliBoard always names the firmware.
    const TCliResult info =
        runCli(QStringList{"--port", board.portPath()} + firmwareArguments + QStringList{"info"},
               {board.portPath()});
    QVERIFY_SUCCESS(info);
    QCOMPARE(info.err, QByteArray());
    const QStringList lines = QString::fromUtf8(info.out).split('\n');
    // "line\n" split at "\n" gives the line and an empty string, hence two parts.
    QCOMPARE(lines.size(), 2); // one line and its line feed
    QVERIFY2(lines.first().startsWith(start), info.out.constData());
    QVERIFY(lines.last().isEmpty());
}

void TestCli::exec_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("output");
    for (const auto firmware : {TVirtualBoard::NodeMCU, TVirtualBoard::MicroPython}) {
        const QString board = firmwareName(firmware);
        QTest::addRow("%s: sum", qPrintable(board))
            << firmware << "print(1+1)" << QByteArray("2\n");
        QTest::addRow("%s: prints nothing", qPrintable(board))
            << firmware << "x = 5" << QByteArray();
        // The prompt's characters in the line and in the answer end nothing early.
        QTest::addRow("%s: prompt characters", qPrintable(board))
            << firmware << "print('a >>> b', 3 > 2)"
            << (firmware == TVirtualBoard::NodeMCU ? QByteArray("a >>> b\ttrue\n")
                                                   : QByteArray("a >>> b True\n"));
    }
    QTest::newRow("nodemcu: several lines")
        << TVirtualBoard::NodeMCU << "for i = 1, 3 do print(i) end" << QByteArray("1\n2\n3\n");
    // The C++ "\\n" sends a backslash and n inside a Python string, so one line prints three; a
    // real line break in exec is a usage error, as failsBeforeTheBoard shows.
    QTest::newRow("micropython: several lines")
        << TVirtualBoard::MicroPython << "print('1\\n2\\n3')" << QByteArray("1\n2\n3\n");
}

void TestCli::exec()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, line);
    QFETCH(QByteArray, output);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const TCliResult exec = cli.run({QStringLiteral("exec"), line});
    QVERIFY_SUCCESS(exec);
    // Exactly what the board printed, nothing for an assignment.
    QCOMPARE(exec.out, output);
    QCOMPARE(exec.err, QByteArray());
}

void TestCli::runPrintsTheProgramsOutput_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("nodemcu") << TVirtualBoard::NodeMCU << "hello.lua"
                             << QByteArray("print('hello')\nfor i = 1, 2 do print(i * 10) end\n")
                             << QByteArray("hello\n10\n20\n");
    QTest::newRow("micropython") << TVirtualBoard::MicroPython << "hello.py"
                                 << QByteArray("print('hello')\nfor i in (1, 2):\n    "
                                               "print(i * 10)\n")
                                 << QByteArray("hello\n10\n20\n");
    QTest::newRow("nodemcu: prints nothing")
        << TVirtualBoard::NodeMCU << "quiet.lua" << QByteArray("x = 1\n") << QByteArray();
}

void TestCli::runPrintsTheProgramsOutput()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, output);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // Uploaded under the local file's own name.
    writeTextFile(cli.localFile(name), program);
    QVERIFY_SUCCESS(cli.run({QStringLiteral("put"), cli.localFile(name)}));
    // run takes the board name, which put gave from the local file's name.
    const TCliResult run = cli.run({QStringLiteral("run"), name});
    QVERIFY_SUCCESS(run);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, QByteArray());
}

void TestCli::compile_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("compiled");
    // Only NodeMCU compiles: prog.lua gains prog.lc; a syntax error, a file without .lua and any
    // MicroPython file fail with 1 and leave compiled empty.
    QTest::newRow("nodemcu") << TVirtualBoard::NodeMCU << "prog.lua" << QByteArray("x = 1\n") << 0
                             << "prog.lc";
    QTest::newRow("nodemcu: syntax error")
        << TVirtualBoard::NodeMCU << "bad.lua" << QByteArray("x = = 1\n") << exitOperationFailed
        << QString();
    QTest::newRow("nodemcu: no Lua file")
        << TVirtualBoard::NodeMCU << "notes.txt" << QByteArray("x = 1\n") << exitOperationFailed
        << QString();
    QTest::newRow("micropython") << TVirtualBoard::MicroPython << "prog.py" << QByteArray("x = 1\n")
                                 << exitOperationFailed << QString();
}

void TestCli::compile()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    QFETCH(QByteArray, program);
    QFETCH(int, exitCode);
    QFETCH(QString, compiled);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.flashFile(name), program);
    const TCliResult compile = cli.run({QStringLiteral("compile"), name});
    QCOMPARE(compile.exitCode, exitCode);
    QCOMPARE(compile.out, QByteArray());
    QStringList expectedFlash{name};
    // On success the flash holds source and compiled file, sorted to match entryList's name order
    // (prog.lc before prog.lua); on failure only the source.
    if (exitCode == 0) {
        QCOMPARE(compile.err, QByteArray());
        expectedFlash.append(compiled);
        expectedFlash.sort();
    } else {
        // One line beginning "error: ", whatever the reason.
        QVERIFY2(compile.err.startsWith("error: ") && compile.err.count('\n') == 1,
                 compile.err.constData());
    }
    QCOMPARE(QDir(cli.board.flashFolder()).entryList(QDir::Files, QDir::Name), expectedFlash);
}

void TestCli::format_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<int>("exitCode");
    // NodeMCU formats its flash; MicroPython refuses with 1.
    QTest::newRow("nodemcu") << TVirtualBoard::NodeMCU << 0;
    QTest::newRow("micropython") << TVirtualBoard::MicroPython << exitOperationFailed;
}

void TestCli::format()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(int, exitCode);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.flashFile(QStringLiteral("a.txt")), "a\n");
    const TCliResult format = cli.run({QStringLiteral("format")});
    QCOMPARE(format.exitCode, exitCode);
    // a.txt is gone exactly when format succeeded.
    QCOMPARE(QFile::exists(cli.flashFile(QStringLiteral("a.txt"))), exitCode != 0);
}

void TestCli::restart_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::newRow("nodemcu") << TVirtualBoard::NodeMCU;
    QTest::newRow("micropython") << TVirtualBoard::MicroPython;
}

void TestCli::restart()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.flashFile(QStringLiteral("kept.txt")), "x\n");
    const TCliResult restart = cli.run({QStringLiteral("restart")});
    QVERIFY_SUCCESS(restart);
    QCOMPARE(restart.out, QByteArray());
    // The restarted board answers the next command, files unchanged.
    const TCliResult ls = cli.run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    // "x\n" is 2 bytes, hence the listed size.
    QCOMPARE(ls.out, QByteArray("kept.txt\t2\n"));
}

void TestCli::verboseTalksOnStandardError()
{
    TCliBoard cli(TVirtualBoard::NodeMCU);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.flashFile(QStringLiteral("a.txt")), "abc\n");
    // The same command quiet and then verbose on the same board.
    const TCliResult quiet = cli.run({QStringLiteral("ls")});
    const TCliResult verbose = cli.run({QStringLiteral("--verbose"), QStringLiteral("ls")});
    QVERIFY_SUCCESS(verbose);
    // --verbose changes only standard error: standard output is identical and the quiet run writes
    // nothing to standard error.
    QCOMPARE(verbose.out, quiet.out);
    QCOMPARE(quiet.err, QByteArray());
    QVERIFY2(verbose.err.contains("Loading files list."), verbose.err.constData());
}

void TestCli::missingBoardFileFails_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("arguments");
    for (const auto firmware : {TVirtualBoard::NodeMCU, TVirtualBoard::MicroPython}) {
        const QString board = firmwareName(firmware);
        // Each firmware gets a name with its own suffix; compile is a NodeMCU row only.
        const QString program = firmware == TVirtualBoard::NodeMCU ? "gone.lua" : "gone.py";
        QTest::addRow("%s: get", qPrintable(board)) << firmware << QStringList{"get", program};
        QTest::addRow("%s: cat", qPrintable(board)) << firmware << QStringList{"cat", program};
        QTest::addRow("%s: rm", qPrintable(board)) << firmware << QStringList{"rm", program};
        QTest::addRow("%s: run", qPrintable(board)) << firmware << QStringList{"run", program};
    }
    QTest::newRow("nodemcu: compile")
        << TVirtualBoard::NodeMCU << QStringList{"compile", "gone.lua"};
}

void TestCli::missingBoardFileFails()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, arguments);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // Another file sits on the flash, so the failure is about the name, not an empty board.
    writeTextFile(cli.flashFile(QStringLiteral("other.txt")), "x\n");
    const TCliResult result = cli.run(arguments);
    QCOMPARE(result.exitCode, exitOperationFailed);
    QCOMPARE(result.out, QByteArray());
    // The message quotes the name as given, e.g. "error: no file gone.py on the board\n".
    QCOMPARE(result.err, "error: no file " + arguments.at(1).toUtf8() + " on the board\n");
    // get leaves no empty file behind.
    QCOMPARE(QDir(cli.local.path()).entryList(QDir::Files), QStringList());
}

void TestCli::failsBeforeTheBoard_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Every row fails before talking to a board: usage errors give 2, a missing local file or
    // folder 1, a missing port or one that is no terminal 3.
    QTest::newRow("no command") << QStringList{"--port", "/dev/null"} << exitUsage;
    QTest::newRow("unknown command") << QStringList{"--port", "/dev/null", "list"} << exitUsage;
    QTest::newRow("unknown option") << QStringList{"--speed", "9600", "ls"} << exitUsage;
    QTest::newRow("put without a file") << QStringList{"put"} << exitUsage;
    // With three names the last is the destination folder, which does not exist.
    QTest::newRow("get of several names into no folder")
        << QStringList{"get", "a", "b", "/nonexistent/c"} << exitUsage;
    QTest::newRow("unknown firmware") << QStringList{"--firmware", "lua", "ls"} << exitUsage;
    QTest::newRow("baud no number") << QStringList{"--baud", "fast", "ls"} << exitUsage;
    QTest::newRow("unknown code page") << QStringList{"--codepage", "99999", "ls"} << exitUsage;
    QTest::newRow("exec of two lines") << QStringList{"exec", "print(1)\nprint(2)"} << exitUsage;
    QTest::newRow("ls of two folders") << QStringList{"ls", "a", "b"} << exitUsage;
    QTest::newRow("get -r of three names") << QStringList{"get", "-r", "a", "b", "c"} << exitUsage;
    QTest::newRow("mkdir without a name") << QStringList{"mkdir"} << exitUsage;
    QTest::newRow("put -r of no folder")
        << QStringList{"put", "-r", "/nonexistent/lib"} << exitOperationFailed;
    QTest::newRow("local file missing")
        << QStringList{"put", "/nonexistent/a.lua"} << exitOperationFailed;
    QTest::newRow("port missing") << QStringList{"--port", "/nonexistent/tty", "ls"}
                                  << exitPortProblem;
    QTest::newRow("port no terminal")
        << QStringList{"--port", "/dev/null", "ls"} << exitPortProblem;
}

void TestCli::failsBeforeTheBoard()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    // No port list: rows without --port still fail, usage checks coming before any port choice.
    const TCliResult result = runCli(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QByteArray());
    // Every failure goes to standard error starting "error: ", with nothing on standard output.
    QVERIFY2(result.err.startsWith("error: "), result.err.constData());
}

void TestCli::silentBoard_data()
{
    QTest::addColumn<QStringList>("boardArguments"); // none: a terminal nobody answers on
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Without board arguments the port is a pseudo-terminal nobody answers; "--mute-after N" makes
    // the virtual board fall silent after N lines. A recognising run names both prompts, a named
    // firmware only its own.
    QTest::newRow("nothing answers, firmware recognised")
        << QStringList() << QStringList{"ls"} << "error: no NodeMCU or MicroPython prompt";
    QTest::newRow("mute board, firmware recognised")
        << QStringList{"--mute-after", "0"} << QStringList{"info"}
        << "error: no NodeMCU or MicroPython prompt";
    QTest::newRow("mute board, firmware named")
        << QStringList{"--mute-after", "0"} << QStringList{"--firmware", "nodemcu", "ls"}
        << "error: no NodeMCU prompt";
    // The first line wakes the prompt; the board falls silent before the file list.
    QTest::newRow("board falls silent")
        << QStringList{"--mute-after", "1"} << QStringList{"--firmware", "nodemcu", "ls"}
        << "error: cannot list the board's files: the board does not answer";
    // The second line asks for the transfer path: silence comes at the upload's start.
    QTest::newRow("board falls silent during an upload")
        << QStringList{"--mute-after", "2"} << QStringList{"--firmware", "nodemcu", "put", "LOCAL"}
        << "error: cannot upload up.lua: the board did not answer the upload's start in time: "
           "the board does not answer";
}

void TestCli::silentBoard()
{
    QFETCH(QStringList, boardArguments);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir local;
    writeTextFile(local.filePath(QStringLiteral("up.lua")), "print(1)\nprint(2)\n");
    // LOCAL becomes the path of up.lua, so the upload row's message names the board file up.lua.
    arguments.replaceInStrings(QStringLiteral("LOCAL"), local.filePath(QStringLiteral("up.lua")));
    TPtyPeer peer;
    std::unique_ptr<TVirtualBoard> board;
    // The peer's slave side is a terminal with nobody at the other end.
    QString port = peer.slavePath();
    if (!boardArguments.isEmpty()) {
        // With arguments, a NodeMCU board is used every time.
        board = std::make_unique<TVirtualBoard>(TVirtualBoard::NodeMCU, boardArguments);
        QVERIFY2(board->isReady(), qPrintable(board->error()));
        port = board->portPath();
    }
    const TCliResult result = runCli(QStringList{"--port", port} + arguments, {port});
    QCOMPARE(result.exitCode, exitBoardSilent);
    QCOMPARE(result.out, QByteArray());
    // Exit 4 and exactly one line, beginning with the row's message.
    QVERIFY2(result.err.startsWith(message.toUtf8()) && result.err.count('\n') == 1,
             result.err.constData());
}

void TestCli::portsAndTheDefaultPort_data()
{
    QTest::addColumn<int>("listed"); // the board's port first, then a silent one
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // info with no port or two ports cannot choose and names --port; with the board's port as the
    // only one it uses that.
    QTest::newRow("no port") << 0 << exitPortProblem << QByteArray("--port");
    QTest::newRow("the only port") << 1 << 0 << QByteArray();
    QTest::newRow("two ports") << 2 << exitPortProblem << QByteArray("--port");
}

void TestCli::portsAndTheDefaultPort()
{
    QFETCH(int, listed);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TPtyPeer silent;
    // mid(0, listed) keeps the first entries: 0 none, 1 the board only, 2 both.
    const QStringList ports = QStringList{board.portPath(), silent.slavePath()}.mid(0, listed);

    const TCliResult list = runCli({QStringLiteral("ports")}, ports);
    QVERIFY_SUCCESS(list);
    QStringList expected = ports;
    // ports prints them sorted case-insensitively, one a line, nothing at all for none; two ports
    // a and b give "a\nb\n".
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(QString::fromUtf8(list.out), expected.join('\n') + (listed ? "\n" : ""));

    const TCliResult info = runCli({QStringLiteral("info")}, ports);
    QCOMPARE(info.exitCode, exitCode);
    if (exitCode == 0)
        QVERIFY2(info.out.startsWith("NodeMCU "), info.out.constData());
    else
        QVERIFY2(info.err.startsWith("error: ") && info.err.contains(message),
                 info.err.constData());
}

namespace
{

// Content of a file placed beside the one under test and checked afterwards to be unchanged.
const QByteArray victim("print('victim')\n");

// Each firmware's fast path, and the line form of a board that refuses it.
template <typename AddRow> void forTransferPaths(AddRow addRow)
{
    // The last argument is how the verbose log's "[File transfers with this board: ...]" text
    // begins for that path; the board arguments make the virtual board refuse the faster way.
    const QByteArray lines = "line by line";
    addRow(TVirtualBoard::NodeMCU, QStringLiteral("nodemcu, raw blocks"), QStringList(),
           QByteArray("blocks of raw bytes"));
    addRow(TVirtualBoard::NodeMCU, QStringLiteral("nodemcu, line form"),
           QStringList{QStringLiteral("--no-uart-raw")}, lines);
    addRow(TVirtualBoard::MicroPython, QStringLiteral("micropython, raw-paste"), QStringList(),
           QByteArray("raw-paste programs, files that are no text as raw bytes"));
    // The "]" ends the match, so this row cannot also match the longer raw-paste text above.
    addRow(TVirtualBoard::MicroPython, QStringLiteral("micropython, raw-paste without kbd_intr"),
           QStringList{QStringLiteral("--no-kbd-intr")}, QByteArray("raw-paste programs]"));
    addRow(TVirtualBoard::MicroPython, QStringLiteral("micropython, line form"),
           QStringList{QStringLiteral("--no-raw-paste")}, lines);
}

// The same seed gives the same bytes on every run; bounded(256) makes every byte value 0 to 255
// possible.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

// Each name is stored, listed, read back, run and deleted exactly, or refused with a message;
// the victim file beside it is never touched.
void TestCli::boardNames_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        // nodemcu also marks which names NodeMCU must refuse.
        const bool nodemcu = firmware == TVirtualBoard::NodeMCU;
        // Quotes, backslash and shell or script punctuation must be stored literally. 27 n's plus
        // ".lua" make 31 bytes, accepted; 28 make 32, which NodeMCU refuses. The last two would
        // close a quoted name and delete victim.lua if pasted unescaped into a command; NodeMCU
        // refuses them, MicroPython stores them.
        const QList<QPair<QString, bool>> names{
            {QStringLiteral("dq\"uote.lua"), false},
            {QStringLiteral("sq'uote.lua"), false},
            {QStringLiteral("back\\slash.lua"), false},
            {QStringLiteral("a|b|c.lua"), false},
            {QStringLiteral("gt>lt<.lua"), false},
            {QStringLiteral("semi;colon.lua"), false},
            {QStringLiteral("dash--dash.lua"), false},
            {QStringLiteral(" spaces .lua "), false},
            {QString(27, QLatin1Char('n')) + QStringLiteral(".lua"), false},
            {QString(28, QLatin1Char('n')) + QStringLiteral(".lua"), nodemcu},
            {QStringLiteral("é日本.lua"), false},
            {QStringLiteral("x\",\"w+\") file.remove(\"victim.lua\") --"), nodemcu},
            {QStringLiteral("x','w+');import os;os.remove('victim.lua');f=open('y"), nodemcu},
        };
        for (auto [name, refused] : names) {
            // The replacement reaches every ".lua", so inside the MicroPython injection names
            // victim.lua becomes victim.py as well.
            if (!nodemcu)
                name.replace(QStringLiteral(".lua"), QStringLiteral(".py"));
            QTest::addRow("%s: %s", qPrintable(board), qPrintable(name))
                << firmware << name << refused;
        }
    });
}

void TestCli::boardNames()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.flashFile(QStringLiteral("victim.lua")), victim);
    // Both programs print "ran" and 2; the check is loose because the separators differ.
    const QByteArray program =
        firmware == TVirtualBoard::NodeMCU ? "print('ran '..1+1)\n" : "print('ran', 1+1)\n";
    writeTextFile(cli.localFile(QStringLiteral("program")), program);

    const TCliResult put =
        cli.run({QStringLiteral("put"), cli.localFile(QStringLiteral("program")), name});
    if (refused) {
        QCOMPARE(put.exitCode, exitOperationFailed);
        // The message must name the refused name, victim.lua must be whole, and nothing more is
        // tried.
        QVERIFY2(put.err.contains(name.toUtf8()), put.err.constData());
        QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("victim.lua"))), victim);
        return;
    }
    QVERIFY_SUCCESS(put);
    const TCliResult ls = cli.run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    // One line that is exactly name, tab and size; the Lua program is 19 bytes, so
    // "semi;colon.lua\t19".
    QVERIFY2(ls.out.split('\n').contains((name + '\t' + QString::number(program.size())).toUtf8()),
             ls.out.constData());
    const TCliResult cat = cli.run({QStringLiteral("cat"), name});
    QVERIFY_SUCCESS(cat);
    QCOMPARE(cat.out, program);
    // Names without the firmware's suffix are not run.
    if (name.contains(QLatin1String(".lua")) || name.contains(QLatin1String(".py"))) {
        const TCliResult run = cli.run({QStringLiteral("run"), name});
        QVERIFY_SUCCESS(run);
        QVERIFY2(run.out.contains("ran") && run.out.contains('2'), run.out.constData());
    }
    QVERIFY_SUCCESS(cli.run({QStringLiteral("rm"), name}));
    QVERIFY(!cli.run({QStringLiteral("ls")}).out.contains(name.toUtf8()));
    // victim.lua whole after every step shows no name was run as code.
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("victim.lua"))), victim);
}

// A full file system or a name the board refuses: put fails with the board's message and the
// file that was there stays whole.
void TestCli::failedUploadsKeepTheOldFile_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("boardArguments");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QByteArray>("message");
    // Each transfer path, text and random bytes, on a 13000-byte flash with a 20000-byte upload
    // that cannot fit; the message is each firmware's own report.
    forTransferPaths([](TVirtualBoard::Firmware firmware, const QString &board,
                        const QStringList &arguments, const QByteArray &) {
        for (const bool binary : {false, true})
            QTest::addRow("%s: nearly full, %s", qPrintable(board), binary ? "bytes" : "text")
                << firmware
                << QStringList{QStringLiteral("--fs-size"), QStringLiteral("13000")} + arguments
                << "f.lua" << binary
                << QByteArray(firmware == TVirtualBoard::NodeMCU ? "cannot write" : "OSError: 28");
    });
    // A MicroPython upload onto the name of an existing folder.
    QTest::newRow("micropython: a folder's name")
        << TVirtualBoard::MicroPython << QStringList() << "lib" << false << QByteArray("Error");
}

void TestCli::failedUploadsKeepTheOldFile()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, boardArguments);
    QFETCH(QString, name);
    QFETCH(bool, binary);
    QFETCH(QByteArray, message);
    TCliBoard cli(firmware, boardArguments);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // For "lib" the target is a folder on the flash; otherwise an existing file holding victim.
    if (name == QLatin1String("lib"))
        QVERIFY(QDir(cli.board.flashFolder()).mkdir(name));
    else
        writeTextFile(cli.flashFile(name), victim);
    QByteArray big;
    // Numbered text lines until at least 20000 bytes.
    while (!binary && big.size() < 20000)
        big += "x = " + QByteArray::number(big.size()) + " -- some text to fill the flash\n";
    if (binary)
        big = randomBytes(20000, 11);
    writeTextFile(cli.localFile(QStringLiteral("big")), big);

    const TCliResult put =
        cli.run({QStringLiteral("put"), cli.localFile(QStringLiteral("big")), name});
    QCOMPARE(put.exitCode, exitOperationFailed);
    QVERIFY2(put.err.contains(message), put.err.constData());
    // A folder has no content to compare; the listing below shows it is still there.
    if (name != QLatin1String("lib"))
        QCOMPARE(readFileBytes(cli.flashFile(name)), victim);
    // The board is at its prompt again, none of the file's bytes taken as a command.
    const TCliResult ls = cli.run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    QVERIFY2(ls.out.contains(name == QLatin1String("lib") ? "lib" : "f.lua"), ls.out.constData());
}

// A board that dies halfway through an upload leaves the file it was to replace whole. So does
// a sender that dies while a MicroPython board reads raw bytes, and the board it left takes
// the next command.
void TestCli::interruptedUploadKeepsTheOldFile_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("boardArguments");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("senderDies");
    forTransferPaths([](TVirtualBoard::Firmware firmware, const QString &board,
                        const QStringList &arguments, const QByteArray &path) {
        for (const bool binary : {false, true}) {
            const char *kind = binary ? "bytes" : "text";
            // Every path gets a board-dies row for text and for bytes; the sender-dies row is
            // added only for bytes on the path whose log text names raw bytes.
            QTest::addRow("%s: %s, the board dies", qPrintable(board), kind)
                << firmware << arguments << binary << false;
            if (binary && path.contains("no text as raw bytes"))
                QTest::addRow("%s: %s, the sender dies", qPrintable(board), kind)
                    << firmware << arguments << binary << true;
        }
    });
}

void TestCli::interruptedUploadKeepsTheOldFile()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, boardArguments);
    QFETCH(bool, binary);
    QFETCH(bool, senderDies);
    // Paced at 115200 baud so the 60000-byte upload lasts long enough to be cut halfway.
    TCliBoard cli(firmware,
                  QStringList{QStringLiteral("--baud"), QStringLiteral("115200")} + boardArguments);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const QByteArray old = "-- the old init\nprint('old')\n";
    writeTextFile(cli.flashFile(QStringLiteral("init.lua")), old);
    QByteArray big;
    for (int i = 0; !binary && big.size() < 60000; ++i)
        big += "print('line " + QByteArray::number(i) + "')\n";
    if (binary)
        big = randomBytes(60000, 5);
    writeTextFile(cli.localFile(QStringLiteral("big")), big);

    QProcess put;
    // Started with QProcess rather than runCli, so the test can act while the upload runs.
    put.start(QStringLiteral(ZARVEX_CLI),
              {QStringLiteral("--port"), cli.board.portPath(), QStringLiteral("--firmware"),
               firmwareName(firmware), QStringLiteral("put"), cli.localFile(QStringLiteral("big")),
               QStringLiteral("init.lua")});
    // The upload goes into the name temporaryName gives for init.lua, and init.lua is replaced
    // only at the end; this file's growth shows the transfer is under way.
    const QString temporary =
        cli.flashFile(TMyESPLanguage::temporaryName(QStringLiteral("init.lua")));
    // Waits, up to 60 s, until more than 20000 of the 60000 bytes have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(temporary).size() > 20000, 60000);
    if (!senderDies) {
        // The board vanishes mid-transfer: put must fail and init.lua keep its old bytes.
        cli.board.stop();
        QVERIFY(put.waitForFinished(60000));
        QVERIFY(put.exitCode() != 0);
        QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("init.lua"))), old);
        return;
    }
    // The sender dies with no chance to clean up, leaving the board in the middle of reading raw
    // bytes.
    put.kill();
    QVERIFY(put.waitForFinished(60000));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("init.lua"))), old);
    const QByteArray next = "print('next')\n";
    writeTextFile(cli.localFile(QStringLiteral("next")), next);
    // The same board must take the next upload, so it has left the interrupted transfer behind.
    QVERIFY_SUCCESS(cli.run({QStringLiteral("put"), cli.localFile(QStringLiteral("next")),
                             QStringLiteral("init.lua")}));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("init.lua"))), next);
}

// Files that are no text go byte for byte, chosen by themselves or asked for.
void TestCli::binaryRoundTrip_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asked");
    // Each of the 256 byte values once, in order.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    forBothBoards([&](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s: all 256 byte values", qPrintable(board))
            << firmware << "all.dat" << everyByte << false;
        QTest::addRow("%s: 100 KB random", qPrintable(board))
            << firmware << "random.bin" << randomBytes(100 * 1024, 7) << false;
        // The explicit length keeps the NUL bytes, which would end a plain C string.
        QTest::addRow("%s: CR, LF and NUL only", qPrintable(board))
            << firmware << "breaks.txt" << QByteArray("\r\n\0\r\r\n\n\0\0\r", 10) << false;
        // Only this row passes --binary; the others rely on the program noticing they are not
        // text.
        QTest::addRow("%s: text asked to go byte for byte", qPrintable(board))
            << firmware << "plain.lua" << QByteArray("print(1)\r\n") << true;
    });
}

void TestCli::binaryRoundTrip()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, asked);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile(QStringLiteral("original")), content);
    // --binary goes before the names for both put and get.
    const QStringList binary = asked ? QStringList{QStringLiteral("--binary")} : QStringList();

    QVERIFY_SUCCESS(cli.run(QStringList{QStringLiteral("put")} + binary +
                            QStringList{cli.localFile(QStringLiteral("original")), name}));
    QCOMPARE(readFileBytes(cli.flashFile(name)), content);
    QVERIFY_SUCCESS(cli.run(QStringList{QStringLiteral("get")} + binary +
                            QStringList{name, cli.localFile(QStringLiteral("back"))}));
    QCOMPARE(readFileBytes(cli.localFile(QStringLiteral("back"))), content);
}

// Files that look like text but hold bytes a text transfer would change, on boards paced like
// the real line: the board holds the file's bytes, the old file is replaced only by them, and
// get gives them back.
void TestCli::exactBytesBothWays_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("boardArguments");
    QTest::addColumn<QByteArray>("path"); // the log's name of the way the board was sent files
    QTest::addColumn<QByteArray>("content");
    forTransferPaths([](TVirtualBoard::Firmware firmware, const QString &board,
                        const QStringList &arguments, const QByteArray &path) {
        for (const auto &[tag, content] : exactBytesFiles())
            QTest::addRow("%s: %s", qPrintable(board), tag)
                << firmware << arguments << path << content;
    });
}

void TestCli::exactBytesBothWays()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, boardArguments);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, content);
    TCliBoard cli(firmware,
                  QStringList{QStringLiteral("--baud"), QStringLiteral("115200")} + boardArguments);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // f.txt exists first, so the put replaces a file.
    writeTextFile(cli.flashFile(QStringLiteral("f.txt")), victim);
    writeTextFile(cli.localFile(QStringLiteral("original")), content);

    const TCliResult put =
        cli.run({QStringLiteral("--verbose"), QStringLiteral("put"),
                 cli.localFile(QStringLiteral("original")), QStringLiteral("f.txt")});
    QVERIFY_SUCCESS(put);
    // The verbose log names the transfer path exactly once per put, and it must be the path this
    // row forced.
    QCOMPARE(put.err.count("[File transfers with this board: "), 1);
    QVERIFY2(put.err.contains("[File transfers with this board: " + path), put.err.constData());
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("f.txt"))), content);
    QVERIFY_SUCCESS(cli.run(
        {QStringLiteral("get"), QStringLiteral("f.txt"), cli.localFile(QStringLiteral("back"))}));
    QCOMPARE(readFileBytes(cli.localFile(QStringLiteral("back"))), content);
}

// Boards paced like the real line: a 200 KB text file both ways, and a board with 300 files.
void TestCli::largeFilesAtRealSpeed_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

void TestCli::largeFilesAtRealSpeed()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    QByteArray big;
    // Lines of varying length, 0 to 39 'v's, until at least 200 KiB.
    for (int i = 0; big.size() < 200 * 1024; ++i)
        big += "local value" + QByteArray::number(i) + " = \"" + QByteArray(i % 40, 'v') + "\"\n";
    writeTextFile(cli.localFile(QStringLiteral("big")), big);
    QVERIFY_SUCCESS(cli.run(
        {QStringLiteral("put"), cli.localFile(QStringLiteral("big")), QStringLiteral("big.lua")}));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("big.lua"))), big);
    QVERIFY_SUCCESS(cli.run(
        {QStringLiteral("get"), QStringLiteral("big.lua"), cli.localFile(QStringLiteral("back"))}));
    QCOMPARE(readFileBytes(cli.localFile(QStringLiteral("back"))), big);

    // 299 small files plus big.lua give 300 listed lines.
    for (int i = 0; i < 299; ++i)
        writeTextFile(cli.flashFile(QStringLiteral("file%1.txt").arg(i)), QByteArray::number(i));
    const TCliResult ls = cli.run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    QCOMPARE(ls.out.count('\n'), 300);
}

// With the locale's character set (UTF-8 here) text outside any 8-bit code page reaches a
// NodeMCU board and comes back unchanged, a character at the 80-character cut included.
void TestCli::utf8WithTheLocalesCodePage()
{
    TCliBoard cli(TVirtualBoard::NodeMCU);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // In the second line the emoji is the 80th character and 文 the 160th, so a multi-byte
    // character closes each 80-character piece.
    const QByteArray text = "-- 中文 Кириллица 😀\n" + QByteArray(79, 'a') + "😀" +
                            QByteArray(78, 'b') + "中文x\nprint('Привет')\n";
    writeTextFile(cli.localFile(QStringLiteral("utf8.lua")), text);
    // No --codepage: the locale's UTF-8 applies.
    QVERIFY_SUCCESS(cli.run({QStringLiteral("put"), cli.localFile(QStringLiteral("utf8.lua"))}));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("utf8.lua"))), text);
    const TCliResult cat = cli.run({QStringLiteral("cat"), QStringLiteral("utf8.lua")});
    QVERIFY_SUCCESS(cat);
    QCOMPARE(cat.out, text);
}

// Boards as their owners leave them: MicroPython running a loop in main.py, NodeMCU printing
// from a timer that init.lua started. Recognised by themselves at the line's real speed,
// listed, uploaded to and read back; each restart starts the program again before the next
// command.
void TestCli::busyBoards_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("programText");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("scriptText");
    QTest::addColumn<QString>("interrupted"); // the log line of the interrupt, if any
    // Only the MicroPython row expects the verbose log to report the interrupted main.py.
    QTest::newRow("micropython: main.py loops")
        << TVirtualBoard::MicroPython << "main.py"
        << QByteArray("import time\nn = 0\nwhile True:\n    n += 1\n    print('tick', n)\n"
                      "    time.sleep_ms(50)\n")
        << "app.py" << realisticPythonScript(200) << "main.py was running: interrupted";
    QTest::newRow("nodemcu: init.lua prints from a timer")
        << TVirtualBoard::NodeMCU << "init.lua"
        << QByteArray("n = 0\ntmr.create():alarm(50, tmr.ALARM_AUTO, function()\n"
                      "  n = n + 1 print('tick', n)\nend)\n")
        << "app.lua" << realisticLuaScript(200) << QString();
}

void TestCli::busyBoards()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, program);
    QFETCH(QByteArray, programText);
    QFETCH(QString, script);
    QFETCH(QByteArray, scriptText);
    QFETCH(QString, interrupted);
    // The files given here are on the flash from the start, so the program runs as the board
    // boots.
    TVirtualBoard board(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")},
                        {{program, programText}});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    QTemporaryDir local;
    QByteArray binary;
    // Unseeded random bytes, different on every run.
    for (int i = 0; i < 3000; ++i)
        binary += char(QRandomGenerator::global()->bounded(256));
    writeTextFile(local.filePath(script), scriptText);
    writeTextFile(local.filePath(QStringLiteral("blob.bin")), binary);
    QTest::qWait(1500); // the program has started and prints
    // The firmware is not named, so every command recognises the board while it prints; --verbose
    // makes the interrupt show in the log.
    auto run = [&](const QStringList &arguments) {
        return runCli(
            QStringList{QStringLiteral("--verbose"), QStringLiteral("--port"), board.portPath()} +
                arguments,
            {board.portPath()}, local.path());
    };
    // A restart between commands makes each command meet a freshly started program.
    auto restart = [&] {
        QVERIFY_SUCCESS(run({QStringLiteral("restart")}));
        QTest::qWait(2500); // booted, the program prints again
    };

    const TCliResult ls = run({QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    // The listing includes the running program itself.
    QVERIFY2(ls.out.contains((program + '\t' + QString::number(programText.size())).toUtf8()),
             ls.out.constData());
    if (!interrupted.isEmpty())
        QVERIFY2(ls.err.contains(interrupted.toUtf8()), ls.err.constData());

    restart();
    // The relative local name resolves in local, runCli's working folder, and gives the board
    // name.
    QVERIFY_SUCCESS(run({QStringLiteral("put"), script}));
    QCOMPARE(readFileBytes(board.flashFolder() + '/' + script), scriptText);
    restart();
    QVERIFY_SUCCESS(run({QStringLiteral("put"), QStringLiteral("blob.bin")}));
    QCOMPARE(readFileBytes(board.flashFolder() + QStringLiteral("/blob.bin")), binary);
    restart();
    QVERIFY_SUCCESS(run({QStringLiteral("get"), script, QStringLiteral("back.txt")}));
    QCOMPARE(readFileBytes(local.filePath(QStringLiteral("back.txt"))), scriptText);
    restart();
    QVERIFY_SUCCESS(
        run({QStringLiteral("get"), QStringLiteral("blob.bin"), QStringLiteral("back.bin")}));
    QCOMPARE(readFileBytes(local.filePath(QStringLiteral("back.bin"))), binary);
}

// stop: the program a board runs on its own is stopped and named; once stopped, nothing runs.
namespace
{

// True when the board says nothing for 1.5 s; the end of the last command's prompt, which may
// still be on the line when the command has ended, does not count.
bool staysSilent(const QString &portPath)
{
    QSerialPort port(portPath);
    // A port that cannot be opened counts as not silent.
    if (!port.open(QIODevice::ReadOnly))
        return false;
    // The first 300 ms collect and drop the end of the last prompt; only the next 1.5 s must bring
    // nothing.
    QTest::qWait(300);
    port.readAll();
    QTest::qWait(1500);
    return port.readAll().isEmpty();
}

} // namespace

void TestCli::stopsTheBoardsProgram_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("programText");
    QTest::addColumn<QByteArray>("stopped");
    QTest::addColumn<QByteArray>("stoppedAgain");
    // The second stop has nothing left to stop and says so in each firmware's words; init.lua
    // starts one timer with alarm and one with register and start.
    QTest::newRow("micropython: main.py loops")
        << TVirtualBoard::MicroPython << "main.py"
        << QByteArray("import time\nwhile True:\n    print('tick')\n    time.sleep_ms(50)\n")
        << QByteArray("main.py was running: interrupted\n")
        << QByteArray("No program was running.\n");
    QTest::newRow("nodemcu: init.lua starts two timers")
        << TVirtualBoard::NodeMCU << "init.lua"
        << QByteArray("tmr.create():alarm(50, tmr.ALARM_AUTO, function() print('tick') end)\n"
                      "local t = tmr.create() t:register(80, tmr.ALARM_AUTO, function() "
                      "print('tock') end) t:start()\n")
        << QByteArray("Stopped 2 timers.\n") << QByteArray("Stopped 0 timers.\n");
}

void TestCli::stopsTheBoardsProgram()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, program);
    QFETCH(QByteArray, programText);
    QFETCH(QByteArray, stopped);
    QFETCH(QByteArray, stoppedAgain);
    TVirtualBoard board(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")},
                        {{program, programText}});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    QTest::qWait(1500); // the program has started and prints
    // The firmware is not named, so stop recognises the board while its program prints.
    const QStringList stop{QStringLiteral("--port"), board.portPath(), QStringLiteral("stop")};
    const TCliResult first = runCli(stop, {board.portPath()});
    QVERIFY_SUCCESS(first);
    QCOMPARE(first.out, stopped);
    const TCliResult second = runCli(stop, {board.portPath()});
    QVERIFY_SUCCESS(second);
    QCOMPARE(second.out, stoppedAgain);

    // Nothing prints any more.
    QVERIFY(staysSilent(board.portPath()));
}

using TBoardFiles = QList<QPair<QString, QByteArray>>;

void TestCli::rescuesAnUnreachableBoard_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<TBoardFiles>("files");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<TBoardFiles>("filesAfter");

    // The loop catches KeyboardInterrupt, so an interrupt alone does not stop it; the report then
    // adds the reset.
    const QByteArray catches = "import time\nwhile True:\n    try:\n        print('busy')\n"
                               "        time.sleep_ms(100)\n    except KeyboardInterrupt:\n"
                               "        print('not now')\n";
    QTest::newRow("micropython: main.py catches KeyboardInterrupt")
        << TVirtualBoard::MicroPython << TBoardFiles{{"main.py", catches}}
        << QByteArray("main.py was running: interrupted\n"
                      "The board was reset and interrupted as it started: its prompt answers "
                      "again.\n")
        << TBoardFiles{{"main.py", catches}};
    // A loop with no Python call inside; the report is only checked with startsWith, so more lines
    // may follow.
    QTest::newRow("micropython: main.py never looks up")
        << TVirtualBoard::MicroPython << TBoardFiles{{"main.py", "while True:\n    pass\n"}}
        << QByteArray("main.py was running: interrupted\n")
        << TBoardFiles{{"main.py", "while True:\n    pass\n"}};

    // The board restarts a second after each start; rescue renames init.lua to init.lua.off.
    const QByteArray everySecond = "print('starting')\ntmr.create():alarm(1000, "
                                   "tmr.ALARM_SINGLE, function() node.restart() end)\n";
    QTest::newRow("nodemcu: init.lua restarts the board every second")
        << TVirtualBoard::NodeMCU << TBoardFiles{{"init.lua", everySecond}}
        << QByteArray("init.lua was renamed to init.lua.off: the board starts without it now "
                      "and answers again.\n")
        << TBoardFiles{{"init.lua", {}}, {"init.lua.off", everySecond}};
    // An earlier rescue's file stays as it is.
    QTest::newRow("nodemcu: init.lua restarts at once, an older init.lua.off")
        << TVirtualBoard::NodeMCU
        << TBoardFiles{{"init.lua", "node.restart()\n"}, {"init.lua.off", "print('older')\n"}}
        << QByteArray("init.lua was renamed to init.lua.off2: the board starts without it now "
                      "and answers again.\n")
        << TBoardFiles{{"init.lua", {}},
                       {"init.lua.off", "print('older')\n"},
                       {"init.lua.off2", "node.restart()\n"}};
}

// Stop cannot reach these boards; rescue resets them and acts as they start, and afterwards
// the board answers without naming its firmware and stays quiet. A file listed with no
// content must be gone.
void TestCli::rescuesAnUnreachableBoard()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(TBoardFiles, files);
    QFETCH(QByteArray, report);
    QFETCH(TBoardFiles, filesAfter);
    TVirtualBoard board(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")}, files);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    QTest::qWait(1000);
    // Firmware named for stop and rescue, so neither waits to recognise the board.
    const QStringList named{QStringLiteral("--port"), board.portPath(),
                            QStringLiteral("--firmware"),
                            firmware == TVirtualBoard::NodeMCU ? QStringLiteral("nodemcu")
                                                               : QStringLiteral("micropython")};
    // Only MicroPython first tries stop, which must fail and point to the rescue command.
    if (firmware == TVirtualBoard::MicroPython) {
        const TCliResult stop = runCli(named + QStringList{QStringLiteral("stop")});
        QVERIFY(stop.exitCode != 0);
        QVERIFY2(stop.err.contains("zarvex-cli rescue"), stop.err.constData());
    }

    const TCliResult rescue = runCli(named + QStringList{QStringLiteral("rescue")});
    QVERIFY_SUCCESS(rescue);
    QVERIFY2(rescue.out.startsWith(report), rescue.out.constData());
    for (const auto &[name, content] : filesAfter) {
        const QString path = board.flashFolder() + QLatin1Char('/') + name;
        // Empty content means the file must no longer exist.
        if (content.isEmpty())
            QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
        else
            QCOMPARE(readFileBytes(path), content);
    }

    // The board answers with its firmware recognised, and nothing of the old program runs.
    const TCliResult ls =
        runCli({QStringLiteral("--port"), board.portPath(), QStringLiteral("ls")});
    QVERIFY_SUCCESS(ls);
    // ls without a firmware name must list the last file of filesAfter, e.g. init.lua.off2,
    // followed by a tab.
    QVERIFY(ls.out.contains(filesAfter.last().first.toUtf8() + '\t'));
    QVERIFY(staysSilent(board.portPath()));
}

namespace
{

// A MicroPython project's libraries: modules in lib/ and below, a binary table, an empty
// folder.
TFileTree libraryTree()
{
    // Keys ending in "/" are folders with no content, the same form readTree gives back.
    return {
        {"lib/", {}},
        {"lib/greet.py", "def hello():\n    return 'hello from ' + 'lib'\n"},
        {"lib/drivers/", {}},
        {"lib/drivers/sensor.py", "from drivers.table import *\nVALUE = 42\n"},
        {"lib/drivers/table.bin", randomBytes(30 * 1024, 11)},
        {"lib/empty/", {}},
    };
}

// The tree below folder's subfolder top, its paths taken from top on.
TFileTree subtree(const TFileTree &tree, const QString &top)
{
    TFileTree below;
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        // Keeps entries strictly below top and cuts "top/" off their keys: with top "lib",
        // "lib/greet.py" becomes "greet.py" and "lib/" itself is dropped.
        if (entry.key().startsWith(top + '/') && entry.key() != top + '/')
            below.insert(entry.key().mid(top.size() + 1), entry.value());
    }
    return below;
}

} // namespace

// Up with put -r, listed, down with get -r and get, made and removed, on a board paced like
// the real line: the board's flash holds the tree as sent and the tree comes back
// byte-identical.
void TestCli::folderTreeBothWays()
{
    TCliBoard cli(TVirtualBoard::MicroPython, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const TFileTree tree = libraryTree();
    writeTree(cli.localFile("project"), tree);

    // After put -r the whole flash equals the tree, empty folders included.
    QVERIFY_SUCCESS(cli.run({"put", "-r", cli.localFile("project/lib"), "lib"}));
    QCOMPARE(readTree(cli.board.flashFolder()), tree);

    const TCliResult ls = cli.run({"ls"});
    QVERIFY_SUCCESS(ls);
    // The top level shows only the folder, marked by "/" and size 0.
    QCOMPARE(ls.out, QByteArray("lib/\t0\n"));
    const TCliResult lsLib = cli.run({"ls", "lib"});
    QVERIFY_SUCCESS(lsLib);
    // Entries in name order, folders with "/" and size 0.
    QCOMPARE(lsLib.out, "drivers/\t0\nempty/\t0\ngreet.py\t" +
                            QByteArray::number(tree.value("lib/greet.py").size()) + '\n');
    // A trailing "/" names the folder, as a shell completes it.
    const TCliResult lsDrivers = cli.run({"ls", "lib/drivers/"});
    QVERIFY_SUCCESS(lsDrivers);
    // table.bin is 30 × 1024 = 30720 bytes.
    QCOMPARE(lsDrivers.out, "sensor.py\t" +
                                QByteArray::number(tree.value("lib/drivers/sensor.py").size()) +
                                "\ntable.bin\t30720\n");

    // back receives lib's content without a lib level.
    QVERIFY_SUCCESS(cli.run({"get", "-r", "lib", "back"}));
    QCOMPARE(readTree(cli.localFile("back")), subtree(tree, "lib"));
    // A path with folders is saved under its last part in the working folder.
    QVERIFY_SUCCESS(cli.run({"get", "lib/drivers/table.bin"}));
    QCOMPARE(readFileBytes(cli.localFile("table.bin")), tree.value("lib/drivers/table.bin"));
    // Several names into an existing local folder, each under its last part.
    QVERIFY_SUCCESS(cli.run({"get", "lib/greet.py", "lib/drivers/sensor.py", "back/empty"}));
    QCOMPARE(QDir(cli.localFile("back/empty")).entryList(QDir::Files),
             QStringList({"greet.py", "sensor.py"}));

    // put into a folder that is not there yet, and into one named with a trailing "/".
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("project/lib/greet.py"), "app/util/g.py"}));
    // A target ending in "/" is a folder: the file keeps its own name in it.
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("project/lib/greet.py"), "app/"}));
    // mkdir makes every missing level of the path.
    QVERIFY_SUCCESS(cli.run({"mkdir", "app/data/logs"}));
    QVERIFY_SUCCESS(cli.run({"mkdir", "app/data"})); // there already: nothing to do
    TFileTree expected = tree;
    expected.insert({{"app/", {}},
                     {"app/util/", {}},
                     {"app/util/g.py", tree.value("lib/greet.py")},
                     {"app/greet.py", tree.value("lib/greet.py")},
                     {"app/data/", {}},
                     {"app/data/logs/", {}}});
    QCOMPARE(readTree(cli.board.flashFolder()), expected);

    const TCliResult rm = cli.run({"rm", "-r", "lib"});
    QVERIFY_SUCCESS(rm);
    QCOMPARE(rm.out, QByteArray());
    QVERIFY_SUCCESS(cli.run({"rm", "app/util/g.py"}));
    QVERIFY_SUCCESS(cli.run({"rm", "-r", "app/greet.py"})); // a file goes as well
    // Every file is gone and the empty folders stay.
    QCOMPARE(
        readTree(cli.board.flashFolder()),
        TFileTree({{"app/", {}}, {"app/util/", {}}, {"app/data/", {}}, {"app/data/logs/", {}}}));
    QCOMPARE(cli.run({"ls"}).out, QByteArray("app/\t0\n"));
}

// lib/ is on the board's module path: main.py imports what the tree brought.
void TestCli::mainImportsAModuleFromLib()
{
    TCliBoard cli(TVirtualBoard::MicroPython);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTree(cli.localFile("project"),
              {{"lib/greet.py", "def hello():\n    return 'hello from ' + 'lib'\n"},
               {"lib/drivers/sensor.py", "VALUE = 6 * 7\n"},
               {"main.py", "import greet\nfrom drivers import sensor\nprint(greet.hello(), "
                           "sensor.VALUE)\n"}});
    // With no board name the folder keeps its local name, lib.
    QVERIFY_SUCCESS(cli.run({"put", "-r", cli.localFile("project/lib")}));
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("project/main.py")}));
    const TCliResult run = cli.run({"run", "main.py"});
    QVERIFY_SUCCESS(run);
    // sensor.VALUE is 6 * 7, printed as 42.
    QCOMPARE(run.out, QByteArray("hello from lib 42\n"));
    // A module runs by its path too.
    writeTextFile(cli.localFile("hi.py"), "print('ran ' + __name__)\n");
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("hi.py"), "lib/hi.py"}));
    const TCliResult runInLib = cli.run({"run", "lib/hi.py"});
    QVERIFY_SUCCESS(runInLib);
    // __name__ is "__main__" even for a file inside lib.
    QCOMPARE(runInLib.out, QByteArray("ran __main__\n"));
}

void TestCli::folderCommandsRefused_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("saved"); // what appears in the local folder "down"
    // saved defaults to nothing; only the row that also names a good file expects that file in
    // down.
    const auto row = [](const char *tag, TVirtualBoard::Firmware firmware,
                        const QStringList &arguments, const QString &message,
                        const QStringList &saved = {}) {
        QTest::newRow(tag) << firmware << arguments << message << saved;
    };
    const auto micropython = TVirtualBoard::MicroPython;
    const QString up = "holds \"..\"";
    const QString absolute = "is absolute";
    row("ls ..", micropython, {"ls", "../x"}, up);
    row("get ..", micropython, {"get", "../main.py"}, up);
    // The ".." check applies to each name of a get on its own; main.py is still saved.
    row("get .. among others", micropython, {"get", "main.py", "lib/../../main.py", "down"}, up,
        {"main.py"});
    row("put ..", micropython, {"put", "LOCAL", "../x.py"}, up);
    row("put -r ..", micropython, {"put", "-r", "LOCALDIR", "a/../.."}, up);
    row("get -r ..", micropython, {"get", "-r", "../", "down"}, up);
    row("rm -r ..", micropython, {"rm", "-r", "lib/../.."}, up);
    row("mkdir ..", micropython, {"mkdir", "../x"}, up);
    row("cat ..", micropython, {"cat", "../main.py"}, up);
    row("put absolute", micropython, {"put", "LOCAL", "/x.py"}, absolute);
    row("rm absolute", micropython, {"rm", "/main.py"}, absolute);
    row("get -r absolute", micropython, {"get", "-r", "/lib", "down"}, absolute);
    // "lib//x.py" has an empty step between the slashes.
    row("an empty step", micropython, {"cat", "lib//x.py"}, "empty or \".\" step");
    row("cat of a folder", micropython, {"cat", "lib"}, "lib is a folder on the board");
    row("get of a folder", micropython, {"get", "lib"}, "get -r saves a folder");
    row("rm of a folder", micropython, {"rm", "lib"}, "rm -r deletes it with everything in it");
    row("get -r of a file", micropython, {"get", "-r", "main.py", "down"},
        "no folder main.py on the board");
    row("ls of a missing folder", micropython, {"ls", "nothing"}, "cannot list nothing: OSError");
    row("get from a missing folder", micropython, {"get", "nothing/x.py"},
        "no file nothing/x.py on the board");
    row("mkdir through a file", micropython, {"mkdir", "main.py/x"}, "not a folder: main.py");
    row("put through a file", micropython, {"put", "LOCAL", "main.py/x.py"},
        "not a folder: main.py");
    row("put of a folder without -r", micropython, {"put", "LOCALDIR"}, "put -r uploads a folder");
    // Every folder command on NodeMCU is refused with this one reason.
    const QString flat = "NodeMCU's file system is flat";
    const auto nodemcu = TVirtualBoard::NodeMCU;
    row("nodemcu: ls DIR", nodemcu, {"ls", "lib"}, flat);
    row("nodemcu: mkdir", nodemcu, {"mkdir", "lib"}, flat);
    row("nodemcu: put -r", nodemcu, {"put", "-r", "LOCALDIR", "lib"}, flat);
    row("nodemcu: get -r", nodemcu, {"get", "-r", "lib", "down"}, flat);
    row("nodemcu: rm -r", nodemcu, {"rm", "-r", "main.py"}, flat);
}

// Refused with a one-line message naming the reason; nothing changes on the board or here.
void TestCli::folderCommandsRefused()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QStringList, saved);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // MicroPython also gets lib/x.py, so "lib" is a folder there.
    TFileTree onBoard{{"main.py", "print(1)\n"}};
    if (firmware == TVirtualBoard::MicroPython)
        onBoard.insert("lib/x.py", "x = 1\n");
    writeTree(cli.board.flashFolder(), onBoard);
    writeTree(cli.localFile("local"), {{"up.py", "print(2)\n"}, {"dir/a.py", "a = 1\n"}});
    QVERIFY(QDir(cli.local.path()).mkdir("down"));
    // Anchored so only an argument that is exactly LOCAL or LOCALDIR is replaced; without ^ and $
    // "LOCAL" would also match inside "LOCALDIR".
    arguments.replaceInStrings(QRegularExpression("^LOCAL$"), cli.localFile("local/up.py"));
    arguments.replaceInStrings(QRegularExpression("^LOCALDIR$"), cli.localFile("local/dir"));
    // Both sides are taken before the command: afterwards the flash must be equal and the local
    // side equal plus the saved files, read from the flash now.
    const TFileTree flash = readTree(cli.board.flashFolder());
    TFileTree expected = readTree(cli.local.path());
    for (const QString &name : saved)
        expected.insert("down/" + name, readFileBytes(cli.flashFile(name)));

    const TCliResult result = cli.run(arguments);
    QCOMPARE(result.exitCode, exitOperationFailed);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("error: ") && result.err.count('\n') == 1 &&
                 result.err.contains(message.toUtf8()),
             result.err.constData());
    QCOMPARE(readTree(cli.board.flashFolder()), flash);
    QCOMPARE(readTree(cli.local.path()), expected);
}

// NodeMCU's file system is flat: a name holding "/" is one name, listed, read and deleted as
// such.
void TestCli::nodemcuNameWithASlashIsOneName()
{
    TCliBoard cli(TVirtualBoard::NodeMCU);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile("a.lua"), "print('flat')\n");
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("a.lua"), "lib/a.lua"}));
    // Listed as the single name lib/a.lua; "print('flat')\n" is 14 bytes.
    QCOMPARE(cli.run({"ls"}).out, QByteArray("lib/a.lua\t14\n"));
    const TCliResult cat = cli.run({"cat", "lib/a.lua"});
    QVERIFY_SUCCESS(cat);
    QCOMPARE(cat.out, QByteArray("print('flat')\n"));
    QVERIFY_SUCCESS(cli.run({"rm", "lib/a.lua"}));
    QCOMPARE(cli.run({"ls"}).out, QByteArray());
}

void TestCli::temporaryFileIsNoUserFile_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

// User files named like temporary files stay; a leftover of an interrupted upload goes only
// when its own target is uploaded again.
void TestCli::temporaryFileIsNoUserFile()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const QString leftover = TMyESPLanguage::temporaryName(QStringLiteral("init.lua"));
    // The temporary name for init.lua must itself fit in 31 bytes, the longest NodeMCU name
    // boardNames shows accepted.
    QVERIFY(leftover.toUtf8().size() <= 31);
    // Files the user owns; no other file's upload may touch them.
    const QList<QPair<QString, QByteArray>> userFiles{{"~upload.tmp", "mine\n"},
                                                      {"~upload2.tmp", "mine too\n"}};
    for (const auto &[name, content] : userFiles)
        writeTextFile(cli.flashFile(name), content);
    writeTextFile(cli.flashFile(leftover), "half an upload");
    writeTextFile(cli.localFile(QStringLiteral("new")), "print('new')\n");

    // An upload to another target leaves init.lua's leftover alone.
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("new"), "other.lua"}));
    // An upload to a user file of that name replaces just that file.
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("new"), "~upload.tmp"}));
    QCOMPARE(readFileBytes(cli.flashFile("~upload.tmp")), QByteArray("print('new')\n"));
    QCOMPARE(readFileBytes(cli.flashFile("~upload2.tmp")), userFiles.at(1).second);
    QCOMPARE(readFileBytes(cli.flashFile(leftover)), QByteArray("half an upload"));

    // An upload to init.lua, the leftover's own target, removes the leftover.
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("new"), "init.lua"}));
    QVERIFY(!QFile::exists(cli.flashFile(leftover)));
    QCOMPARE(QDir(cli.board.flashFolder()).entryList(QDir::Files),
             (QStringList{"init.lua", "other.lua", "~upload.tmp", "~upload2.tmp"}));
}

void TestCli::namesThatAreNotUtf8_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

// Two names that differ only in bytes that are not UTF-8 never become one board file: they
// are refused with a message, and the board keeps what it had.
void TestCli::namesThatAreNotUtf8()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile("good.txt"), "x = 1\n");
    // The shell hands the names over byte for byte, as a terminal does.
    for (const char *byte : {"\\200", "\\201"}) {
        QProcess shell;
        shell.setWorkingDirectory(cli.local.path());
        // %1 takes the escape, so the name is "n", the byte, then "x.txt"; the program, port and
        // firmware pass as $0 to $2 unchanged.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("exec \"$0\" --port \"$1\" --firmware \"$2\" put good.txt "
                                    "\"$(printf 'n%1x.txt')\"")
                         .arg(QLatin1String(byte)),
                     QStringLiteral(ZARVEX_CLI), cli.board.portPath(), firmwareName(firmware)});
        QVERIFY(shell.waitForFinished(60000));
        const QByteArray err = shell.readAllStandardError();
        QCOMPARE(shell.exitCode(), exitOperationFailed);
        // Exit 1 and a message for each name.
        QVERIFY2(err.contains("holds bytes that are not characters"), err.constData());
    }
    // Neither name reached the flash.
    QCOMPARE(QDir(cli.board.flashFolder()).entryList(QDir::Files), QStringList());
}

void TestCli::namesLikeOptions_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

// After "--" a name is a name: a board file called "--binary" or "-r" is uploaded, read,
// printed and deleted; before it, --binary stays the option.
void TestCli::namesLikeOptions()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile("a.lua"), "print(1)\n");
    // Without "--", "--binary" after the local file is read as the option, so the file goes under
    // its own name a.lua.
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("a.lua"), "--binary"}));
    QCOMPARE(QDir(cli.board.flashFolder()).entryList(QDir::Files), QStringList{"a.lua"});
    for (const QString name : {"--binary", "-r"}) {
        QVERIFY_SUCCESS(cli.run({"put", cli.localFile("a.lua"), "--", name}));
        QCOMPARE(readFileBytes(cli.flashFile(name)), QByteArray("print(1)\n"));
        const TCliResult cat = cli.run({"cat", "--", name});
        QVERIFY_SUCCESS(cat);
        QCOMPARE(cat.out, QByteArray("print(1)\n"));
        // Here the first --binary is the option and the name comes after "--".
        QVERIFY_SUCCESS(cli.run({"get", "--binary", "--", name, cli.localFile("back")}));
        QCOMPARE(readFileBytes(cli.localFile("back")), QByteArray("print(1)\n"));
        QVERIFY_SUCCESS(cli.run({"rm", "--", name}));
        QVERIFY(!QFile::exists(cli.flashFile(name)));
    }
    QCOMPARE(QDir(cli.board.flashFolder()).entryList(QDir::Files), QStringList{"a.lua"});
}

void TestCli::removeNamesWithASlash_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    // The MicroPython row makes folder a holding b.py; NodeMCU stores each name as one flat name.
    QTest::newRow("nodemcu: a/b.lua") << TVirtualBoard::NodeMCU << "a/b.lua";
    QTest::newRow("nodemcu: a/b/c.lua") << TVirtualBoard::NodeMCU << "a/b/c.lua";
    QTest::newRow("micropython: a/b.py") << TVirtualBoard::MicroPython << "a/b.py";
}

// rm of a name holding "/" deletes that file and nothing else, and a name that is not there
// fails with a message.
void TestCli::removeNamesWithASlash()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile("f"), "x = 1\n");
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("f"), name}));
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("f"), "keep.txt"}));
    QVERIFY_SUCCESS(cli.run({"rm", name}));
    const TCliResult ls = cli.run({"ls"});
    QVERIFY_SUCCESS(ls);
    // keep.txt's line, "x = 1\n" being 6 bytes, is first or last, whatever else the listing holds,
    // such as MicroPython's folder a/.
    QVERIFY2(ls.out.startsWith("keep.txt\t6\n") || ls.out.endsWith("keep.txt\t6\n"),
             ls.out.constData());
    // The deleted name's last part followed by a tab appears nowhere.
    QVERIFY2(!ls.out.contains(name.section('/', -1).toUtf8() + '\t'), ls.out.constData());
    const TCliResult again = cli.run({"rm", name});
    QCOMPARE(again.exitCode, exitOperationFailed);
    // The second rm fails with a message naming the file.
    QVERIFY2(again.err.contains(name.toUtf8()), again.err.constData());
}

// A single line of 100 KB reaches a MicroPython board paced like the real line, as text.
void TestCli::longPythonLine()
{
    TCliBoard cli(TVirtualBoard::MicroPython, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    QByteArray line = "data = [";
    for (int i = 0; line.size() < 100 * 1024; ++i)
        line += QByteArray::number(i) + (i % 3 ? ", " : ", 'é\\'\\\\', ");
    // Closes the list, so the file is valid Python.
    line += "0]\n";
    writeTextFile(cli.localFile("long.py"), line);
    QVERIFY_SUCCESS(cli.run({"put", cli.localFile("long.py")}));
    QCOMPARE(readFileBytes(cli.flashFile("long.py")), line);
}

// A second program on a port that the first one holds is told that the port is in use, and
// by which process.
void TestCli::secondProgramOnABusyPort()
{
    TCliBoard cli(TVirtualBoard::MicroPython);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // 40 ticks 0.25 s apart keep the first program running for about ten seconds.
    writeTextFile(cli.flashFile("loop.py"),
                  "import time\nfor i in range(40):\n    print('tick', i)\n    time.sleep(0.25)\n");
    QProcess first;
    // The first run gets ZARVEX_PORTS_ONLY without a port list; --port names the port.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZARVEX_PORTS_ONLY"), QStringLiteral("1"));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(ZARVEX_CLI),
                {QStringLiteral("--port"), cli.board.portPath(), QStringLiteral("--firmware"),
                 QStringLiteral("micropython"), QStringLiteral("run"), QStringLiteral("loop.py")});
    QVERIFY(first.waitForStarted());
    QByteArray printed;
    // Output with "tick" shows the first program holds the port and runs loop.py.
    QTRY_VERIFY_WITH_TIMEOUT((printed += first.readAllStandardOutput()).contains("tick"), 30000);

    const TCliResult second = cli.run({QStringLiteral("ls")});
    // Exit 3, and the message names the first program's process id and name.
    QCOMPARE(second.exitCode, exitPortProblem);
    const QByteArray expected = QStringLiteral("the port is in use by process %1 (zarvex-cli)")
                                    .arg(first.processId())
                                    .toUtf8();
    QVERIFY2(second.err.contains(expected), second.err.constData());
    // A port in use must not be reported as a permissions problem.
    QVERIFY(!second.err.contains("permission"));
    QVERIFY(first.waitForFinished(60000));
    // The second attempt does not disturb the first, which finishes normally.
    QCOMPARE(first.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

/*
 * Tests the command-line tool's put and sync against a virtual board of each firmware, judging
 * each run by its exit code, its stderr text, its sorted stdout lines and the bytes left in the
 * board's flash folder. The helpers in the anonymous namespace build repeatable inputs: numbered
 * scripts, a run of every byte value, and a 20-file project written the same on both sides, so
 * that only files a test changes afterwards differ. Each test writes its local and flash files
 * directly before running the tool, so the tool's report can be compared with a known starting
 * state.
 */
#include "clirun.h"
#include "support/testfolders.h"

#include <QDir>
#include <QtTest>

namespace
{

// Board arguments for a virtual board that alters bytes as they are written; verifiedUploads
// compares its boardArguments with this very list to know that the flash copy is expected to be
// damaged.
const QStringList corrupting{QStringLiteral("--corrupt-writes")};
// Board arguments that pace the line at 115200 baud, so a sync takes the time a real serial link
// would and sending a file it could have skipped shows in the run time.
const QStringList paced{QStringLiteral("--baud"), QStringLiteral("115200")};

// Returns 512 bytes holding each value 0 to 255 twice, in order, so a binary upload carries NUL,
// control bytes and bytes above 127; for example, i = 300 gives byte 44.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes += char(i % 256);
    return bytes;
}

// Builds lines "value<number>_<i> = <number*1000+i>"; script(3, 2) is "value3_0 = 3000\nvalue3_1 =
// 3001\n". The same arguments always give the same bytes, so a test can rebuild what it wrote, and
// different numbers give different files.
QByteArray script(int number, int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "value" + QByteArray::number(number) + "_" + QByteArray::number(i) + " = " +
                QByteArray::number(number * 1000 + i) + "\n";
    return text;
}

// A project of 20 files as paths below its folder; MicroPython's has a lib folder.
QStringList projectFiles(TVirtualBoard::Firmware firmware)
{
    // Names are zero-padded, file00.py to file19.py, so they sort in number order; on MicroPython
    // the last three (17 to 19) go under lib/, which makes files.last() "lib/file19.py" there.
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("file%1.py").arg(i, 2, 10, QLatin1Char('0'));
        files << (firmware == TVirtualBoard::MicroPython && i >= 17 ? QStringLiteral("lib/") + name
                                                                    : name);
    }
    return files;
}

// Writes the project into the local folder and the same bytes straight into the board's
// flash, as a sync before would have left them.
void writeProjectOnBothSides(const TCliBoard &cli, const QStringList &files)
{
    // The project folder, and on MicroPython the lib folder on both sides, are made first so the
    // files below have folders to go into.
    QDir(cli.local.path()).mkpath(QStringLiteral("project"));
    if (cli.firmware == TVirtualBoard::MicroPython) {
        QDir(cli.local.path()).mkpath(QStringLiteral("project/lib"));
        QDir(cli.board.flashFolder()).mkpath(QStringLiteral("lib"));
    }
    // File i holds script(i, 30) on both sides; syncSendsOnlyChangedFiles relies on this pairing
    // when it rebuilds file 3 and file 19 from their numbers.
    for (int i = 0; i < files.size(); ++i) {
        writeTextFile(cli.localFile(QStringLiteral("project/") + files.at(i)), script(i, 30));
        writeTextFile(cli.flashFile(files.at(i)), script(i, 30));
    }
}

// Splits stdout on newlines, drops empty pieces such as the one after a trailing newline, and
// sorts, so comparisons do not depend on the order the tool lists files in.
QStringList outputLines(const TCliResult &result)
{
    QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

class TestCliSync : public QObject
{
    Q_OBJECT
private slots:
    void verifiedUploads_data();
    void verifiedUploads();
    void syncSendsOnlyChangedFiles_data();
    void syncSendsOnlyChangedFiles();
    void syncDryRunAndDelete_data();
    void syncDryRunAndDelete();
    void syncRefusals_data();
    void syncRefusals();
};

// The board's digest of what it stored is compared with what was sent: a clean board passes
// (a text stored in the 8-bit code page, a binary file, an empty file), a board whose flash
// changes a byte fails with the digest named, and --no-verify lets the damage through.
void TestCliSync::verifiedUploads_data()
{
    // boardArguments go to the virtual board, options to the tool ahead of the command, content is
    // the local file, stored is what the flash must hold afterwards, and an empty message means
    // the upload must succeed.
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("boardArguments");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("message");
    // NodeMCU keeps text in the 8-bit code page: the digest is that of the bytes stored.
    QTest::newRow("nodemcu: text in code page 1252")
        << TVirtualBoard::NodeMCU << QStringList() << QStringList{"--codepage", "1252"}
        << QByteArray("print('Gr\xc3\xbc\xc3\x9f"
                      "e, caf\xc3\xa9')\n")
        << QByteArray("print('Gr\xfc\xdf"
                      "e, caf\xe9')\n")
        << QByteArray();
    // Six rows for each firmware; the digest named in the failure message depends on it: NodeMCU
    // reports size and CRC-32, MicroPython SHA-256.
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        const QByteArray digest =
            firmware == TVirtualBoard::NodeMCU ? "size and CRC-32" : "SHA-256";
        const QByteArray text = script(1, 40);
        QTest::addRow("%s: text", qPrintable(board))
            << firmware << QStringList() << QStringList() << text << text << QByteArray();
        QTest::addRow("%s: binary", qPrintable(board))
            << firmware << QStringList() << QStringList() << everyByte() << everyByte()
            << QByteArray();
        QTest::addRow("%s: empty", qPrintable(board))
            << firmware << QStringList() << QStringList() << QByteArray() << QByteArray()
            << QByteArray();
        // Rows that expect a failure leave stored empty, since the test returns before it would
        // compare the flash.
        QTest::addRow("%s: corrupted text", qPrintable(board))
            << firmware << corrupting << QStringList() << text << QByteArray()
            << "the board's copy differs from the file sent (" + digest;
        QTest::addRow("%s: corrupted binary", qPrintable(board))
            << firmware << corrupting << QStringList() << everyByte() << QByteArray()
            << "the board's copy differs from the file sent (" + digest;
        // With --no-verify the damaged upload must succeed: message is empty, and the test checks
        // only that the flash copy differs.
        QTest::addRow("%s: corrupted, not verified", qPrintable(board))
            << firmware << corrupting << QStringList{QStringLiteral("--no-verify")} << text
            << QByteArray() << QByteArray();
    });
}

void TestCliSync::verifiedUploads()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, boardArguments);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, message);
    TCliBoard cli(firmware, boardArguments);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    writeTextFile(cli.localFile(QStringLiteral("f")), content);

    // Options are placed before "put", so --codepage and --no-verify are given to the tool as a
    // whole rather than to the command.
    const TCliResult put =
        cli.run(options + QStringList{QStringLiteral("put")} +
                QStringList{cli.localFile(QStringLiteral("f")), QStringLiteral("f.py")});
    // On an expected failure, the error must name the target file, and nothing in the flash is
    // checked.
    if (!message.isEmpty()) {
        QCOMPARE(put.exitCode, exitOperationFailed);
        QVERIFY2(put.err.contains("cannot upload f.py: " + message), put.err.constData());
        return;
    }
    QVERIFY_SUCCESS(put);
    const QByteArray onBoard = readFileBytes(cli.flashFile(QStringLiteral("f.py")));
    // The corrupting board's exact bytes are unknown, so the test asks only that they differ while
    // the length stays the same, a change that the size alone would not reveal.
    if (boardArguments == corrupting)
        QVERIFY(onBoard != content && onBoard.size() == content.size());
    else
        QCOMPARE(onBoard, stored);
}

// A project of 20 files of which the board holds 18 already: one changed in a byte (its size
// the same: only the digest tells), one grown. On a board paced like the real line, sync
// sends exactly those two, and a second sync sends nothing.
void TestCliSync::syncSendsOnlyChangedFiles_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

void TestCliSync::syncSendsOnlyChangedFiles()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware, paced);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    const QStringList files = projectFiles(firmware);
    writeProjectOnBothSides(cli, files);
    const QString sameSize = files.at(3);
    const QString grown = files.last();
    // script(3, 30) is 500 bytes (ten 16-byte lines, then twenty 17-byte ones), so byte 250 is the
    // '3' of "value3_15", which becomes 'Z' and leaves the size unchanged.
    QByteArray changed = script(3, 30);
    changed[changed.size() / 2] = 'Z';
    writeTextFile(cli.localFile(QStringLiteral("project/") + sameSize), changed);
    // script(19, 31) is the flash's script(19, 30) plus one line, so this file differs in size as
    // well as digest.
    writeTextFile(cli.localFile(QStringLiteral("project/") + grown), script(19, 31));

    const TCliResult sync =
        cli.run({QStringLiteral("sync"), cli.localFile(QStringLiteral("project"))});
    QVERIFY_SUCCESS(sync);
    // Every project file must appear once, as "sent" or "unchanged", under the same relative path,
    // with lib/ included on MicroPython.
    QStringList expected;
    for (const QString &file : files)
        expected << (file == sameSize || file == grown ? QStringLiteral("sent ")
                                                       : QStringLiteral("unchanged ")) +
                        file;
    expected.sort();
    QCOMPARE(outputLines(sync), expected);
    QCOMPARE(readFileBytes(cli.flashFile(sameSize)), changed);
    QCOMPARE(readFileBytes(cli.flashFile(grown)), script(19, 31));

    // A second sync finds nothing to send, but it must still report one line for each of the 20
    // files.
    const TCliResult again =
        cli.run({QStringLiteral("sync"), cli.localFile(QStringLiteral("project"))});
    QVERIFY_SUCCESS(again);
    QVERIFY2(!again.out.contains("sent "), again.out.constData());
    QCOMPARE(again.out.count('\n'), files.size());
}

// --dry-run says what would be sent and deleted and changes nothing; --delete removes what
// the project lacks (on MicroPython a whole folder too), and without it nothing goes.
void TestCliSync::syncDryRunAndDelete_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s", qPrintable(board)) << firmware;
    });
}

void TestCliSync::syncDryRunAndDelete()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TCliBoard cli(firmware);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    // Only MicroPython boards get a nested folder in the flash, since NodeMCU's flash has none.
    const bool folders = firmware == TVirtualBoard::MicroPython;
    QDir(cli.local.path()).mkpath(QStringLiteral("project"));
    writeTextFile(cli.localFile(QStringLiteral("project/main.py")), script(1, 5));
    writeTextFile(cli.localFile(QStringLiteral("project/new.py")), script(2, 5));
    // A local dot-file: it appears in no expected output, and the last check shows it never
    // reaches the flash.
    writeTextFile(cli.localFile(QStringLiteral("project/.hidden")), "stays here");
    writeTextFile(cli.flashFile(QStringLiteral("main.py")), script(1, 5));
    writeTextFile(cli.flashFile(QStringLiteral("old.py")), "old");
    if (folders) {
        QDir(cli.board.flashFolder()).mkpath(QStringLiteral("gone/deeper"));
        writeTextFile(cli.flashFile(QStringLiteral("gone/deeper/x.py")), "x");
    }
    const QString project = cli.localFile(QStringLiteral("project"));
    // What --delete must remove: a folder is reported once, as its name with a trailing slash, not
    // file by file.
    const QStringList gone = folders
                                 ? QStringList{QStringLiteral("gone/"), QStringLiteral("old.py")}
                                 : QStringList{QStringLiteral("old.py")};

    // A dry run with --delete must report "would send" and "would delete" and leave the flash
    // untouched, which the two checks after it confirm.
    const TCliResult dryRun = cli.run(
        {QStringLiteral("sync"), QStringLiteral("--dry-run"), QStringLiteral("--delete"), project});
    QVERIFY_SUCCESS(dryRun);
    QStringList expected{QStringLiteral("unchanged main.py"), QStringLiteral("would send new.py")};
    for (const QString &path : gone)
        expected << QStringLiteral("would delete ") + path;
    expected.sort();
    QCOMPARE(outputLines(dryRun), expected);
    QVERIFY(!QFile::exists(cli.flashFile(QStringLiteral("new.py"))));
    QVERIFY(QFile::exists(cli.flashFile(QStringLiteral("old.py"))));

    // Without --delete, old.py stays and is not mentioned at all.
    const TCliResult keeping = cli.run({QStringLiteral("sync"), project});
    QVERIFY_SUCCESS(keeping);
    QCOMPARE(outputLines(keeping),
             (QStringList{QStringLiteral("sent new.py"), QStringLiteral("unchanged main.py")}));
    QVERIFY(QFile::exists(cli.flashFile(QStringLiteral("old.py"))));

    // new.py is now "unchanged" because the sync before sent it; only the entries in gone are
    // deleted.
    const TCliResult deleting =
        cli.run({QStringLiteral("sync"), QStringLiteral("--delete"), project});
    QVERIFY_SUCCESS(deleting);
    expected = QStringList{QStringLiteral("unchanged main.py"), QStringLiteral("unchanged new.py")};
    for (const QString &path : gone)
        expected << QStringLiteral("deleted ") + path;
    expected.sort();
    QCOMPARE(outputLines(deleting), expected);
    QVERIFY(!QFile::exists(cli.flashFile(QStringLiteral("old.py"))));
    // On NodeMCU there never was a "gone" entry, so this check passes trivially there.
    QVERIFY(!QFile::exists(cli.flashFile(QStringLiteral("gone"))));
    QVERIFY(!QFile::exists(cli.flashFile(QStringLiteral(".hidden"))));
    QCOMPARE(readFileBytes(cli.flashFile(QStringLiteral("new.py"))), script(2, 5));
}

// What a sync cannot do fails before anything is sent, with the reason; an upload that the
// board stores damaged stops it.
void TestCliSync::syncRefusals_data()
{
    // subfolder, when set, is created in the project with b.py inside; arguments follow the
    // project path, as the board folder to sync into.
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QStringList>("boardArguments");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // NodeMCU rows: a project with a subfolder and a sync into a board folder are both refused,
    // each with its own reason.
    QTest::newRow("nodemcu: a subfolder")
        << TVirtualBoard::NodeMCU << QStringList() << "sub" << QStringList()
        << QByteArray("the subfolder \"sub\" has no place there");
    QTest::newRow("nodemcu: a board folder")
        << TVirtualBoard::NodeMCU << QStringList() << QString()
        << QStringList{QStringLiteral("lib")}
        << QByteArray("sync to a folder works on MicroPython boards");
    // Refused because boot.py, written into the flash in every row, is a file where a folder is
    // asked for.
    QTest::newRow("micropython: a file as the board folder")
        << TVirtualBoard::MicroPython << QStringList() << QString()
        << QStringList{QStringLiteral("boot.py")} << QByteArray("boot.py is a file on the board");
    // The project's only file a.py is stored damaged, and the sync must stop on it with the
    // upload's error.
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &board) {
        QTest::addRow("%s: a damaging flash", qPrintable(board))
            << firmware << corrupting << QString() << QStringList()
            << QByteArray("cannot upload a.py: the board's copy differs");
    });
}

void TestCliSync::syncRefusals()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QStringList, boardArguments);
    QFETCH(QString, subfolder);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    TCliBoard cli(firmware, boardArguments);
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));
    QDir(cli.local.path()).mkpath(QStringLiteral("project"));
    writeTextFile(cli.localFile(QStringLiteral("project/a.py")), script(1, 5));
    if (!subfolder.isEmpty()) {
        QDir(cli.local.path()).mkpath(QStringLiteral("project/") + subfolder);
        writeTextFile(cli.localFile(QStringLiteral("project/%1/b.py").arg(subfolder)), "b");
    }
    writeTextFile(cli.flashFile(QStringLiteral("boot.py")), "boot");

    const TCliResult sync = cli.run(
        QStringList{QStringLiteral("sync"), cli.localFile(QStringLiteral("project"))} + arguments);
    QCOMPARE(sync.exitCode, exitOperationFailed);
    QVERIFY2(sync.err.contains(message), sync.err.constData());
    // For the refusals, a.py must not reach the flash, showing they come before any upload; the
    // corrupting row is skipped because there a.py is written, though damaged.
    if (boardArguments.isEmpty())
        QVERIFY(!QFile::exists(cli.flashFile(QStringLiteral("a.py"))));
}

QTEST_GUILESS_MAIN(TestCliSync)
#include "tst_clisync.moc"

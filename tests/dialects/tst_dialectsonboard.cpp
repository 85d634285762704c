/*
 * Runs the Lua (NodeMCU) and Python (MicroPython) dialects against a virtual board reached through
 * a listed serial port, with each data-driven test run for both firmwares. TBoardSession starts
 * the board, links the host's serial object to it, lets the board settle and then clears the
 * recorded log, so each test sees only its own traffic. Tests call dialect operations and check
 * their effects in three places: the board's flash folder on disk, the host's recorded log,
 * progress and panel, and the messages collected by TScriptedAnswerer.
 */
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/listedport.h"
#include "support/scriptedanswerer.h"
#include "support/testdialecthost.h"
#include "support/testfolders.h"
#include "support/virtualboard.h"

#include <QDir>
#include <QtTest>

namespace
{

// A board of one firmware, a linked host and that firmware's dialect.
struct TBoardSession {
    // The boardArguments are passed straight to the virtual board; callers use them for line-form
    // and mute switches. listed can be built from board.portPath() only because board is declared
    // before listed, and members initialize in declaration order.
    explicit TBoardSession(bool python, const QStringList &boardArguments = {})
        : board(python ? TVirtualBoard::MicroPython : TVirtualBoard::NodeMCU, boardArguments),
          listed(board.portPath())
    {
        // The dialect is made after host exists and keeps working through it, so host must outlive
        // dialect, as the member order ensures.
        if (python)
            dialect = std::make_unique<TPythonLanguage>(host);
        else
            dialect = std::make_unique<TLuaLanguage>(host);
        // A dialect whose codePage() returns zero falls back to code page 1252.
        host.serial.setCodePage(dialect->codePage() ? dialect->codePage() : 1252);
        host.serial.SetCurrentSerial(board.portPath(), 115200);
        host.serial.setConnected(true);
        // Let a board that is still booting finish and forget what it printed.
        host.serial.Send(QStringLiteral("\r\n"), dialect->prompt, 3000);
        // The pause lets late boot output arrive before the flush, so it is not mistaken for an
        // answer later.
        QTest::qWait(200);
        host.serial.FlushBuffers(true, false);
        // Resetting the recorded log drops the settling exchange, so checks on comLines and
        // received see only what the test itself caused.
        host.recordedLog = TRecordingLog();
    }

    QString flashFile(const QString &name) const { return board.flashFolder() + '/' + name; }
    QStringList flashNames() const
    {
        // Sorting makes the comparison with the panel's names independent of the order the
        // directory returns.
        QStringList names = QDir(board.flashFolder()).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // Writes content to a local file named name and uploads it.
    bool upload(const QString &name, const QByteArray &content)
    {
        // The local copy lives in the session's temporary directory, so it is removed with the
        // session.
        const QString local = local_.path() + '/' + name;
        writeTextFile(local, content);
        // Returns the dialect's own success flag; the test checks the flash folder separately.
        return dialect->uploadFileToESP(local, std::nullopt, true, false);
    }

    TVirtualBoard board;
    TListedPort listed;
    TTestDialectHost host;
    std::unique_ptr<TMyESPLanguage> dialect;
    // QTemporaryDir deletes its directory and contents when the session is destroyed.
    QTemporaryDir local_;
};

// The board options of a firmware that refuses the fast transfer path: uploads take the line
// form.
QStringList lineFormArguments(bool python)
{
    // These switches make the board refuse the raw-paste or raw UART path, so the dialect must
    // fall back to sending lines.
    return {python ? QStringLiteral("--no-raw-paste") : QStringLiteral("--no-uart-raw")};
}

QByteArray withCrLf(QByteArray text)
{
    // CRLF is first reduced to LF, then lone CR becomes LF, and only then is every LF expanded.
    // For example, "a\r\nb\rc\n" becomes "a\nb\nc\n" and then "a\r\nb\r\nc\r\n". Expanding first
    // would turn an existing CRLF into CR CR LF.
    return text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
}

} // namespace

class TestDialectsOnBoard : public QObject
{
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void roundTrip_data();
    void roundTrip();
    void uploadModes_data();
    void uploadModes();
    void silentBoardFailsTheUpload_data();
    void silentBoardFailsTheUpload();
    void closedLinkListsNothing();
    void hexViewReachesTheLog();
    void folders_data();
    void folders();
};

// Gives the two rows that operations and folders run under, with false selecting NodeMCU and true
// MicroPython.
void TestDialectsOnBoard::operations_data()
{
    QTest::addColumn<bool>("python");
    QTest::newRow("NodeMCU") << false;
    QTest::newRow("MicroPython") << true;
}

void TestDialectsOnBoard::operations()
{
    QFETCH(bool, python);
    TBoardSession session(python);
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    TScriptedAnswerer answerer;
    TMyESPLanguage &dialect = *session.dialect;
    TTestDialectHost &host = session.host;

    // The info request must leave the firmware's banner as the last console line and must turn
    // hiddenConversation back off afterwards.
    QVERIFY(dialect.askEspInfo());
    const QString infoStart = python ? QStringLiteral("MicroPython ") : QStringLiteral("NodeMCU V");
    QVERIFY2(host.recordedLog.comLines.last().startsWith(infoStart),
             qPrintable(host.recordedLog.comLines.join('|')));
    QVERIFY(!host.serial.hiddenConversation);

    const QString script = python ? QStringLiteral("hello.py") : QStringLiteral("hello.lua");
    const QByteArray program = python ? "print('hi from py')\n" : "print('hi from lua')\n";
    QVERIFY(session.upload(script, program));
    // The flash file must hold exactly the uploaded bytes. The log and progress must then end with
    // the upload's lines, with the progress value reaching its maximum.
    QCOMPARE(readFileBytes(session.flashFile(script)), program);
    QCOMPARE(host.recordedLog.comLines.last(),
             QStringLiteral("File \"%1\" has been uploaded.").arg(script));
    QCOMPARE(host.recordedProgress.messages.last(),
             QStringLiteral("Upload file \"%1\".").arg(script));
    QCOMPARE(host.recordedProgress.lastValue, host.recordedProgress.lastMax);

    QVERIFY(session.upload(QStringLiteral("data.txt"), "12345"));
    // An empty folder argument lists the top level. The panel must then show the same sorted names
    // as the flash folder, each with its on-disk size.
    QVERIFY(dialect.espFileList(QString()));
    QCOMPARE(host.panel.names(), session.flashNames());
    for (const auto &file : host.panel.shownFiles)
        QCOMPARE(file.second, QFileInfo(session.flashFile(file.first)).size());

    // Read-back comes with CRLF line ends, so "print('hi from lua')\n" is expected as "print('hi
    // from lua')\r\n", decoded as Latin-1.
    QCOMPARE(dialect.espReadFile(script), QString::fromLatin1(withCrLf(program)));
    QCOMPARE(dialect.espReadFile(QStringLiteral("data.txt")), QStringLiteral("12345"));

    QVERIFY(dialect.espRunFile(script));
    // QTRY_VERIFY polls until the script's output shows up in the received text or Qt's timeout
    // expires.
    QTRY_VERIFY(host.recordedLog.received.contains(python ? "hi from py" : "hi from lua"));

    if (!python) {
        // Only the Lua dialect compiles: hello.lc must appear, and the panel must record exactly
        // one reload, with value 100.
        QVERIFY(dialect.espCompileFile(script, true));
        QTRY_VERIFY(QFileInfo::exists(session.flashFile(QStringLiteral("hello.lc"))));
        QCOMPARE(host.panel.reloads, QList<int>{100});
    } else {
        QVERIFY(!dialect.espCompileFile(script, true));
    }

    QVERIFY(dialect.espDeleteFile(QStringLiteral("data.txt"), false));
    QVERIFY(!QFileInfo::exists(session.flashFile(QStringLiteral("data.txt"))));

    // Formatting must show one message, "Format done.", empty the flash folder and leave the
    // watchdog interval at 1000.
    QVERIFY(dialect.formatFS());
    QCOMPARE(answerer.texts().last(), QStringLiteral("Format done."));
    QVERIFY(session.flashNames().isEmpty());
    QCOMPARE(host.serial.watchdogInterval(), 1000);

    // Clearing received ensures that "virtual" can only come from the restart's own output.
    host.recordedLog.received.clear();
    QVERIFY(dialect.espRestart());
    QTRY_VERIFY(host.recordedLog.received.contains(QStringLiteral("virtual")));
    // The format message is still the only one shown, so the restart itself showed none.
    QVERIFY(answerer.texts().size() == 1);
}

void TestDialectsOnBoard::roundTrip_data()
{
    QTest::addColumn<bool>("python");
    QTest::addColumn<QByteArray>("content"); // UTF-8; the NodeMCU board gets it in windows-1252
    const QList<QPair<const char *, QByteArray>> files{
        {"quotes", "print('single') print(\"double\")\n"},
        {"backslashes", "s = 'a\\nb\\\\c' -- \\t\n"},
        {"long brackets", "x = [==[ ]==] ]===] ]====]\n]==\n"},
        {"read marker", "-=cut -=cut12cut=-\n"},
        {"tabs and trailing blanks", "\tindented\t\nspaces   \n"},
        {"no final line feed", "first\nlast"},
        {"empty file", ""},
        {"empty lines", "\n\na\n\n"},
        {"non-ASCII", "-- Grüße, café, naïve\n"},
        {"long lines", QByteArray(200, 'x') + "\n" + QByteArray(81, 'y') + "]==]" + "\n"},
    };
    // Each of the ten contents gets one row per firmware, giving twenty rows.
    for (const auto &file : files) {
        QTest::addRow("NodeMCU, %s", file.first) << false << file.second;
        QTest::addRow("MicroPython, %s", file.first) << true << file.second;
    }
}

void TestDialectsOnBoard::roundTrip()
{
    QFETCH(bool, python);
    QFETCH(QByteArray, content);
    TBoardSession session(python);
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    TScriptedAnswerer answerer;
    const QString text = QString::fromUtf8(content);
    // The file on the computer is in the 8-bit code page for NodeMCU, UTF-8 for MicroPython.
    const QByteArray local = python ? content : text.toLatin1();
    QVERIFY(session.upload(QStringLiteral("t.txt"), local));
    QCOMPARE(readFileBytes(session.flashFile(QStringLiteral("t.txt"))), local);
    // The board must keep the local bytes unchanged, while read-back must equal the original UTF-8
    // text with CRLF line ends; an empty file reads back empty.
    QCOMPARE(session.dialect->espReadFile(QStringLiteral("t.txt")),
             QString::fromUtf8(withCrLf(content)));
    // No row may show any message, including the empty file.
    QVERIFY(answerer.shown.isEmpty());
}

void TestDialectsOnBoard::uploadModes_data()
{
    QTest::addColumn<bool>("python");
    QTest::addColumn<bool>("dontWait");
    QTest::addColumn<bool>("hidden");
    // Three rows per firmware; the fast, shown combination is not included.
    for (const bool python : {false, true}) {
        const char *board = python ? "MicroPython" : "NodeMCU";
        QTest::addRow("%s, waiting, hidden", board) << python << false << true;
        QTest::addRow("%s, waiting, shown", board) << python << false << false;
        QTest::addRow("%s, fast, hidden", board) << python << true << true;
    }
}

void TestDialectsOnBoard::uploadModes()
{
    QFETCH(bool, python);
    QFETCH(bool, dontWait);
    QFETCH(bool, hidden);
    // The switches are the line form's.
    TBoardSession session(python, lineFormArguments(python));
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    // The options are set before the upload, because the dialect reads them during the transfer.
    session.host.options.OnFileUpload_dontWait = dontWait;
    session.host.options.OnFileUpload_hiddeConversation = hidden;
    QByteArray content;
    // Twelve lines, "line number 0" through "line number 11", are enough to go through the line
    // form several times.
    for (int i = 0; i < 12; ++i)
        content += "line number " + QByteArray::number(i) + "\n";
    QVERIFY(session.upload(QStringLiteral("m.txt"), content));
    // The flash contents are polled until they match, rather than read once right after the upload
    // returns.
    QTRY_COMPARE(readFileBytes(session.flashFile(QStringLiteral("m.txt"))), content);
    const bool trafficLogged =
        session.host.recordedLog.received.contains(QStringLiteral("line number 7"));
    // The board's echo reaches the received log only when the conversation is not hidden, and the
    // completion line is logged only when it is.
    QCOMPARE(trafficLogged, !hidden);
    const QString endLine = QStringLiteral("File \"m.txt\" has been uploaded.");
    QCOMPARE(session.host.recordedLog.comLines.contains(endLine), hidden);
    // Whatever the mode, hiddenConversation must be off again once the upload ends.
    QVERIFY(!session.host.serial.hiddenConversation);
}

void TestDialectsOnBoard::silentBoardFailsTheUpload_data()
{
    QTest::addColumn<bool>("python");
    QTest::addColumn<bool>("lineForm");
    QTest::addColumn<QString>("reason");
    // The question of the transfer path takes the first of the three.
    const QString lineThree = QStringLiteral("the board did not answer line 3 of 7 in time");
    QTest::newRow("NodeMCU, line form") << false << true << lineThree;
    QTest::newRow("MicroPython, line form") << true << true << lineThree;
    // Without the line-form switch, each firmware fails at its own fast-path step, so the expected
    // reason differs by firmware.
    QTest::newRow("NodeMCU, raw blocks")
        << false << false << QStringLiteral("the board did not answer the upload's start in time");
    QTest::newRow("MicroPython, raw-paste")
        << true << false << QStringLiteral("the board did not answer program 1 of 2 in time");
}

void TestDialectsOnBoard::silentBoardFailsTheUpload()
{
    QFETCH(bool, python);
    QFETCH(bool, lineForm);
    QFETCH(QString, reason);
    // One line for settling, then the board answers three more and falls silent.
    TBoardSession session(python, QStringList{QStringLiteral("--mute-after"), QStringLiteral("4")} +
                                      (lineForm ? lineFormArguments(python) : QStringList()));
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    TScriptedAnswerer answerer;
    QByteArray content;
    // Ten lines of 90 repeated letters, 'a' through 'j', each ending in a line feed, for 910 bytes
    // in all.
    for (int i = 0; i < 10; ++i)
        content += QByteArray(90, 'a' + i) + "\n";
    // The failed upload must show exactly one message ending in the reason, log the watchdog line,
    // and leave both the hidden flag and the progress display off.
    QVERIFY(!session.upload(QStringLiteral("cut.txt"), content));
    // The message says where the board fell silent.
    QCOMPARE(answerer.texts(),
             QStringList{QStringLiteral("Cannot upload file \"cut.txt\".\n") + reason});
    QVERIFY(session.host.recordedLog.comLines.contains(
        QStringLiteral("WD Error. ESP is not responding")));
    QVERIFY(!session.host.serial.hiddenConversation);
    QVERIFY(!session.host.recordedProgress.shown);
}

// Here the host is never linked to a board, so every operation must fail without showing, logging
// or reporting progress.
void TestDialectsOnBoard::closedLinkListsNothing()
{
    TScriptedAnswerer answerer;
    TTestDialectHost host;
    for (const bool python : {false, true}) {
        std::unique_ptr<TMyESPLanguage> dialect;
        if (python)
            dialect = std::make_unique<TPythonLanguage>(host);
        else
            dialect = std::make_unique<TLuaLanguage>(host);
        QVERIFY(!dialect->espFileList(QString()));
        // With no link, a read returns this fixed text instead of file contents.
        QCOMPARE(dialect->espReadFile(QStringLiteral("x")),
                 QStringLiteral("--error cannot read file--"));
        // editorOpen is false only around this upload and is set back to true, so the next dialect
        // starts from the same state.
        host.editorOpen = false;
        QVERIFY(!dialect->uploadFileToESP(QStringLiteral("/nonexistent/x.lua"),
                                          TFileLines{{"a"}, true}, true, false));
        host.editorOpen = true;
    }
    QVERIFY(answerer.shown.isEmpty());
    QVERIFY(host.recordedLog.comLines.isEmpty());
    QVERIFY(host.recordedProgress.messages.isEmpty());
}

void TestDialectsOnBoard::hexViewReachesTheLog()
{
    TBoardSession session(false);
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    // The 19 bytes "ABCDEFGHIJKLMNOPQR\n" give one full 16-byte row at offset 00000000 and a
    // second row at 00000010 holding 51 52 0A, which is "QR" plus the line feed.
    QVERIFY(session.upload(QStringLiteral("h.txt"), "ABCDEFGHIJKLMNOPQR\n"));
    // The dump is returned as an empty string; its text only arrives in the received log, ending
    // with "--HexDump done.".
    QCOMPARE(session.dialect->espHexView(QStringLiteral("h.txt")), QString());
    QTRY_VERIFY(session.host.recordedLog.received.contains(QStringLiteral("--HexDump done.")));
    const QString log = session.host.recordedLog.received;
    QVERIFY2(
        log.contains(QStringLiteral("00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  "
                                    "ABCDEFGHIJKLMNOP")),
        qPrintable(log.right(600)));
    QVERIFY(log.contains(QStringLiteral("00000010  51 52 0A")));
    // The log must contain no "stdin:" text anywhere.
    QVERIFY(!log.contains(QStringLiteral("stdin:")));
}

void TestDialectsOnBoard::folders_data()
{
    // Reuses the NodeMCU and MicroPython rows.
    operations_data();
}

// MicroPython makes, lists and removes folders and uploads into them; the panel's folder is
// listed when none is named. NodeMCU refuses every folder and lists its one flat list.
void TestDialectsOnBoard::folders()
{
    QFETCH(bool, python);
    TBoardSession session(python);
    QVERIFY2(session.board.isReady(), qPrintable(session.board.error()));
    TScriptedAnswerer answerer;
    TMyESPLanguage &dialect = *session.dialect;
    TTestDialectHost &host = session.host;
    // top.txt is written directly into the flash folder, bypassing the dialect, so it already
    // exists when the listings are taken.
    writeTextFile(session.flashFile(QStringLiteral("top.txt")), "t\n");
    host.panel.folder = QStringLiteral("lib");
    if (!python) {
        // Each NodeMCU folder call fails, and lastError is set to the dialect's foldersRefusal
        // text.
        QVERIFY(!dialect.espMakeFolder(QStringLiteral("lib")));
        QCOMPARE(dialect.lastError(), dialect.foldersRefusal());
        QVERIFY(!dialect.espFolderEntries(QStringLiteral("lib")));
        QCOMPARE(dialect.lastError(), dialect.foldersRefusal());
        QVERIFY(!dialect.espRemoveFolder(QStringLiteral("lib")));
        // NodeMCU ignores the panel's "lib" folder and lists its flat top level, which contains
        // only top.txt.
        QVERIFY(dialect.espFileList(QString()));
        QCOMPARE(host.panel.names(), QStringList{"top.txt"});
        QVERIFY(answerer.shown.isEmpty());
        return;
    }
    // A name that quotes and escapes stays one name: it goes as a literal.
    const QString folder = QStringLiteral("lib/it's \"odd\" \\ é");
    QVERIFY(dialect.espMakeFolder(folder));
    QVERIFY(QFileInfo(session.flashFile(folder)).isDir());
    const QString local = session.local_.path() + QStringLiteral("/d.py");
    writeTextFile(local, "D = 1\n");
    QVERIFY(
        dialect.uploadFileAs(local, folder + QStringLiteral("/d.py"), std::nullopt, true, false));
    QCOMPARE(readFileBytes(session.flashFile(folder + QStringLiteral("/d.py"))),
             QByteArray("D = 1\n"));
    QVERIFY(dialect.espFileList(QString()));
    // The panel folder is "lib", so an unnamed listing shows lib's contents: mid(4) strips the
    // four characters "lib/", and the trailing slash marks the entry as a folder.
    QCOMPARE(host.panel.names(), QStringList{folder.mid(4) + QLatin1Char('/')});
    const std::optional<QList<TBoardFileEntry>> inside = dialect.espFolderEntries(folder);
    QVERIFY(inside && inside->size() == 1);
    QCOMPARE(inside->first().name, QStringLiteral("d.py"));
    // The size is 6, the byte count of "D = 1\n".
    QCOMPARE(inside->first().size, 6);
    QVERIFY(!inside->first().folder);
    // A file is no folder to list or make, and a folder that is gone none to remove.
    QVERIFY(!dialect.espFolderEntries(QStringLiteral("top.txt")));
    QVERIFY2(dialect.lastError().startsWith(QStringLiteral("OSError")),
             qPrintable(dialect.lastError()));
    QVERIFY(!dialect.espMakeFolder(QStringLiteral("top.txt/x")));
    // The refusal names the part of the path that is a file.
    QCOMPARE(dialect.lastError(), QStringLiteral("OSError: not a folder: top.txt"));
    // Removing "lib" also removes the nested folder and its d.py, since lib must no longer exist
    // afterwards.
    QVERIFY(dialect.espRemoveFolder(QStringLiteral("lib")));
    QVERIFY(!QFileInfo::exists(session.flashFile(QStringLiteral("lib"))));
    // A second removal fails, because the folder is already gone.
    QVERIFY(!dialect.espRemoveFolder(QStringLiteral("lib")));
    QVERIFY2(dialect.lastError().startsWith(QStringLiteral("OSError")),
             qPrintable(dialect.lastError()));
    QVERIFY(answerer.shown.isEmpty());
    QVERIFY(!host.serial.hiddenConversation);
}

// QTEST_GUILESS_MAIN builds main on a QCoreApplication. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDialectsOnBoard)
#include "tst_dialectsonboard.moc"

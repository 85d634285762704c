/*
 * Exercises TRawRepl and TRawReplAnswer. TRawBoard bundles a virtual MicroPython board, its listed
 * port, a link and a recording log. The first two tests enter the raw prompt on that board, run
 * programs and check what comes back. answerSplitsAsItGrows feeds TRawReplAnswer growing text
 * without any board.
 */
#include "device/rawrepl.h"
#include "device/serialcommunication.h"
#include "support/listedport.h"
#include "support/recordinglog.h"
#include "support/virtualboard.h"

#include <QtTest>

// MicroPython's raw prompt on the virtual MicroPython board at the line's real speed: reached
// on a quiet board and on one busy in its main.py, programs of any size through raw-paste
// mode, answers split into output and error text.
class TestRawRepl : public QObject
{
    Q_OBJECT
private slots:
    void reachesTheRawPrompt_data();
    void reachesTheRawPrompt();
    void runsPrograms_data();
    void runsPrograms();
    void answerSplitsAsItGrows_data();
    void answerSplitsAsItGrows();
};

namespace
{

// A board and a link open to it.
struct TRawBoard {
    // files are handed to the virtual board, as reachesTheRawPrompt does with a main.py that runs
    // after boot; the default empty list gives a quiet board.
    explicit TRawBoard(const QList<QPair<QString, QByteArray>> &files = {})
        : board(TVirtualBoard::MicroPython, {QStringLiteral("--baud"), QStringLiteral("115200")},
                files),
          listed(board.portPath())
    {
        link.setIncomingLog(&log);
        // 65001 is the UTF-8 code page, which the not-ASCII row needs to come back unchanged.
        link.setCodePage(65001);
        link.SetCurrentSerial(board.portPath(), 115200);
        link.setConnected(true);
    }

    // Declared before listed, whose initialiser reads this board's port path; members are built in
    // declaration order, so moving it down would read an unbuilt board.
    TVirtualBoard board;
    TListedPort listed;
    TSerialCommunication link;
    TRecordingLog log;
};

} // namespace

void TestRawRepl::reachesTheRawPrompt_data()
{
    QTest::addColumn<QByteArray>("mainPy");
    QTest::addColumn<QString>("interrupted");
    QTest::newRow("quiet board") << QByteArray() << QString();
    QTest::newRow("main.py prints in a loop")
        << QByteArray("import time\nwhile True:\n    print('tick')\n    time.sleep_ms(20)\n")
        << "main.py was running: interrupted";
}

void TestRawRepl::reachesTheRawPrompt()
{
    QFETCH(QByteArray, mainPy);
    QFETCH(QString, interrupted);
    QList<QPair<QString, QByteArray>> files;
    if (!mainPy.isEmpty())
        files.append({QStringLiteral("main.py"), mainPy});
    TRawBoard board(files);
    QVERIFY2(board.board.isReady(), qPrintable(board.board.error()));
    QTest::qWait(1500); // booted, main.py runs
    TRawRepl raw(board.link, board.log);
    QVERIFY(raw.enter());
    // For a quiet board lastInterrupted is empty and no such line is logged; with a looping
    // main.py both hold the interrupted text.
    QCOMPARE(raw.lastInterrupted(), interrupted);
    QCOMPARE(board.log.comLines.contains(interrupted), !interrupted.isEmpty());
    QString output;
    QString error;
    QVERIFY(raw.run(QStringLiteral("print(6 * 7)"), 200, output, error));
    QCOMPARE(output, QStringLiteral("42\r\n"));
    QCOMPARE(error, QString());

    // Back at the normal prompt, which echoes what it is sent.
    raw.leave();
    QVERIFY(board.link.Send(QStringLiteral("1+1\r\n"), QStringLiteral(">>> "), 200));
    // The normal prompt echoes, so the sent command and its result appear together in Lines.
    QVERIFY2(board.link.Lines().contains(QStringLiteral("1+1\r\n2")),
             qPrintable(board.link.Lines()));
}

void TestRawRepl::runsPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorHas"); // what the error text holds
    // Around the board's window of 128 bytes, and many windows.
    for (const int size : {0, 1, 100, 127, 128, 129, 256, 5000}) {
        const QString text(size, QLatin1Char('x'));
        QTest::addRow("a string of %d characters", size)
            << QStringLiteral("s = '%1'\nprint(len(s))").arg(text)
            << QStringLiteral("%1\r\n").arg(size) << QString();
    }
    QTest::newRow("an empty program does nothing") << QString() << QString() << QString();
    QTest::newRow("not ASCII") << QStringLiteral("print('Grüße ✓')")
                               << QStringLiteral("Grüße ✓\r\n") << QString();
    QTest::newRow("output, then an error")
        << QStringLiteral("print('before')\n1/0") << QStringLiteral("before\r\n")
        << QStringLiteral("\r\nZeroDivisionError: divide by zero\r\n");
    QTest::newRow("syntax error") << QStringLiteral("print(") << QString()
                                  << QStringLiteral("\r\nSyntaxError: ");
    QTest::newRow("lines of a loop") << QStringLiteral("for i in range(3):\n    print(i)")
                                     << QStringLiteral("0\r\n1\r\n2\r\n") << QString();
}

void TestRawRepl::runsPrograms()
{
    QFETCH(QString, program);
    QFETCH(QString, output);
    QFETCH(QString, errorHas);
    TRawBoard board;
    QVERIFY2(board.board.isReady(), qPrintable(board.board.error()));
    TRawRepl raw(board.link, board.log);
    QVERIFY(raw.enter());
    QString printed;
    QString error;
    QVERIFY(raw.run(program, 1000, printed, error));
    // Raw-paste mode must be reported after every row's run, including the empty program.
    QVERIFY(raw.pasting());
    QCOMPARE(printed, output);
    // Rows with an empty errorHas demand no error text at all; the others need only contain the
    // given part.
    QVERIFY2(errorHas.isEmpty() ? error.isEmpty() : error.contains(errorHas), qPrintable(error));
    // The raw prompt takes the next program.
    QVERIFY(raw.run(QStringLiteral("print('next')"), 200, printed, error));
    QCOMPARE(printed, QStringLiteral("next\r\n"));
}

void TestRawRepl::answerSplitsAsItGrows_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // Every row follows the shape OK, output, EOT, error, EOT, then the prompt >; complete turns
    // true only once all of these have arrived.
    const QString eot(QChar(0x04));
    QTest::newRow("whole") << QStringList{"OK42\r\n" + eot + eot + ">"} << true << "42\r\n"
                           << "";
    QTest::newRow("byte by byte")
        << QString("OKa" + eot + "E" + eot + ">").split(QString(), Qt::SkipEmptyParts) << true
        << "a"
        << "E";
    QTest::newRow("no prompt yet") << QStringList{"OK" + eot + eot} << false << ""
                                   << "";
    QTest::newRow("no OK yet") << QStringList{eot + eot + ">"} << false << ""
                               << "";
    QTest::newRow("a marker split across pieces")
        << QStringList{"O", "Kout", eot, "err" + eot, ">"} << true << "out"
        << "err";
}

void TestRawRepl::answerSplitsAsItGrows()
{
    QFETCH(QStringList, pieces);
    QFETCH(bool, complete);
    QFETCH(QString, output);
    QFETCH(QString, error);
    TRawReplAnswer answer;
    QString lines;
    bool done = false;
    for (const QString &piece : pieces) {
        QVERIFY(!done);
        lines += piece;
        // The whole accumulated text is passed each time, and the check at the loop's top fails if
        // done turned true before the last piece.
        done = answer.complete(lines);
    }
    QCOMPARE(done, complete);
    QCOMPARE(answer.output(), output);
    QCOMPARE(answer.error(), error);
}

QTEST_GUILESS_MAIN(TestRawRepl)
#include "tst_rawrepl.moc"

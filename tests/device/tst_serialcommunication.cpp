#include "device/serialcommunication.h"
#include "support/listedport.h"
#include "support/ptypeer.h"
#include "support/recordinglog.h"
#include "support/virtualboard.h"

#include <QElapsedTimer>
#include <QtTest>

namespace
{

const QString watchdogLine = QStringLiteral("WD Error. ESP is not responding");

// A link to path, opened, with its log recorded.
struct TOpenLink {
    explicit TOpenLink(const QString &path) : listed(path)
    {
        link.setIncomingLog(&log);
        link.SetCurrentSerial(path, 115200);
        link.setConnected(true);
    }
    TListedPort listed;
    TSerialCommunication link;
    TRecordingLog log;
};

// Lets the board finish what it printed while nobody listened (its boot banner), then
// forgets it, so that the next exchange starts clean.
void settle(TOpenLink &open, const QString &prompt)
{
    QVERIFY(open.link.Send(QStringLiteral("\r\n"), prompt, 2000));
    QTest::qWait(300);
    open.link.FlushBuffers(true, false);
}

} // namespace

class TestSerialCommunication : public QObject
{
    Q_OBJECT
private slots:
    void nodemcuAnswers_data();
    void nodemcuAnswers();
    void micropythonAnswers_data();
    void micropythonAnswers();
    void emptyWaitForReturnsAtOnce();
    void chunksAreJoined_data();
    void chunksAreJoined();
    void silentBoardEndsByWatchdog();
    void nulChunkChangesNothing();
    void garbageFromTheBoardIsDropped();
    void exchangeDuringAWaitIsRefused();
    void closedPortSendsNothing();
};

void TestSerialCommunication::nodemcuAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("one printed line") << "print(1)" << QStringList{"print(1)", "1"};
    QTest::newRow("two printed lines")
        << "print('a\\nb')" << QStringList{"print('a\\nb')", "a", "b"};
    QTest::newRow("nothing printed") << "x = 5" << QStringList{"x = 5"};
    QTest::newRow("node.info gives eight values")
        << "print(select('#', node.info()))" << QStringList{"print(select('#', node.info()))", "8"};
}

void TestSerialCommunication::nodemcuAnswers()
{
    QFETCH(QString, command);
    QFETCH(QStringList, answer);
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TOpenLink open(board.portPath());
    QVERIFY(open.link.connected());
    // The prompt of the board's start must not end this answer: it is read and forgotten
    // first. The wait ends as soon as the prompt comes; its length only matters under load.
    settle(open, QStringLiteral(">"));
    QVERIFY(open.link.Send(command + QStringLiteral("\r\n"), QStringLiteral(">"), 2000));
    QCOMPARE(open.link.Lines(), answer.join(QStringLiteral("\r\n")));
    QVERIFY(!sendInProgress);
    // What the board sent also reached the log, prompt included.
    QVERIFY(open.log.received.endsWith(QStringLiteral("\r\n> ")));
}

void TestSerialCommunication::micropythonAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("print") << "print(1)" << QStringList{"print(1)", "1"};
    QTest::newRow("empty line") << "" << QStringList{""};
}

void TestSerialCommunication::micropythonAnswers()
{
    QFETCH(QString, command);
    QFETCH(QStringList, answer);
    TVirtualBoard board(TVirtualBoard::MicroPython);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TOpenLink open(board.portPath());
    settle(open, QStringLiteral(">>>"));
    QVERIFY(open.link.Send(command + QStringLiteral("\r\n"), QStringLiteral(">>>"), 2000));
    QCOMPARE(open.link.Lines(), answer.join(QStringLiteral("\r\n")));
}

void TestSerialCommunication::emptyWaitForReturnsAtOnce()
{
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TOpenLink open(board.portPath());
    QVERIFY(open.link.Send(QStringLiteral("print(1)\r\n"), QString(), 200));
    QVERIFY(open.link.Lines().isEmpty());
    QVERIFY(!sendInProgress);
    // The board still answers; its text arrives in the log afterwards.
    QTRY_VERIFY(open.log.received.contains(QStringLiteral("\r\n1\r\n")));
}

void TestSerialCommunication::chunksAreJoined_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("answer");
    QTest::newRow("prompt split over two chunks")
        << QList<QByteArray>{"cmd\r\nout\r\nREA", "DY> "} << "cmd\r\nout";
    QTest::newRow("CR and LF in different chunks")
        << QList<QByteArray>{"cmd\r", "\nout\r", "\nREADY> "} << "cmd\r\nout";
    QTest::newRow("lone CR and lone LF end lines")
        << QList<QByteArray>{"cmd\rone\ntwo\r\n", "READY> "} << "cmd\r\none\r\ntwo";
    QTest::newRow("NUL bytes dropped")
        << QList<QByteArray>{QByteArray("c\0md\r\n\0", 7), "READY"} << "cmd";
    // The wait ends wherever the text shows up, but only a line that starts with it cuts the
    // answer; without such a line nothing is kept.
    QTest::newRow("wait-for text inside a line")
        << QList<QByteArray>{"cmd\r\nsay READY now\r\n", "READY"} << "";
}

void TestSerialCommunication::chunksAreJoined()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, answer);
    TPtyPeer peer;
    QVERIFY(peer.isOpen());
    TOpenLink open(peer.slavePath());
    for (int i = 0; i < chunks.size(); ++i)
        QTimer::singleShot(50 + 80 * i, [&peer, chunk = chunks.at(i)] { peer.write(chunk); });
    QVERIFY(open.link.Send(QStringLiteral("cmd\r\n"), QStringLiteral("READY"), 300));
    QCOMPARE(open.link.Lines(), answer);
    QCOMPARE(peer.read(), QByteArray("cmd\r\n"));
}

void TestSerialCommunication::silentBoardEndsByWatchdog()
{
    // The board answers one line, then falls silent.
    TVirtualBoard board(TVirtualBoard::NodeMCU, {QStringLiteral("--mute-after"), "1"});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TOpenLink open(board.portPath());
    QVERIFY(open.link.Send(QStringLiteral("print(1)\r\n"), QStringLiteral(">"), 200));
    QVERIFY(open.log.comLines.isEmpty());

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!open.link.Send(QStringLiteral("print(2)\r\n"), QStringLiteral(">"), 3000));
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 900 && waited < 2500, qPrintable(QString::number(waited)));
    QCOMPARE(open.log.comLines, QStringList{watchdogLine});
    QVERIFY(!sendInProgress);
}

void TestSerialCommunication::nulChunkChangesNothing()
{
    TPtyPeer peer;
    TOpenLink open(peer.slavePath());
    // NUL bytes arrive well inside the watchdog's second; they must not restart it.
    QTimer::singleShot(600, [&peer] { peer.write(QByteArray(64, '\0')); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!open.link.Send(QStringLiteral("x\r\n"), QStringLiteral(">"), 1000));
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited < 1500, qPrintable(QString::number(waited)));
    QVERIFY(open.link.Lines().isEmpty());
    QVERIFY(open.log.received.isEmpty());
    QCOMPARE(open.log.comLines, QStringList{watchdogLine});
}

void TestSerialCommunication::garbageFromTheBoardIsDropped()
{
    TVirtualBoard board(TVirtualBoard::NodeMCU, {QStringLiteral("--garbage")});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TOpenLink open(board.portPath());
    for (int i = 0; i < 5; ++i) {
        const QString command = QStringLiteral("print(%1*2)").arg(i);
        QVERIFY(open.link.Send(command + QStringLiteral("\r\n"), QStringLiteral(">"), 200));
        QCOMPARE(open.link.Lines(), command + QStringLiteral("\r\n") + QString::number(i * 2));
    }
    QVERIFY(!open.log.received.contains(QChar(0)));
}

void TestSerialCommunication::exchangeDuringAWaitIsRefused()
{
    TPtyPeer peer;
    TOpenLink open(peer.slavePath());
    bool nestedResult = true;
    QTimer::singleShot(50, [&] {
        peer.write("first\r\npart");
        // A timer that fires during the wait must not empty the running exchange's answer.
        nestedResult = open.link.Send(QStringLiteral("second\r\n"), QStringLiteral(">"), 10);
    });
    QTimer::singleShot(200, [&peer] { peer.write(" two\r\n> "); });
    QVERIFY(open.link.Send(QStringLiteral("first\r\n"), QStringLiteral(">"), 300));
    QVERIFY(!nestedResult);
    QCOMPARE(open.link.Lines(), QStringLiteral("first\r\npart two"));
    QCOMPARE(peer.read(), QByteArray("first\r\n"));
}

void TestSerialCommunication::closedPortSendsNothing()
{
    TSerialCommunication link;
    TRecordingLog log;
    link.setIncomingLog(&log);
    QVERIFY(!link.Send(QStringLiteral("print(1)\r\n"), QStringLiteral(">"), 10));
    QVERIFY(!sendInProgress);
    // A port that cannot be opened leaves the link closed.
    link.SetCurrentSerial(QStringLiteral("/nonexistent/port"), 115200);
    link.setConnected(true);
    QVERIFY(!link.connected());
    QVERIFY(log.comLines.isEmpty());
}

QTEST_GUILESS_MAIN(TestSerialCommunication)
#include "tst_serialcommunication.moc"

/*
 * Checks recogniseFirmware against a NodeMCU board, a MicroPython board and a bare pseudo-terminal
 * that never answers. Each row gives the language expected, how often the recognition line is
 * logged and how many watchdog lines appear. The silent row expects three attempts, three watchdog
 * lines and lngNone.
 */
#include "device/firmwarerecognition.h"
#include "device/serialcommunication.h"
#include "support/listedport.h"
#include "support/ptypeer.h"
#include "support/recordinglog.h"
#include "support/virtualboard.h"

#include <QtTest>

class TestFirmwareRecognition : public QObject
{
    Q_OBJECT
private slots:
    void recognises_data();
    void recognises();
};

void TestFirmwareRecognition::recognises_data()
{
    QTest::addColumn<QString>("board"); // "nodemcu", "micropython" or "silent"
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("watchdogLines");
    QTest::newRow("NodeMCU") << "nodemcu" << int(lngLua) << 1 << 0;
    QTest::newRow("MicroPython at once") << "micropython" << int(lngPython) << 1 << 0;
    QTest::newRow("nothing answers") << "silent" << int(lngNone) << 3 << 3;
}

void TestFirmwareRecognition::recognises()
{
    QFETCH(QString, board);
    QFETCH(int, language);
    QFETCH(int, attempts);
    QFETCH(int, watchdogLines);
    std::unique_ptr<TVirtualBoard> virtualBoard;
    TPtyPeer peer;
    QString port = peer.slavePath();
    // Only the silent row keeps the peer's slave path, where nothing replies; the other rows
    // switch the port to the virtual board's.
    if (board != QLatin1String("silent")) {
        virtualBoard = std::make_unique<TVirtualBoard>(board == QLatin1String("micropython")
                                                           ? TVirtualBoard::MicroPython
                                                           : TVirtualBoard::NodeMCU);
        QVERIFY2(virtualBoard->isReady(), qPrintable(virtualBoard->error()));
        port = virtualBoard->portPath();
    }
    TListedPort listed(port);
    TSerialCommunication link;
    TRecordingLog log;
    link.setIncomingLog(&log);
    link.SetCurrentSerial(port, 115200);
    link.setConnected(true);
    QTest::qWait(500); // a booting board has printed its banner by now

    // The same log receives the link's incoming data and is handed to recogniseFirmware, so its
    // comLines can be counted afterwards.
    QCOMPARE(int(recogniseFirmware(link, log)), language);
    QCOMPARE(log.comLines.count(QStringLiteral("Try to recognize firmware...")), attempts);
    QCOMPARE(log.comLines.count(QStringLiteral("WD Error. ESP is not responding")), watchdogLines);
    // A recognised board's information request clears it; otherwise the log shows the board.
    QCOMPARE(link.hiddenConversation, language != lngNone);
}

QTEST_GUILESS_MAIN(TestFirmwareRecognition)
#include "tst_firmwarerecognition.moc"

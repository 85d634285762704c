#include "common/stringroutines.h"
#include "common/textfilecodec.h"
#include "device/exchange.h"
#include "device/serialcommunication.h"
#include "support/listedport.h"
#include "support/recordinglog.h"
#include "support/testfolders.h"
#include "support/virtualboard.h"

#include <QtTest>

// The command lists shipped beside the program: every line runs on its firmware's board
// without an error and leaves the board at its main prompt.
class TestCommandLists : public QObject
{
    Q_OBJECT
private slots:
    void everyLineRuns_data();
    void everyLineRuns();
};

void TestCommandLists::everyLineRuns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("errorMarks");
    QTest::newRow("lua.cmds") << "lua.cmds" << TVirtualBoard::NodeMCU << "> "
                              << QStringList{"stdin:", "lua:"};
    QTest::newRow("python.cmds") << "python.cmds" << TVirtualBoard::MicroPython << ">>> "
                                 << QStringList{"Traceback (most recent call last)"};
}

void TestCommandLists::everyLineRuns()
{
    QFETCH(QString, file);
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, prompt);
    QFETCH(QStringList, errorMarks);
    const QString path = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/') + file;
    const QStringList commands = SplitTextLines(decodeTextFile(readFileBytes(path), 1252));
    QVERIFY2(commands.size() >= 8, qPrintable(path));

    TVirtualBoard board(firmware);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    TRecordingLog log;
    TSerialCommunication link;
    link.setIncomingLog(&log);
    link.setWatchdogInterval(10000); // a restart keeps the board quiet for a while
    link.SetCurrentSerial(board.portPath(), 115200);
    link.setConnected(true);
    const QString waitFor = QStringLiteral("\r\n") + prompt;
    QVERIFY(SendToESP(link, QString(), true, waitFor, 3000));
    for (const QString &command : commands) {
        QVERIFY2(!command.trimmed().isEmpty(), "no empty entries in a command list");
        log.received.clear();
        QVERIFY2(SendToESP(link, command, true, waitFor, 3000), qPrintable(command));
        // The prompt's own line comes in the same piece; let a late rest arrive.
        QTRY_VERIFY2(log.received.endsWith(waitFor), qPrintable(command + '\n' + log.received));
        for (const QString &mark : errorMarks)
            QVERIFY2(!log.received.contains(mark), qPrintable(command + '\n' + log.received));
    }
}

QTEST_GUILESS_MAIN(TestCommandLists)
#include "tst_commandlists.moc"

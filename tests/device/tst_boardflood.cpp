#include "device/serialcommunication.h"
#include "device/seriallogview.h"
#include "support/listedport.h"
#include "support/virtualboard.h"

#include <QElapsedTimer>
#include <QtTest>

// A board that floods the line must leave the program responsive and the log within bounds.
class TestBoardFlood : public QObject
{
    Q_OBJECT
private slots:
    void floodKeepsLogBounded_data();
    void floodKeepsLogBounded();
    void idleChatterIsNotHoarded();
};

void TestBoardFlood::floodKeepsLogBounded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("a megabyte without a line end")
        << "uart.write(0, string.rep('x', 1048576)) print('') print('end')"
        << "end";
    QTest::newRow("thousands of lines") << "for i = 1, 20000 do print(i) end"
                                        << "20000";
}

void TestBoardFlood::floodKeepsLogBounded()
{
    QFETCH(QString, program);
    QFETCH(QString, lastLine);
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    TSerialCommunication link;
    TSerialLogView log;
    log.show();
    link.setIncomingLog(&log);
    link.SetCurrentSerial(board.portPath(), 115200);
    link.setConnected(true);

    // Timer events keep arriving while the flood is received.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QVERIFY(link.Send(program + QStringLiteral("\r\n"), QStringLiteral("\r\n> "), 6000));
    QVERIFY(ticks > 0);
    QTRY_VERIFY(log.lines().last() == QStringLiteral("> "));
    QVERIFY(log.lineCount() <= TSerialLogView::MaxLines);
    QCOMPARE(log.lines().at(log.lineCount() - 2), lastLine);
    for (const QString &line : log.lines())
        QVERIFY(line.size() <= TSerialLogView::MaxLineLength);
}

// A board printing all the time while nothing waits for an answer: what the link keeps of it
// levels off at its limit, however long the board goes on.
void TestBoardFlood::idleChatterIsNotHoarded()
{
    TVirtualBoard board(TVirtualBoard::NodeMCU,
                        {QStringLiteral("--baud"), QStringLiteral("115200")},
                        {{QStringLiteral("init.lua"),
                          "tmr.create():alarm(5, tmr.ALARM_AUTO, function() print(('sensor "
                          "reading '):rep(5) .. tmr.now()) end)\n"}});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    TSerialCommunication link;
    TSerialLogView log;
    link.setIncomingLog(&log);
    link.SetCurrentSerial(board.portPath(), 115200);
    link.setConnected(true);
    // At the line's 11.5 KB a second, about twice the limit.
    qsizetype most = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 12000) {
        QTest::qWait(100);
        most = qMax(most, link.Lines().size());
    }
    QVERIFY(log.lineCount() > TSerialLogView::MaxLines / 2); // the board did print
    QVERIFY2(most <= TSerialCommunication::DefaultIdleAnswerLimit,
             qPrintable(QString::number(most)));
    QVERIFY(most >= TSerialCommunication::DefaultIdleAnswerLimit / 2);
}

QTEST_MAIN(TestBoardFlood)
#include "tst_boardflood.moc"

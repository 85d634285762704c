/*
 * Measures with QBENCHMARK how long one command sent to a virtual board takes to come back with
 * its prompt, and how long a hundred such lines in a row take. initTestCase builds the board, a
 * listed port for its path and a link opened at 115200 baud once. Both benchmarks then reuse that
 * same connection.
 */
#include "device/serialcommunication.h"
#include "support/listedport.h"
#include "support/virtualboard.h"

#include <QtTest>

// How long one exchange with a board takes, and how fast a file's worth of lines goes out.
class BenchExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneCommand();
    void hundredLines();

private:
    std::unique_ptr<TVirtualBoard> fBoard;
    std::unique_ptr<TListedPort> fListed;
    std::unique_ptr<TSerialCommunication> fLink;
};

void BenchExchange::initTestCase()
{
    fBoard = std::make_unique<TVirtualBoard>();
    QVERIFY2(fBoard->isReady(), qPrintable(fBoard->error()));
    fListed = std::make_unique<TListedPort>(fBoard->portPath());
    fLink = std::make_unique<TSerialCommunication>();
    fLink->SetCurrentSerial(fBoard->portPath(), 115200);
    fLink->setConnected(true);
    QVERIFY(fLink->connected());
}

void BenchExchange::oneCommand()
{
    // QBENCHMARK repeats the block until it has a stable time, and every pass must see the prompt
    // within the timeout of 200 given to Send.
    QBENCHMARK
    {
        QVERIFY(fLink->Send(QStringLiteral("print(1)\r\n"), QStringLiteral(">"), 200));
    }
}

void BenchExchange::hundredLines()
{
    QBENCHMARK
    {
        for (int i = 0; i < 100; ++i)
            QVERIFY(fLink->Send(QStringLiteral("x = %1\r\n").arg(i), QStringLiteral(">"), 200));
    }
}

QTEST_GUILESS_MAIN(BenchExchange)
#include "bench_exchange.moc"

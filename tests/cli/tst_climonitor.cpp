#include "support/virtualboard.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <cstdlib>

namespace
{

// A program started at power-on that prints a line of numbers every 50 ms, in the form given
// by format (two %d: n and |n % 100 - 50|), and "tick n" every tenth line, for a long time.
QPair<QString, QByteArray> startFile(TVirtualBoard::Firmware firmware, const QString &format)
{
    if (firmware == TVirtualBoard::MicroPython)
        return {QStringLiteral("main.py"),
                QStringLiteral("import time\n"
                               "for n in range(1, 100000):\n"
                               "    print('%1' %% (n, abs(n %% 100 - 50)))\n"
                               "    if n %% 10 == 0:\n"
                               "        print('tick', n)\n"
                               "    time.sleep_ms(50)\n")
                    .arg(format)
                    .toUtf8()
                    .replace("%%", "%")};
    return {QStringLiteral("init.lua"),
            QStringLiteral("n = 0 tmr.create():alarm(50, tmr.ALARM_AUTO, function()\n"
                           "  n = n + 1 print(string.format('%1', n, math.abs(n %% 100 - 50)))\n"
                           "  if n %% 10 == 0 then print('tick', n) end\n"
                           "end)\n")
                .arg(format)
                .toUtf8()
                .replace("%%", "%")};
}

// zarvex-cli monitor running on a port until it is interrupted.
class TMonitor
{
public:
    explicit TMonitor(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZARVEX_PORTS_ONLY"), QStringLiteral("1"));
        fProcess.setProcessEnvironment(environment);
        fProcess.start(QStringLiteral(ZARVEX_CLI), arguments);
    }
    ~TMonitor()
    {
        if (fProcess.state() != QProcess::NotRunning) {
            fProcess.kill();
            fProcess.waitForFinished();
        }
    }

    bool started() { return fProcess.waitForStarted(); }
    // Ctrl-C, then the exit code (-1 for a crash or no end in time).
    int interrupt()
    {
        if (fProcess.processId() > 0)
            ::kill(static_cast<pid_t>(fProcess.processId()), SIGINT);
        return finish();
    }
    int finish()
    {
        if (!fProcess.waitForFinished(30000))
            return -1;
        return fProcess.exitStatus() == QProcess::NormalExit ? fProcess.exitCode() : -1;
    }
    QByteArray out() { return fProcess.readAllStandardOutput(); }
    QByteArray err() { return fProcess.readAllStandardError(); }

private:
    QProcess fProcess;
};

// The counters n of the rows (or lines) that match row, in order.
QList<int> counters(const QByteArray &text, const QRegularExpression &row)
{
    QList<int> result;
    for (const QByteArray &line : text.split('\n')) {
        const QRegularExpressionMatch match = row.match(QString::fromUtf8(line));
        if (match.hasMatch())
            result.append(match.captured(1).toInt());
    }
    return result;
}

bool consecutive(const QList<int> &numbers)
{
    for (qsizetype i = 1; i < numbers.size(); ++i) {
        if (numbers.at(i) != numbers.at(i - 1) + 1)
            return false;
    }
    return true;
}

} // namespace

// zarvex-cli monitor on a board whose program prints all the time: it listens without
// stopping the program, as text or as the CSV of the lines of numbers, until Ctrl-C.
class TestCliMonitor : public QObject
{
    Q_OBJECT
private slots:
    void csvWhileTheProgramRuns_data();
    void csvWhileTheProgramRuns();
    void endsWhenThePortCloses();
};

void TestCliMonitor::csvWhileTheProgramRuns_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("NodeMCU, tuples")
        << TVirtualBoard::NodeMCU << "(%d, %d)" << QByteArray("value1,value2");
    QTest::newRow("MicroPython, tuples")
        << TVirtualBoard::MicroPython << "(%d, %d)" << QByteArray("value1,value2");
    QTest::newRow("NodeMCU, named")
        << TVirtualBoard::NodeMCU << "n:%d zigzag:%d" << QByteArray("n,zigzag");
    QTest::newRow("MicroPython, tab separated")
        << TVirtualBoard::MicroPython << "%d\\t%d" << QByteArray("value1,value2");
}

void TestCliMonitor::csvWhileTheProgramRuns()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, format);
    QFETCH(QByteArray, header);
    TVirtualBoard board(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")},
                        {startFile(firmware, format)});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    QTest::qWait(2000); // the program runs and prints
    const QStringList port{QStringLiteral("--port"), board.portPath()};

    TMonitor csv(port + QStringList{QStringLiteral("monitor"), QStringLiteral("--csv")});
    QVERIFY(csv.started());
    QTest::qWait(3000);
    QCOMPARE(csv.interrupt(), 0);
    const QByteArray table = csv.out();
    const QList<QByteArray> lines = table.split('\n');
    QCOMPARE(lines.first(), header);
    QVERIFY2(table.endsWith('\n'), table.constData());
    // Every line of numbers, none lost or doubled, each row exactly as printed; no text.
    const QList<int> rows = counters(table, QRegularExpression(QStringLiteral(R"(^(\d+),(\d+)$)")));
    QVERIFY2(rows.size() >= 30, table.constData());
    QCOMPARE(rows.size(), lines.size() - 2); // all but the header and the empty end
    QVERIFY2(consecutive(rows), table.constData());
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const int n = rows.at(i - 1);
        QCOMPARE(lines.at(i),
                 QByteArray::number(n) + ',' + QByteArray::number(std::abs(n % 100 - 50)));
    }

    // The program was never stopped: a plain monitor afterwards shows it going on, text and all.
    TMonitor text(port + QStringList{QStringLiteral("monitor")});
    QVERIFY(text.started());
    QTest::qWait(2000);
    QCOMPARE(text.interrupt(), 0);
    const QByteArray shown = text.out();
    QVERIFY2(shown.contains("tick"), shown.constData());
    QVERIFY2(!shown.contains('\r'), shown.constData());
    const QList<int> later =
        counters(shown, QRegularExpression(QStringLiteral(R"(^[(a-z:]*(\d+)[ ,\t])")));
    QVERIFY2(!later.isEmpty() && later.first() > rows.last(), shown.constData());
    QVERIFY2(!shown.contains("KeyboardInterrupt") && !shown.contains(">>>"), shown.constData());
}

// A port that goes away ends the monitor with the port problem's exit code.
void TestCliMonitor::endsWhenThePortCloses()
{
    TVirtualBoard board(TVirtualBoard::NodeMCU, {},
                        {startFile(TVirtualBoard::NodeMCU, QStringLiteral("%d %d"))});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TMonitor monitor({QStringLiteral("--port"), board.portPath(), QStringLiteral("monitor")});
    QVERIFY(monitor.started());
    QTest::qWait(1500);
    board.stop();
    constexpr int exitPortProblem = 3;
    QCOMPARE(monitor.finish(), exitPortProblem);
    QVERIFY(monitor.out().contains("\n"));
    QVERIFY2(monitor.err().contains("error: "), "the reason goes to standard error");
}

QTEST_GUILESS_MAIN(TestCliMonitor)
#include "tst_climonitor.moc"

// The shipped example projects work on the boards: each NodeMCU project runs on the virtual
// NodeMCU board without a Lua error, and each MicroPython project compiles on the
// MicroPython board.

#include "codeintel/interpreterchoice.h"
#include "common/stringroutines.h"
#include "platform/apppaths.h"
#include "support/examplefolders.h"
#include "support/virtualboard.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSerialPort>
#include <QtTest>

namespace
{

// What each NodeMCU project prints once it has gone through its start, callbacks included:
// the timers have fired, the network is up, the server listens, the sensor was read.
const QMap<QString, QByteArray> nodemcuFinalOutput = {
    {QStringLiteral("Basics/Blink"), "blinker:start() goes on.\r\n"},
    {QStringLiteral("Basics/Button interrupt"), "switches the interrupt off.\r\n"},
    {QStringLiteral("Basics/Timers"), "Semi-automatic timer: fired after 1600 ms\r\n"},
    {QStringLiteral("Network/Wi-Fi station"), "Got IP 192.168.1.57 (netmask 255.255.255.0, "
                                              "gateway 192.168.1.1)\r\n"},
    {QStringLiteral("Network/HTTP server"), "Open http://192.168.1.57/ in a browser\r\n"},
    {QStringLiteral("Network/MQTT client"), "Listening for \"on\" and \"off\" on "
                                            "esp8266/12648430/led\r\n"},
    {QStringLiteral("Sensors/BME280 over I2C"), "Temperature 25.08 C, pressure 1006.53 hPa\r\n"},
    {QStringLiteral("Power/Deep sleep"), "Sleeping for 60 s\r\n"},
};

// The projects each firmware must offer, by the folder they sit in.
const QStringList requiredMicroPythonExamples = {
    QStringLiteral("Basics/Blink"),
    QStringLiteral("Basics/Button interrupt"),
    QStringLiteral("Basics/Timers"),
    QStringLiteral("Network/Wi-Fi station"),
    QStringLiteral("Network/HTTP server"),
    QStringLiteral("Network/HTTP client"),
    QStringLiteral("Sensors/BME280 over I2C"),
    QStringLiteral("Power/Deep sleep"),
};

// The serial line to a virtual board, read as a terminal program would.
class BoardLine
{
public:
    explicit BoardLine(const QString &path)
    {
        port_.setPortName(path);
        port_.setBaudRate(115200);
        opened_ = port_.open(QIODevice::ReadWrite);
    }

    bool isOpen() const { return opened_; }
    void send(const QByteArray &line)
    {
        port_.write(line + "\r\n");
        port_.waitForBytesWritten(1000);
    }
    // Everything received from now on, up to and including `marker`; what came when the
    // time ran out if it does not come.
    QByteArray readUntil(const QByteArray &marker, int timeoutMs)
    {
        QByteArray received;
        const QDeadlineTimer deadline(timeoutMs);
        while (!received.contains(marker) && !deadline.hasExpired()) {
            if (port_.waitForReadyRead(
                    qMax<qint64>(1, qMin<qint64>(100, deadline.remainingTime()))))
                received += port_.readAll();
        }
        return received;
    }

private:
    QSerialPort port_;
    bool opened_ = false;
};

// Puts a project's files into the board's flash, as an upload of each would.
bool copyToFlash(const TVirtualBoard &board, const QString &firmware, const QString &folder)
{
    for (const QString &name : exampleFiles(firmware, folder)) {
        const QString source = shippedExamplesRoot(firmware) + '/' + folder + '/' + name;
        if (!QFile::copy(source, board.flashFolder() + '/' + name))
            return false;
    }
    return true;
}

// Lua reports every runtime and syntax error with the chunk and line it happened in.
const QRegularExpression
    luaErrorPattern(QStringLiteral(R"((\S+\.lua|stdin):\d+: |watchdog reset)"));

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT
private slots:
    void everyRequiredExampleShips_data();
    void everyRequiredExampleShips();
    void nodemcuExampleRuns_data();
    void nodemcuExampleRuns();
    void micropythonExampleCompiles_data();
    void micropythonExampleCompiles();
    void everyFilePassesTheEditorsCheck_data();
    void everyFilePassesTheEditorsCheck();
};

void TestExamples::everyRequiredExampleShips_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QStringList>("required");
    QTest::addColumn<QString>("startFile");
    QTest::newRow("nodemcu") << QStringLiteral("nodemcu") << nodemcuFinalOutput.keys()
                             << QStringLiteral("init.lua");
    QTest::newRow("micropython") << QStringLiteral("micropython") << requiredMicroPythonExamples
                                 << QStringLiteral("main.py");
}

void TestExamples::everyRequiredExampleShips()
{
    QFETCH(QString, firmware);
    QFETCH(QStringList, required);
    QFETCH(QString, startFile);
    const QStringList shipped = shippedExampleFolders(firmware);
    for (const QString &folder : required)
        QVERIFY2(shipped.contains(folder), qPrintable(folder + " is missing"));
    // Every project starts the way the firmware starts a program.
    for (const QString &folder : shipped)
        QVERIFY2(exampleFiles(firmware, folder).contains(startFile),
                 qPrintable(folder + " has no " + startFile));
}

void TestExamples::nodemcuExampleRuns_data()
{
    QTest::addColumn<QString>("folder");
    for (const QString &folder : shippedExampleFolders(QStringLiteral("nodemcu")))
        QTest::newRow(qPrintable(folder)) << folder;
}

void TestExamples::nodemcuExampleRuns()
{
    QFETCH(QString, folder);
    const QByteArray finalOutput = nodemcuFinalOutput.value(folder);
    QVERIFY2(!finalOutput.isEmpty(), "a new example: name the last line it prints in this test");

    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    BoardLine line(board.portPath());
    QVERIFY(line.isOpen());
    QVERIFY(copyToFlash(board, QStringLiteral("nodemcu"), folder));

    // A restart runs init.lua as at power-on.
    line.send("node.restart()");
    const QByteArray received = line.readUntil(finalOutput, 20000);
    const QByteArray output = received.mid(received.indexOf("node.restart()"));
    QVERIFY2(output.contains("Zarvex virtual NodeMCU board"), received.constData());
    QVERIFY2(output.contains(finalOutput), received.constData());
    QVERIFY2(!luaErrorPattern.match(QString::fromLatin1(output)).hasMatch(), output.constData());
}

void TestExamples::micropythonExampleCompiles_data()
{
    QTest::addColumn<QString>("folder");
    for (const QString &folder : shippedExampleFolders(QStringLiteral("micropython")))
        QTest::newRow(qPrintable(folder)) << folder;
}

void TestExamples::micropythonExampleCompiles()
{
    QFETCH(QString, folder);
    const QString firmware = QStringLiteral("micropython");
    TVirtualBoard board(TVirtualBoard::MicroPython);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    BoardLine line(board.portPath());
    QVERIFY(line.isOpen());
    // The board has booted with an empty flash; the files come afterwards, so nothing runs.
    line.send("print('booted')");
    const QByteArray booted = line.readUntil("\r\nbooted\r\n>>> ", 30000);
    QVERIFY2(booted.contains("\r\nbooted\r\n>>> "), booted.constData());
    QVERIFY(copyToFlash(board, firmware, folder));

    // The board's own compiler, the one that runs boot.py and main.py, reads each file.
    for (const QString &name : exampleFiles(firmware, folder)) {
        QVERIFY(name.endsWith(QStringLiteral(".py")));
        const QByteArray file = name.toUtf8();
        line.send("c = compile(open('" + file + "').read(), '" + file +
                  "', 'exec'); print('ok', '" + file + "')");
        const QByteArray output = line.readUntil("\r\n>>> ", 10000);
        QVERIFY2(output.contains("\r\nok " + file + "\r\n"), output.constData());
        QVERIFY2(!output.contains("Traceback"), output.constData());
    }
}

void TestExamples::everyFilePassesTheEditorsCheck_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &firmware : {QStringLiteral("nodemcu"), QStringLiteral("micropython")}) {
        for (const QString &folder : shippedExampleFolders(firmware)) {
            for (const QString &name : exampleFiles(firmware, folder)) {
                const QString path = shippedExamplesRoot(firmware) + QLatin1Char('/') + folder +
                                     QLatin1Char('/') + name;
                QTest::newRow(qPrintable(firmware + '/' + folder + '/' + name)) << path;
            }
        }
    }
}

// The check the editor runs: each Lua file with the firmware's stand-ins, each Python file
// compiled; an example shows no problem.
void TestExamples::everyFilePassesTheEditorsCheck()
{
    QFETCH(QString, path);
    appPaths().programFolder = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/');
    const std::unique_ptr<TInterpreter> checker = createInterpreterFor(path);
    QVERIFY(checker);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    checker->CodeText =
        SplitTextLines(QString::fromUtf8(file.readAll())).join(QStringLiteral("\r\n"));
    checker->FFileName = path;
    QStringList problems;
    checker->FOnErrorAdd = [&](const TProblemRecord &problem) {
        problems.append(QStringLiteral("%1: %2").arg(problem.lineNumber).arg(problem.hint));
    };
    checker->ParseCodeText();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_shippedexamples.moc"

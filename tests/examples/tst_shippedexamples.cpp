// The shipped example projects work on the boards: each project, uploaded to its firmware's
// virtual board and started as at power-on, runs without an error and prints what it should.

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
    // The third reading: the virtual sensor's values have moved since the first.
    {QStringLiteral("Sensors/BME280 plot"), "dT:0.07 dP:0.20\r\n"},
    {QStringLiteral("Power/Deep sleep"), "Sleeping for 60 s\r\n"},
};

// What each MicroPython project prints once it has gone through boot.py and main.py. Blink
// prints nothing; it is seen running when Ctrl-C stops it.
const QMap<QString, QByteArray> micropythonFinalOutput = {
    {QStringLiteral("Basics/Blink"), ""},
    {QStringLiteral("Basics/Button interrupt"), "switches the interrupt off.\r\n"},
    {QStringLiteral("Basics/Timers"), "Back-off timer: fired after 1600 ms\r\n"},
    {QStringLiteral("Network/Wi-Fi station"), "MAC address 5c:cf:7f:5a:76:8e\r\n"},
    {QStringLiteral("Network/HTTP server"), "Web server listening on port 80\r\n"},
    {QStringLiteral("Network/HTTP client"), "Request failed: -2\r\n"},
    {QStringLiteral("Sensors/BME280 over I2C"), "Temperature 25.08 C, pressure 1006.53 hPa\r\n"},
    // The third reading: the virtual sensor's values have moved since the first.
    {QStringLiteral("Sensors/BME280 plot"), "dT:0.07 dP:0.20\r\n"},
    {QStringLiteral("Power/Deep sleep"), "Sleeping for 60 s\r\n"},
};

// The MicroPython projects whose main.py loops for ever: Ctrl-C ends them after their output.
const QStringList micropythonLoops = {
    QStringLiteral("Basics/Blink"),
    QStringLiteral("Network/HTTP server"),
    QStringLiteral("Sensors/BME280 over I2C"),
    QStringLiteral("Sensors/BME280 plot"),
};

// How a project is started on each firmware's board, and how its errors look.
struct FirmwareRun {
    TVirtualBoard::Firmware board;
    QMap<QString, QByteArray> finalOutput;
    QStringList loops;
    // Restarts the board, so that its start files run as at power-on.
    QByteArray restart;
    // Printed by the restart before the project runs; empty where the firmware prints nothing.
    QByteArray restarted;
    QRegularExpression error;
};

FirmwareRun firmwareRun(const QString &firmware)
{
    if (firmware == QLatin1String("nodemcu"))
        // Lua reports every runtime and syntax error with the chunk and line it happened in.
        return {TVirtualBoard::NodeMCU,
                nodemcuFinalOutput,
                {},
                "node.restart()",
                "Zarvex virtual NodeMCU board",
                QRegularExpression(QStringLiteral(R"((\S+\.lua|stdin):\d+: |watchdog reset)"))};
    return {TVirtualBoard::MicroPython,
            micropythonFinalOutput,
            micropythonLoops,
            "import machine; machine.reset()",
            {},
            QRegularExpression(QStringLiteral("Traceback \\(most recent call last\\)"))};
}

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
    void send(const QByteArray &line) { write(line + "\r\n"); }
    void write(const QByteArray &bytes)
    {
        port_.write(bytes);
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

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT
private slots:
    void everyRequiredExampleShips_data();
    void everyRequiredExampleShips();
    void exampleRuns_data();
    void exampleRuns();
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
    QTest::newRow("micropython") << QStringLiteral("micropython") << micropythonFinalOutput.keys()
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

void TestExamples::exampleRuns_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("folder");
    for (const QString &firmware : {QStringLiteral("nodemcu"), QStringLiteral("micropython")}) {
        for (const QString &folder : shippedExampleFolders(firmware))
            QTest::newRow(qPrintable(firmware + '/' + folder)) << firmware << folder;
    }
}

void TestExamples::exampleRuns()
{
    QFETCH(QString, firmware);
    QFETCH(QString, folder);
    const FirmwareRun run = firmwareRun(firmware);
    QVERIFY2(run.finalOutput.contains(folder),
             "a new example: name the last line it prints in this test");
    const QByteArray finalOutput = run.finalOutput.value(folder);

    TVirtualBoard board(run.board);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    BoardLine line(board.portPath());
    QVERIFY(line.isOpen());
    // The board has booted with an empty flash; the project is uploaded afterwards, so
    // nothing of it runs before the restart.
    line.send("print('booted')");
    const QByteArray booted = line.readUntil("\r\nbooted\r\n", 30000);
    QVERIFY2(booted.contains("\r\nbooted\r\n"), booted.constData());
    QVERIFY(copyToFlash(board, firmware, folder));

    line.send(run.restart);
    QByteArray received = line.readUntil(finalOutput, 30000);
    const QByteArray output = received.mid(received.indexOf(run.restart));
    QVERIFY2(output.contains(run.restarted), received.constData());
    QVERIFY2(output.contains(finalOutput), received.constData());
    QVERIFY2(!run.error.match(QString::fromLatin1(output)).hasMatch(), output.constData());

    if (run.loops.contains(folder)) {
        // A Ctrl-C sent while the board still boots waits at the prompt: send it again
        // until the loop has taken one.
        QByteArray stopped;
        const QDeadlineTimer deadline(30000);
        while (!stopped.contains("KeyboardInterrupt") && !deadline.hasExpired()) {
            line.write("\x03");
            stopped += line.readUntil("KeyboardInterrupt", 500);
        }
        stopped += line.readUntil(">>> ", 10000);
        QVERIFY2(stopped.contains("File \"main.py\""), stopped.constData());
        // The prompt follows; a Ctrl-C that waited at it may add an empty line after.
        QVERIFY2(stopped.lastIndexOf(">>> ") > stopped.indexOf("KeyboardInterrupt"),
                 stopped.constData());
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

/*
 * Tests TVirtualBoardLauncher, which runs an external board program for a chosen firmware. When it
 * succeeds it emits ready with a port path, adds that port to ZARVEX_PORTS and readyPorts, and
 * creates the firmware's flash folder under the user folder. When it fails it emits failed once
 * with a one-line message and lists nothing. The success test also talks to the board through
 * TSerialCommunication, then checks that destroying the launcher removes the port and its listing.
 * init gives each test a fresh user folder and an unset ZARVEX_PORTS.
 */
#include "device/serialcommunication.h"
#include "device/serialports.h"
#include "device/virtualboardlauncher.h"
#include "support/recordinglog.h"

#include <QSignalSpy>
#include <QtTest>

class TestVirtualBoardLauncher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boardComesUpListedAndGoes_data();
    void boardComesUpListedAndGoes();
    void failureIsOneLine_data();
    void failureIsOneLine();

private:
    // Held by pointer so that init can make a new temporary folder for each test and cleanup can
    // delete it before the next; a plain member would last the whole run.
    std::unique_ptr<QTemporaryDir> fUserFolder;
};

void TestVirtualBoardLauncher::init()
{
    qunsetenv("ZARVEX_PORTS");
    fUserFolder = std::make_unique<QTemporaryDir>();
}

void TestVirtualBoardLauncher::cleanup()
{
    qunsetenv("ZARVEX_PORTS");
    fUserFolder.reset();
}

void TestVirtualBoardLauncher::boardComesUpListedAndGoes_data()
{
    QTest::addColumn<TVirtualBoardLauncher::Firmware>("firmware");
    QTest::addColumn<QString>("flashFolder");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("answer");
    QTest::newRow("NodeMCU") << TVirtualBoardLauncher::NodeMCU << "virtual-flash/nodemcu"
                             << "print(6*7)"
                             << ">"
                             << "42";
    QTest::newRow("MicroPython") << TVirtualBoardLauncher::MicroPython
                                 << "virtual-flash/micropython"
                                 << "print(6*7)"
                                 << ">>>"
                                 << "42";
}

void TestVirtualBoardLauncher::boardComesUpListedAndGoes()
{
    QFETCH(TVirtualBoardLauncher::Firmware, firmware);
    QFETCH(QString, flashFolder);
    QFETCH(QString, command);
    QFETCH(QString, prompt);
    QFETCH(QString, answer);
    // The trailing slash matters, because the expected flash folder is this path and the relative
    // folder joined directly.
    const QString userFolder = fUserFolder->path() + QLatin1Char('/');
    QString path;
    {
        // The launcher lives only in this block, so that the lines after the block can check what
        // its destruction removed.
        TVirtualBoardLauncher launcher(TVirtualBoardLauncher::defaultBoardProgram(), userFolder);
        QCOMPARE(launcher.flashFolder(firmware), userFolder + flashFolder);
        QSignalSpy ready(&launcher, &TVirtualBoardLauncher::ready);
        QSignalSpy failed(&launcher, &TVirtualBoardLauncher::failed);
        launcher.start(firmware);
        // If the wait times out, the message from failed, if there is one, becomes the failure
        // text.
        QVERIFY2(ready.wait(TVirtualBoardLauncher::StartTimeout),
                 qPrintable(failed.isEmpty() ? QString() : failed.first().first().toString()));
        path = ready.first().first().toString();
        // The port's file name carries this process's id, which separates it from boards started
        // by other runs.
        QVERIFY(QFileInfo(path).fileName().startsWith(
            QStringLiteral("zarvex-board-%1-").arg(QCoreApplication::applicationPid())));
        QVERIFY(QFileInfo::exists(userFolder + flashFolder));
        QCOMPARE(launcher.readyPorts(), QStringList{path});
        QVERIFY(listSerialPorts().contains(path));

        TRecordingLog log;
        TSerialCommunication link;
        link.setIncomingLog(&log);
        link.SetCurrentSerial(path, 115200);
        link.setConnected(true);
        QVERIFY(link.connected());
        // A booting board prints its banner and prompt while nobody asks: let it settle.
        QVERIFY(link.Send(QStringLiteral("\r\n"), prompt, 2000));
        // Gives the board's remaining boot output time to arrive, so that flushing it keeps it out
        // of the next exchange's answer.
        QTest::qWait(300);
        link.FlushBuffers(true, false);
        QVERIFY(link.Send(command + QStringLiteral("\r\n"), prompt, 2000));
        // Lines() also holds the echoed command, so the answer is looked for among the separate
        // lines.
        QVERIFY2(link.Lines().split(QStringLiteral("\r\n")).contains(answer),
                 qPrintable(link.Lines()));
        // Closes the port before the launcher and its board go away at the end of the block.
        link.setConnected(false);
    }
    // The launcher has gone, and its board with it.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!qEnvironmentVariable("ZARVEX_PORTS").contains(path));
}

void TestVirtualBoardLauncher::failureIsOneLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");
    // The folder does not exist, so the program cannot be found.
    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-folder/zarvex-vboard");
    QTest::newRow("program missing")
        << missing
        << QStringLiteral("Virtual board: cannot find the board program \"%1\".").arg(missing);
    // /bin/false exits at once with code 1, and the message must quote the program and that code.
    QTest::newRow("program ends at once")
        << "/bin/false"
        << "Virtual board: \"/bin/false\" ended before it was ready (exit code 1).";
}

void TestVirtualBoardLauncher::failureIsOneLine()
{
    QFETCH(QString, program);
    QFETCH(QString, message);
    TVirtualBoardLauncher launcher(program, fUserFolder->path() + QLatin1Char('/'));
    QSignalSpy ready(&launcher, &TVirtualBoardLauncher::ready);
    QSignalSpy failed(&launcher, &TVirtualBoardLauncher::failed);
    launcher.start(TVirtualBoardLauncher::NodeMCU);
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
    QCOMPARE(failed.first().first().toString(), message);
    // Waits a little longer, so that a second failed emission would show up in the count.
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
    QVERIFY(ready.isEmpty());
    QVERIFY(launcher.readyPorts().isEmpty());
    // A failed start must leave ZARVEX_PORTS unset.
    QVERIFY(qEnvironmentVariable("ZARVEX_PORTS").isEmpty());
}

QTEST_GUILESS_MAIN(TestVirtualBoardLauncher)
#include "tst_virtualboardlauncher.moc"

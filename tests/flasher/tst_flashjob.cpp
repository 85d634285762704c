/*
 * Runs TFlashJob without a window against the virtual ROM loader fixture, which serves a pseudo
 * serial port and keeps the flash in a file. TJobRun puts the port, image path and offset into a
 * TRecordingFlashView's settings, then builds the job on that view. The view records log lines,
 * progress, status texts, captions and how often the job closed it, and a TScriptedAnswerer
 * records the messages shown and gives scripted answers. Each test starts the job with no sender,
 * waits until the view has been closed, then checks lastCode(), the shown texts, the log and the
 * bytes of the fixture's flash. Loader options make chosen commands go unanswered or fail.
 */
#include "flasher/flasherport.h"
#include "flasher/flashjob.h"
#include "romloaderfixture.h"

#include <QtTest>

namespace
{

const QString finishedText =
    QStringLiteral("Upload Firmware finished. Please reset your ESP device");
const QString retryQuestion = QStringLiteral(
    "Ooops. Firmware update stoped because of unknown reason. Do you want to try again?");

// One job on one port, with the answers the user gives.
struct TJobRun {
    TRecordingFlashView view;
    TScriptedAnswerer answerer;
    std::unique_ptr<TFlashJob> job;

    // Fills the view's settings and then makes the job on that view; the offset is passed as typed
    // text, which the job itself parses and may refuse.
    TJobRun(const QString &port, const QString &image, const QString &offset = "0x00000")
    {
        view.settings.serialPort = port;
        view.settings.path = image;
        view.settings.offset = offset;
        job = std::make_unique<TFlashJob>(view);
    }
    // Starts as with no sender; userStop passes TSender::User to the same method to stop a running
    // job instead.
    void start() { job->ActionBurnExecute(TFlashJob::TSender::None); }
    bool waitClosed(int timeout) const
    {
        // Spins the event loop, which drives the job's work, until the job has closed the view at
        // least once or the timeout in ms runs out.
        return QTest::qWaitFor([this] { return view.closes > 0; }, timeout);
    }
    // Drops every copy of the line, not only the first.
    QStringList logWithout(const QString &line) const
    {
        QStringList lines = view.log;
        lines.removeAll(line);
        return lines;
    }
};

// One line per 1024-byte block, the last capped at the size: 1025 gives 1024 and 1025, 3 gives
// just 3, and 0 gives none, since the first position 1024 is not below 0 + 1024.
QStringList sentBytesLines(qsizetype size)
{
    QStringList lines;
    for (qsizetype position = 1024; position < size + 1024; position += 1024)
        lines << QStringLiteral("Sent bytes %1 - success").arg(qMin(position, size));
    return lines;
}

} // namespace

class TestFlashJob : public QObject
{
    Q_OBJECT
private slots:
    // 1 MB makes 1024 blocks; 65536 is the decimal form of 0x10000; --noise puts random bytes
    // between the loader's answers and cuts and joins them.
    void writesTheImage_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("offsetText");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("loaderOptions");
        QTest::newRow("1 MB at 0") << 1024 * 1024 << "0x00000" << 0 << QStringList();
        QTest::newRow("1025 bytes at 0x3A000") << 1025 << "0x3A000" << 0x3A000 << QStringList();
        QTest::newRow("decimal offset") << 100 << "65536" << 0x10000 << QStringList();
        QTest::newRow("noise between answers, answers split and joined")
            << 50000 << "0x3C000" << 0x3C000 << QStringList{"--noise"};
        QTest::newRow("3 bytes at 0: header byte 3 lies beyond")
            << 3 << "0x00000" << 0 << QStringList();
    }
    void writesTheImage()
    {
        QFETCH(int, size);
        QFETCH(QString, offsetText);
        QFETCH(int, offset);
        QFETCH(QStringList, loaderOptions);
        TRomLoaderFixture loader(loaderOptions);
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(size), offsetText);
        run.start();
        QVERIFY(run.waitClosed(60000));

        // lastCode() 1 marks success; the failures below end with other codes.
        QCOMPARE(run.answerer.texts(), QStringList{finishedText});
        QCOMPARE(run.job->lastCode(), 1);
        QByteArray expected = loader.image();
        // At offset 0 the job changes bytes 2 and 3 of the image before writing; a 3-byte image
        // has no byte 3 to change.
        if (offset == 0) {
            expected[2] = 0x02;
            if (size > 3)
                expected[3] = 0x40;
        }
        // Worked for 1025 bytes at 0x3A000: the image ends at 0x3A401, 1025 bytes into its sector,
        // so the 3071 bytes after it up to the sector's end must read 0xFF, the three bytes of
        // fill up to 1028 included.
        const QByteArray flash = loader.flash();
        QCOMPARE(flash.mid(offset, size), expected);
        // The fill to a multiple of four, and the rest of the erased sector.
        QCOMPARE(flash.mid(offset + size, 4096 - (offset + size) % 4096),
                 QByteArray(4096 - (offset + size) % 4096, char(0xFF)));

        // With the default fixture the AP address differs from the STA address only in its first
        // byte, 1A against 18.
        QCOMPARE(run.view.sta, QStringLiteral("18-FE-34-AB-CD-EF"));
        QCOMPARE(run.view.ap, QStringLiteral("1A-FE-34-AB-CD-EF"));
        const QString ack = QStringLiteral("ESP8266 ACK success.");
        // The acknowledgement comes right after the two notes and before the SEND lines; it is
        // then removed so that the rest of the log can be compared as a whole.
        QVERIFY(run.view.log.indexOf(ack) == 2);
        // Four SEND frames, then the base address, then one line per 1024-byte block, then the end
        // of the write and the port's release.
        QStringList expectedLog{"Note:Serial port connected.",
                                "Note:Begin find ESP8266.",
                                "SEND:C0 00 0A 04 00 07 07 12 20 50 00 F0 3F C0 ",
                                "SEND:C0 00 0A 04 00 07 07 12 20 54 00 F0 3F C0 ",
                                "SEND:C0 00 0A 04 00 07 07 12 20 58 00 F0 3F C0 ",
                                "SEND:C0 00 0A 04 00 07 07 12 20 5C 00 F0 3F C0 ",
                                "Set base address success."};
        expectedLog += sentBytesLines(size);
        expectedLog << "Flash write ended; the chip stays in its loader."
                    << "Note:Serial port disconnected.";
        QCOMPARE(run.logWithout(ack), expectedLog);
        QCOMPARE(run.view.progress.first(), 0);
        QCOMPARE(run.view.progress.last(), 100);
        // The address is shown as five upper-case hex digits and the size rounded up to a multiple
        // of four: 0x3A000 with 1025 bytes gives Addr:0x3A000  Size:1028 Bytes, and offset 0 gives
        // 00000.
        const QString address = QString::number(offset, 16).toUpper().rightJustified(5, '0');
        QVERIFY2(
            run.view.statusTexts.contains(
                QStringLiteral("Addr:0x%1  Size:%2 Bytes").arg(address).arg((size + 3) / 4 * 4)),
            qPrintable(run.view.statusTexts.join('\n')));
        QCOMPARE(run.view.statusTexts.last(), QStringLiteral("Ready"));
        // The button reads Stop while the job runs and Flash once it has ended.
        QCOMPARE(run.view.captions, QStringList({"Stop(&S)", "Flash(&F)"}));
        QCOMPARE(run.job->runState(), StateFinished);
        QVERIFY(!run.job->portOpen());
        // Stopped: the lines hold the chip in reset at the next opening.
        QVERIFY(run.job->port().dtr() && run.job->port().rts());
    }

    void macFromTheLastRegister()
    {
        // Four words for the loader's efuse registers; the expected addresses start with the low
        // three bytes of the fourth word, A1 B2 C3, and end with 11 22 33, bytes found in the
        // first two words.
        TRomLoaderFixture loader({"--efuse", "0x33000000,0x00051122,0x00001000,0x00A1B2C3"});
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(100), "0x10000");
        run.start();
        QVERIFY(run.waitClosed(30000));
        QCOMPARE(run.view.sta, QStringLiteral("A1-B2-C3-11-22-33"));
        QCOMPARE(run.view.ap, QStringLiteral("A3-B2-C3-11-22-33"));
    }

    // silent leaves the named command unanswered, at the given occurrence where a number follows;
    // fail answers it with an error status, which the job reports as code -9 with the status and
    // error bytes.
    void failedCommands_data()
    {
        QTest::addColumn<QStringList>("loaderOptions");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("register read")
            << QStringList{"--silent", "read_reg:2"} << -1 << "Read ESP8266 register timeout.";
        QTest::newRow("flash begin")
            << QStringList{"--silent", "flash_begin"} << -2 << "Set ESP8266 Address timeout.";
        QTest::newRow("block write")
            << QStringList{"--silent", "flash_data:2"} << -3 << "Write flash timeout.";
        QTest::newRow("flash begin refused")
            << QStringList{"--fail", "flash_begin"} << -9
            << "ESP8266 refused the FLASH_BEGIN command (status 0x01, error 0x06).";
        QTest::newRow("block refused")
            << QStringList{"--fail", "flash_data:2"} << -9
            << "ESP8266 refused the FLASH_DATA command (status 0x01, error 0x06).";
        QTest::newRow("register read refused")
            << QStringList{"--fail", "read_reg:3"} << -9
            << "ESP8266 refused the READ_REG command (status 0x01, error 0x06).";
    }
    void failedCommands()
    {
        QFETCH(QStringList, loaderOptions);
        QFETCH(int, code);
        QFETCH(QString, message);
        TRomLoaderFixture loader(loaderOptions);
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(4096));
        run.start();
        QVERIFY(run.waitClosed(30000));
        QCOMPARE(run.job->lastCode(), code);
        QCOMPARE(run.answerer.texts(), QStringList{message});
        // Each failure is both shown to the user and logged with an Error: prefix.
        QVERIFY(run.view.log.contains(QStringLiteral("Error: ") + message));
        // Nothing more is reported once the job has timed out: the worker's last progress
        // report must not wake the watchdog again.
        QTest::qWait(500);
        QVERIFY(!run.job->watchdogActive());
        QCOMPARE(run.answerer.texts(), QStringList{message});
        // The view is closed exactly once, even after the worker's late progress report.
        QCOMPARE(run.view.closes, 1);
    }

    // An empty name fails with -4, a path that cannot be opened with -6.
    void portFailures_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port name") << "" << -4 << "Serial port not exist.";
        QTest::newRow("port does not open")
            << "/nonexistent/ttyZX0" << -6 << "Serial port connect failed, please check it.";
    }
    void portFailures()
    {
        QFETCH(QString, port);
        QFETCH(int, code);
        QFETCH(QString, message);
        TJobRun run(port, QStringLiteral("INTERNAL://NODEMCU"));
        run.start();
        // These failures are complete when start() returns, so no wait comes before the checks,
        // and the log holds nothing but the error.
        QCOMPARE(run.view.log, QStringList{QStringLiteral("Error: ") + message});
        QCOMPARE(run.answerer.texts(), QStringList{message});
        QCOMPARE(run.job->lastCode(), code);
        QCOMPARE(run.view.closes, 1);
        QCOMPARE(run.job->runState(), StateFinished);
        QVERIFY(!run.job->watchdogActive());
    }

    void userStop()
    {
        TRomLoaderFixture loader({"--silent", "sync"});
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(1024));
        run.start();
        QTest::qWait(700); // reset pulses and SYNC frames without an answer
        QCOMPARE(run.job->runState(), StateHandshake);
        // Stopping as the user during the handshake gives -5 and a warning after the disconnect
        // note, and the flash's first sector still reads all 0xFF.
        run.job->ActionBurnExecute(TFlashJob::TSender::User);
        QCOMPARE(
            run.view.log.mid(run.view.log.size() - 2),
            QStringList({"Note:Serial port disconnected.", "Warning:Serial port closed by user."}));
        QCOMPARE(run.answerer.texts(), QStringList{"Serial port closed by user."});
        QCOMPARE(run.job->lastCode(), -5);
        QCOMPARE(run.view.closes, 1);
        QCOMPARE(run.job->runState(), StateFinished);
        QVERIFY(!run.job->portOpen());
        QVERIFY(loader.flash().startsWith(QByteArray(4096, char(0xFF))));
    }

    // A chip that never answers: the watchdog stops the job and asks; Yes starts a new one on
    // the same job, No gives up.
    void watchdogAsksToRetry()
    {
        TRomLoaderFixture loader({"--silent", "sync"});
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(1024));
        // Counted to see that only the final No makes the job give up.
        QSignalSpy abandoned(run.job.get(), &TFlashJob::abandoned);
        run.answerer.answers = {TModalResult::Yes, TModalResult::No};
        run.start();
        // One watchdog period per attempt, two attempts, plus slack for the loader.
        QVERIFY(run.waitClosed(2 * TFlashJob::WatchdogInterval + 5000));
        QCOMPARE(run.answerer.texts(), QStringList({retryQuestion, retryQuestion}));
        QCOMPARE(run.answerer.shown.first().kind, TMsgDlgType::Error);
        QCOMPARE(run.answerer.shown.first().buttons, TMsgDlgButtons::YesNo);
        // Each attempt logs the watchdog once and opens and closes the port once; the watchdog's
        // stop is not logged as a stop by the user.
        QCOMPARE(run.view.log.count("Watch dog problem."), 2);
        QCOMPARE(run.view.log.count("Note:Serial port connected."), 2);
        QCOMPARE(run.view.log.count("Note:Serial port disconnected."), 2);
        QVERIFY(!run.view.log.contains("Warning:Serial port closed by user."));
        QCOMPARE(abandoned.count(), 1);
        // Giving up after the watchdog leaves code 0, unlike the failures above.
        QCOMPARE(run.job->lastCode(), 0);
        QCOMPARE(run.job->runState(), StateFinished);
        QVERIFY(!run.job->portOpen());
    }

    void imageThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("size"); // -1: no file
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("message"); // %1: the image's path
        QTest::newRow("missing") << -1 << "0x00000"
                                 << "Image file \"%1\" not found.";
        QTest::newRow("empty") << 0 << "0x00000"
                               << "Image file \"%1\" is empty.";
        const QString invalid = QStringLiteral(
            "Invalid flash offset \"%1\": write a decimal number, or a hexadecimal one after 0x.");
        QTest::newRow("offset not hexadecimal") << 100 << "0xG1" << invalid.arg("0xG1");
        QTest::newRow("offset empty") << 100 << "" << invalid.arg("");
        QTest::newRow("a second 0x") << 100 << "0x10x00" << invalid.arg("0x10x00");
        // 0x1001 lies one byte into the sector at 0x1000, which the message names as the nearest
        // aligned offset.
        QTest::newRow("offset inside a sector")
            << 100 << "0x1001"
            << "Flash offset 0x1001 is not a multiple of 4096, the flash's erase unit: the bytes "
               "before it in its sector would be erased. The nearest aligned offset is 0x1000.";
    }
    void imageThatCannotBeWritten()
    {
        QFETCH(int, size);
        QFETCH(QString, offset);
        QFETCH(QString, message);
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        // For the missing case a real empty file is written and the path then points beside it, so
        // the folder exists but the named file does not.
        QString image = loader.writeImage(qMax(size, 0));
        if (size < 0)
            image += QStringLiteral(".gone");
        TJobRun run(loader.portPath(), image, offset);
        run.start();
        QVERIFY(run.waitClosed(30000));
        const QString text = message.contains("%1") ? message.arg(image) : message;
        QCOMPARE(run.answerer.texts(), QStringList{text});
        QVERIFY(run.view.log.contains(QStringLiteral("Error: ") + text));
        // No base address was set and the flash still reads 0xFF, so the job refused the image or
        // offset before anything was erased.
        QCOMPARE(run.job->lastCode(), int(TFlashJob::ImageLoadFailed));
        QVERIFY(!run.view.log.contains("Set base address success."));
        QVERIFY(loader.flash().startsWith(QByteArray(4096, char(0xFF))));
    }

    void portVanishesDuringTheWrite()
    {
        // At 115200 baud a 64 KB write lasts long enough for the loader to be stopped part way,
        // after two blocks.
        TRomLoaderFixture loader({"--baud", "115200"});
        QVERIFY(loader.isReady());
        TJobRun run(loader.portPath(), loader.writeImage(64 * 1024));
        run.start();
        QVERIFY(QTest::qWaitFor(
            [&] { return run.view.log.contains(QStringLiteral("Sent bytes 2048 - success")); },
            20000));
        loader.stop();
        QVERIFY(run.waitClosed(20000));
        // A port gone mid-write ends as the write timeout, -3, the same code as an unanswered
        // block.
        QCOMPARE(run.job->lastCode(), -3);
        QCOMPARE(run.answerer.texts(), QStringList{"Write flash timeout."});
        run.job.reset(); // ends the worker
    }
};

QTEST_GUILESS_MAIN(TestFlashJob)
#include "tst_flashjob.moc"

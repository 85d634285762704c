/*
 * Runs the command-line flasher as a child process against a virtual ROM loader, then reads the
 * loader's flash file back to see what was written. Each test builds its own TRomLoaderFixture,
 * writes an image with it, fills the loader's port path into the arguments and checks the exit
 * code, the stdout and stderr text and the flash bytes. Options such as --silent and --fail make
 * the loader ignore or refuse one command, so that each failure and its exit code can be reached:
 * 0 on success, 1 for a refusal or a missing file, 2 for bad arguments, 3 when the port does not
 * open and 4 for a timeout.
 */
#include "romloaderfixture.h"

#include <QProcess>
#include <QtTest>

namespace
{

// exitCode stays -1 when the run timed out or did not end normally; out and err then stay empty on
// a timeout.
struct TCliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits at most 60 s. On a timeout it kills the process and waits again, so the QProcess is not
// destroyed while its child still runs, and returns the default run.
TCliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZARVEX_CLI), arguments);
    TCliRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash exitCode() means nothing, so the run reports -1 while its output is still
    // read.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCliFlash : public QObject
{
    Q_OBJECT
private slots:
    // The 5000 bytes go to 0x10000. Stdout carries only the two MAC lines; progress and the
    // closing message go to stderr. The flash is compared byte for byte at that offset.
    void writesTheImage()
    {
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        const QString image = loader.writeImage(5000);
        const TCliRun run = runCli({"--port", loader.portPath(), "flash", image, "--offset",
                                    "0x10000", "--baud", "460800", "--flash-size", "1MByte"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 QStringLiteral("STA MAC: 18-FE-34-AB-CD-EF\nAP MAC: 1A-FE-34-AB-CD-EF\n"));
        QVERIFY(run.err.contains(QStringLiteral("100%\n")));
        QVERIFY(run.err.endsWith(
            QStringLiteral("Upload Firmware finished. Please reset your ESP device\n")));
        QCOMPARE(loader.flash().mid(0x10000, 5000), loader.image());
    }

    // The flasher rewrites image bytes 2 and 3 from --spi-mode, --flash-size and --flash-speed.
    // writeImage's pattern puts 0x0E and 0x15 there (2*7 and 3*7), so the expected 0x15 0x2F shows
    // that both bytes were replaced.
    void headerFromTheOptions()
    {
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        const QString image = loader.writeImage(2048);
        const TCliRun run = runCli({"--port", loader.portPath(), "flash", image, "--flash-size",
                                    "1MByte", "--flash-speed", "80MHz", "--spi-mode", "DOUT"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(loader.flash().mid(2, 2), QByteArray("\x15\x2F", 2));
    }

    // error is a prefix of the last "error: " line on stderr. The missing-image row gets %IMAGE%
    // filled into its expected text as well.
    void failures_data()
    {
        QTest::addColumn<QStringList>("loaderOptions");
        QTest::addColumn<QStringList>("flashArguments"); // %IMAGE% and %PORT% are filled in
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no answer to FLASH_BEGIN")
            << QStringList{"--silent", "flash_begin"}
            << QStringList{"--port", "%PORT%", "flash", "%IMAGE%"} << 4
            << "error: Set ESP8266 Address timeout.";
        QTest::newRow("FLASH_BEGIN refused")
            << QStringList{"--fail", "flash_begin"}
            << QStringList{"--port", "%PORT%", "flash", "%IMAGE%"} << 1
            << "error: ESP8266 refused the FLASH_BEGIN command (status 0x01, error 0x06).";
        QTest::newRow("missing image")
            << QStringList() << QStringList{"--port", "%PORT%", "flash", "%IMAGE%.gone"} << 1
            << "error: Image file \"%IMAGE%.gone\" not found.";
        QTest::newRow("offset no number")
            << QStringList()
            << QStringList{"--port", "%PORT%", "flash", "%IMAGE%", "--offset", "1x"} << 2
            << "error: Invalid flash offset \"1x\"";
        QTest::newRow("port does not open")
            << QStringList() << QStringList{"--port", "/nonexistent/ttyZX9", "flash", "%IMAGE%"}
            << 3 << "error: Serial port connect failed, please check it.";
        QTest::newRow("unknown flash size")
            << QStringList()
            << QStringList{"--port", "%PORT%", "flash", "%IMAGE%", "--flash-size", "3MByte"} << 2
            << "error: --flash-size is one of";
        QTest::newRow("two images")
            << QStringList() << QStringList{"--port", "%PORT%", "flash", "%IMAGE%", "%IMAGE%"} << 2
            << "error: flash takes one image file";
    }
    // The loader's FLASH_END ends the job; a silent or refusing loader fails it.
    void flashEndFailures_data()
    {
        QTest::addColumn<QStringList>("loaderOptions");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no answer")
            << QStringList{"--silent", "flash_end"} << 4 << "error: End of flash write timeout.";
        QTest::newRow("refused")
            << QStringList{"--fail", "flash_end"} << 1
            << "error: ESP8266 refused the FLASH_END command (status 0x01, error 0x06).";
    }
    // A 3000-byte image at 0x10000; the error text must appear as a whole line on stderr.
    void flashEndFailures()
    {
        QFETCH(QStringList, loaderOptions);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        TRomLoaderFixture loader(loaderOptions);
        QVERIFY(loader.isReady());
        const TCliRun run = runCli(
            {"--port", loader.portPath(), "flash", loader.writeImage(3000), "--offset", "0x10000"});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(error + '\n'), qPrintable(run.err));
    }

    // Offsets as C reads numbers, multiples of the erase unit unless --force. A data image
    // at 0 first: written unchanged, its header bytes too, with a warning. What lies before
    // the second image's sector stays as it was, byte for byte.
    void offsets_data()
    {
        QTest::addColumn<QStringList>("offset");
        QTest::addColumn<int>("written"); // -1: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("decimal") << QStringList{"--offset", "4096"} << 4096 << "";
        QTest::newRow("hexadecimal") << QStringList{"--offset", "0x2000"} << 0x2000 << "";
        // The whole text is refused, rather than being read up to the second x.
        QTest::newRow("a second 0x")
            << QStringList{"--offset", "0x10x00"} << -1
            << "error: Invalid flash offset \"0x10x00\": write a decimal number, or a "
               "hexadecimal one after 0x.";
        QTest::newRow("half a sector")
            << QStringList{"--offset", "0x800"} << -1
            << "error: Flash offset 0x800 is not a multiple of 4096, the flash's erase unit: the "
               "bytes before it in its sector would be erased. The nearest aligned offset is "
               "0x1000. --force writes there all the same.";
        // Both 0x800 (2048) and 0x1001 are reported with 0x1000 as the nearest aligned offset.
        QTest::newRow("one past a sector")
            << QStringList{"--offset", "0x1001"} << -1
            << "error: Flash offset 0x1001 is not a multiple of 4096, the flash's erase unit: the "
               "bytes before it in its sector would be erased. The nearest aligned offset is "
               "0x1000. --force writes there all the same.";
        QTest::newRow("half a sector, forced")
            << QStringList{"--offset", "0x800", "--force"} << 0x800 << "";
    }
    // A 16384-byte data image first fills four sectors at offset 0, given without --offset, so
    // that every byte before the second image is known.
    void offsets()
    {
        QFETCH(QStringList, offset);
        QFETCH(int, written);
        QFETCH(QString, error);
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        const QString data =
            loader.writeImage(16384, QStringLiteral("data.bin"), TRomLoaderFixture::Data);
        const TCliRun first = runCli({"--verbose", "--port", loader.portPath(), "flash", data});
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.err.contains("Warning: the image does not start with the firmware header"),
                 qPrintable(first.err));
        const QByteArray before = loader.flash();
        QCOMPARE(before.left(16384), loader.image());

        // writeImage replaces fImage, so from here on loader.image() is this 100-byte image and no
        // longer the data image.
        const QString image = loader.writeImage(100);
        const TCliRun run =
            runCli(QStringList{"--port", loader.portPath(), "flash", image} + offset);
        if (written < 0) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.startsWith(error + '\n'), qPrintable(run.err));
            // A refused offset must leave the flash exactly as the first run left it.
            QCOMPARE(loader.flash(), before);
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const QByteArray after = loader.flash();
        QCOMPARE(after.mid(written, 100), loader.image());
        // Rounds down to the sector start. For 0x800 the sector is 0, so nothing before it is
        // compared and the 2048 bytes before the image must read 0xFF. For 0x2000 the erased span
        // is empty.
        const int sector = written / 4096 * 4096;
        QCOMPARE(after.left(sector), before.left(sector));
        // Forced inside a sector: the loader erased the sector's bytes before the image.
        QCOMPARE(after.mid(sector, written - sector), QByteArray(written - sector, char(0xFF)));
    }

    // The placeholders are filled in before the run, because the image path and the port exist
    // only once the fixture has made them.
    void failures()
    {
        QFETCH(QStringList, loaderOptions);
        QFETCH(QStringList, flashArguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        TRomLoaderFixture loader(loaderOptions);
        QVERIFY(loader.isReady());
        const QString image = loader.writeImage(3000);
        for (QString &argument : flashArguments)
            argument.replace("%IMAGE%", image).replace("%PORT%", loader.portPath());
        error.replace("%IMAGE%", image);
        const TCliRun run = runCli(flashArguments);
        QCOMPARE(run.exitCode, exitCode);
        // Progress lines may come before the failure, the hint to the usage after it.
        QString errorLine;
        // The last error line wins, so a usage hint or a progress line around it does not affect
        // the match.
        for (const QString &line : run.err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("error: ")))
                errorLine = line;
        QVERIFY2(errorLine.startsWith(error), qPrintable(run.err));
        // On every failure the first sector must still read as erased 0xFF, so that the failed run
        // can be shown to have written nothing there.
        QVERIFY(loader.flash().startsWith(QByteArray(4096, char(0xFF))));
    }
};

QTEST_GUILESS_MAIN(TestCliFlash)
#include "tst_cliflash.moc"

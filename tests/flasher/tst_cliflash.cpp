#include "romloaderfixture.h"

#include <QProcess>
#include <QtTest>

namespace
{

struct TCliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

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
        QTest::newRow("offset not hexadecimal")
            << QStringList()
            << QStringList{"--port", "%PORT%", "flash", "%IMAGE%", "--offset", "1x"} << 1
            << "error: Invalid flash offset \"1x\".";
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
        for (const QString &line : run.err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("error: ")))
                errorLine = line;
        QVERIFY2(errorLine.startsWith(error), qPrintable(run.err));
        QVERIFY(loader.flash().startsWith(QByteArray(4096, char(0xFF))));
    }
};

QTEST_GUILESS_MAIN(TestCliFlash)
#include "tst_cliflash.moc"

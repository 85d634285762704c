#include "clirun.h"

#include <QRandomGenerator>
#include <QtTest>

// A transfer whose sender is gone halfway (zarvex-cli killed, as by Ctrl-C or a closed
// terminal): the board must come back to its prompt by itself, and the file it was getting
// must stay as it was.
class TstCliSenderGone : public QObject
{
    Q_OBJECT
private slots:
    void boardAnswersAgainAndKeepsItsFile_data();
    void boardAnswersAgainAndKeepsItsFile();
};

void TstCliSenderGone::boardAnswersAgainAndKeepsItsFile_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<bool>("binary");
    forBothBoards([](TVirtualBoard::Firmware firmware, const QString &name) {
        QTest::addRow("%s, text", qPrintable(name)) << firmware << false;
        QTest::addRow("%s, bytes", qPrintable(name)) << firmware << true;
    });
}

void TstCliSenderGone::boardAnswersAgainAndKeepsItsFile()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(bool, binary);
    TCliBoard cli(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(cli.isReady(), qPrintable(cli.board.error()));

    const QByteArray old = "print('the old file')\n";
    QFile oldFile(cli.localFile(QStringLiteral("old.txt")));
    QVERIFY(oldFile.open(QIODevice::WriteOnly) && oldFile.write(old) == old.size());
    oldFile.close();
    TCliResult result = cli.run({QStringLiteral("put"), oldFile.fileName(), QStringLiteral("f")});
    QVERIFY2(result.exitCode == 0, result.err.constData());

    // 100 KB: about nine seconds on the line, cut after two.
    QByteArray content;
    QRandomGenerator random(7);
    while (content.size() < 100 * 1024) {
        content += binary
                       ? QByteArray::number(random.generate64(), 36) + char(random.bounded(256))
                       : QByteArray("x = x + ") + QByteArray::number(random.bounded(1000)) + "\n";
    }
    QFile big(cli.localFile(QStringLiteral("big")));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.write(content) == content.size());
    big.close();
    QProcess sender;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZARVEX_PORTS"), cli.board.portPath());
    environment.insert(QStringLiteral("ZARVEX_PORTS_ONLY"), QStringLiteral("1"));
    sender.setProcessEnvironment(environment);
    sender.start(QStringLiteral(ZARVEX_CLI),
                 {QStringLiteral("--port"), cli.board.portPath(), QStringLiteral("--firmware"),
                  firmwareName(firmware), QStringLiteral("put"), big.fileName(),
                  QStringLiteral("f")});
    QVERIFY(sender.waitForStarted());
    QVERIFY(!sender.waitForFinished(2000));
    sender.kill();
    sender.waitForFinished();

    // A user who tries again after a moment reaches the board, and finds the old file.
    QTest::qWait(4000);
    result = cli.run({QStringLiteral("cat"), QStringLiteral("f")});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QCOMPARE(result.out, old);
    // The board takes the whole file now.
    result = cli.run({QStringLiteral("put"), big.fileName(), QStringLiteral("f")});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QFile stored(cli.flashFile(QStringLiteral("f")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll() == content, true);
}

QTEST_GUILESS_MAIN(TstCliSenderGone)
#include "tst_clisendergone.moc"

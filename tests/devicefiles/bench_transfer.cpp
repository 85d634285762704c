#include "devicefiles/boarddownload.h"
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/listedport.h"
#include "support/testdialecthost.h"
#include "support/testfolders.h"
#include "support/virtualboard.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

// Upload and download times of files of realistic size on boards paced like the real line,
// printed beside the least time the file's bytes need on the wire (ten bits a byte).
class BenchTransfer : public QObject
{
    Q_OBJECT
private slots:
    void transfer_data();
    void transfer();
};

namespace
{

constexpr int baud = 115200;

QByteArray sourceText(int size, bool python)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        if (python)
            text += "def handler_" + QByteArray::number(i) + "(pin):\n    print('pin', pin, " +
                    QByteArray::number(i) + ")  # " + QByteArray(i % 30, '-') + "\n";
        else
            text += "local function handler_" + QByteArray::number(i) + "(pin) print('pin', pin, " +
                    QByteArray::number(i) + ") end -- " + QByteArray(i % 30, '-') + "\n";
    }
    return text.left(size - 1) + '\n';
}

QByteArray randomBytes(int size)
{
    QRandomGenerator random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

void BenchTransfer::transfer_data()
{
    QTest::addColumn<bool>("python");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("30 KB Lua text") << false << "big.lua" << sourceText(30 * 1024, false);
    QTest::newRow("30 KB Python text") << true << "big.py" << sourceText(30 * 1024, true);
    QTest::newRow("100 KB binary, NodeMCU") << false << "data.bin" << randomBytes(100 * 1024);
    QTest::newRow("100 KB binary, MicroPython") << true << "data.bin" << randomBytes(100 * 1024);
}

void BenchTransfer::transfer()
{
    QFETCH(bool, python);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    TVirtualBoard board(python ? TVirtualBoard::MicroPython : TVirtualBoard::NodeMCU,
                        {QStringLiteral("--baud"), QString::number(baud)});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    TTestDialectHost host;
    std::unique_ptr<TMyESPLanguage> dialect;
    if (python)
        dialect = std::make_unique<TPythonLanguage>(host);
    else
        dialect = std::make_unique<TLuaLanguage>(host);
    host.serial.setCodePage(dialect->linkCodePage(65001));
    host.serial.SetCurrentSerial(board.portPath(), baud);
    host.serial.setConnected(true);
    host.serial.Send(QStringLiteral("\r\n"), dialect->prompt, 3000);
    QTest::qWait(300);
    host.serial.FlushBuffers(true, false);

    QTemporaryDir local;
    const QString original = local.path() + QStringLiteral("/") + name;
    writeTextFile(original, content);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(dialect->uploadFileToESP(original, std::nullopt, false, false));
    const double upload = clock.elapsed() / 1000.0;
    clock.restart();
    const QString back = local.path() + QStringLiteral("/back");
    bool binary = false;
    QVERIFY(downloadBoardFile(*dialect, host.serial.codePage(), name, back, nullptr,
                              TTransferMode::Automatic, &binary));
    const double download = clock.elapsed() / 1000.0;
    QCOMPARE(readFileBytes(back), content);

    const double wire = content.size() * 10.0 / baud;
    qInfo("%-28s %7lld bytes  wire minimum %6.2f s  upload %6.2f s (%.2fx)  download %6.2f s "
          "(%.2fx)%s",
          QTest::currentDataTag(), qlonglong(content.size()), wire, upload, upload / wire, download,
          download / wire, binary ? "  byte for byte" : "");
}

QTEST_GUILESS_MAIN(BenchTransfer)
#include "bench_transfer.moc"

#include "device/firmwarerecognition.h"
#include "devicefiles/boarddownload.h"
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/listedport.h"
#include "support/recordinglog.h"
#include "support/testdialecthost.h"
#include "support/testfolders.h"
#include "support/virtualboard.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

// Upload and download times of files of realistic size on boards paced like the real line,
// each printed beside the least time the file's bytes need on the wire (ten bits a byte) and
// as a multiple of it; and the time the firmware's recognition takes.
class BenchTransfer : public QObject
{
    Q_OBJECT
private slots:
    void transfer_data();
    void transfer();
    void recognition_data();
    void recognition();
};

namespace
{

constexpr int baud = 115200;

// Source text as boards hold it: mostly ASCII, with comments and strings in Cyrillic and
// Chinese (two and three bytes a character in UTF-8).
QByteArray sourceText(int size, bool python)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray remark = i % 3 == 0   ? "обработчик вывода " + n
                                  : i % 3 == 1 ? "引脚处理程序 " + n
                                               : QByteArray(i % 30, '-');
        if (python)
            text +=
                "def handler_" + n + "(pin):\n    print('pin', pin, " + n + ")  # " + remark + "\n";
        else
            text += "local function handler_" + n + "(pin) print('pin', pin, " + n + ") end -- " +
                    remark + "\n";
    }
    // Cut at a line end, so that no character is cut in two.
    return text.left(text.lastIndexOf('\n', size - 1) + 1);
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
    for (const bool python : {false, true}) {
        const char *board = python ? "MicroPython" : "NodeMCU";
        const QString text = python ? QStringLiteral("big.py") : QStringLiteral("big.lua");
        for (const int kb : {30, 200}) {
            QTest::addRow("%s, %d KB text", board, kb)
                << python << text << sourceText(kb * 1024, python);
            QTest::addRow("%s, %d KB binary", board, kb)
                << python << QStringLiteral("data.bin") << randomBytes(kb * 1024);
        }
    }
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
    // The transfer path is chosen once a connection, before the first transfer: not timed.
    QVERIFY(dialect->espFileSize(QStringLiteral("none")) < 0);

    QTemporaryDir local;
    const QString original = local.path() + QStringLiteral("/") + name;
    writeTextFile(original, content);

    QElapsedTimer clock;
    clock.start();
    QVERIFY2(dialect->uploadFileToESP(original, std::nullopt, false, false),
             qPrintable(dialect->lastError()));
    const double upload = clock.elapsed() / 1000.0;
    QCOMPARE(readFileBytes(board.flashFolder() + QStringLiteral("/") + name), content);
    clock.restart();
    const QString back = local.path() + QStringLiteral("/back");
    bool binary = false;
    QVERIFY(downloadBoardFile(*dialect, host.serial.codePage(), name, back, nullptr,
                              TTransferMode::Automatic, &binary));
    const double download = clock.elapsed() / 1000.0;
    QCOMPARE(readFileBytes(back), content);

    const double wire = content.size() * 10.0 / baud;
    qInfo("%-26s %7lld bytes  wire minimum %6.2f s  put %6.2f s (%.2fx)  get %6.2f s (%.2fx)",
          QTest::currentDataTag(), qlonglong(content.size()), wire, upload, upload / wire, download,
          download / wire);
}

void BenchTransfer::recognition_data()
{
    QTest::addColumn<bool>("python");
    QTest::newRow("NodeMCU") << false;
    QTest::newRow("MicroPython") << true;
}

// What each command-line call without --firmware pays before its command: the median of a
// few recognitions on a quiet board.
void BenchTransfer::recognition()
{
    QFETCH(bool, python);
    TVirtualBoard board(python ? TVirtualBoard::MicroPython : TVirtualBoard::NodeMCU,
                        {QStringLiteral("--baud"), QString::number(baud)});
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        TSerialCommunication link;
        TRecordingLog log;
        link.SetCurrentSerial(board.portPath(), baud);
        link.setConnected(true);
        QTest::qWait(500); // a booting board has printed its banner by now
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(int(recogniseFirmware(link, log)), int(python ? lngPython : lngLua));
        times.append(clock.elapsed() / 1000.0);
        link.setConnected(false);
    }
    std::sort(times.begin(), times.end());
    qInfo("%-26s recognition %.3f s (median of %lld, fastest %.3f s)", QTest::currentDataTag(),
          times.at(times.size() / 2), qlonglong(times.size()), times.first());
}

QTEST_GUILESS_MAIN(BenchTransfer)
#include "bench_transfer.moc"

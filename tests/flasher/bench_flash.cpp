#include "flasher/flashjob.h"
#include "flasher/romprotocol.h"
#include "romloaderfixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace
{

constexpr int baud = 460800;
constexpr int imageSize = 1024 * 1024;

// Every byte that must cross the line for one job, both ways: one SYNC with its eight
// answers, the four register reads, FLASH_BEGIN and the blocks, each with its answer.
qint64 wireBytes(QByteArray image, const TFlashSettings &settings)
{
    const qint64 answer = 12;
    qint64 bytes = SyncFrame().size() + 8 * answer;
    for (const quint32 address : RomProtocol::MacRegisterAddresses)
        bytes += ReadRegFrame(address).size() + answer;
    bytes += EncodeFrame(FlashBeginPacket(quint32(image.size()), 0)).size() + answer;
    image[2] = char(SpiModeCode(settings.spiMode));
    image[3] = char(FlashSizeSpeedCode(settings.flashSize, settings.flashSpeed));
    quint32 sequence = 0;
    for (qsizetype at = 0; at < image.size(); at += RomProtocol::FlashBlockSize)
        bytes +=
            EncodeFrame(FlashDataPacket(image.mid(at, RomProtocol::FlashBlockSize), sequence++))
                .size() +
            answer;
    return bytes;
}

} // namespace

class BenchFlash : public QObject
{
    Q_OBJECT
private slots:
    void oneMegabyteAt460800()
    {
        TRomLoaderFixture loader({"--baud", QString::number(baud)});
        QVERIFY(loader.isReady());
        TRecordingFlashView view;
        TScriptedAnswerer answerer;
        view.settings.serialPort = loader.portPath();
        view.settings.baudRate = QString::number(baud);
        view.settings.path = loader.writeImage(imageSize);
        TFlashJob job(view);

        // A plain event loop: QTest's waits nap between their turns and would add to the time.
        QEventLoop loop;
        view.onClose = [&loop] { loop.quit(); };
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        job.ActionBurnExecute(TFlashJob::TSender::None);
        loop.exec();
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(job.lastCode(), 1);

        const qint64 minimum = wireBytes(loader.image(), view.settings) * 10 * 1000 / baud;
        qInfo("flash 1 MB at %d baud: %lld ms (wire minimum %lld ms, %.2f times)", baud, elapsed,
              minimum, double(elapsed) / double(minimum));
    }
};

QTEST_GUILESS_MAIN(BenchFlash)
#include "bench_flash.moc"

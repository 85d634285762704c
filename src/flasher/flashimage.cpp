// The flash job's worker: register reads and the image write, on their own thread. It
// reaches the window only through synchronous() and queued(); the flags it polls are atomic.

#include "flasherport.h"
#include "flashjob.h"
#include "romprotocol.h"
#include "uithreadqueue.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace
{

QString hexBytes(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes)
        text += QStringLiteral("%1 ").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

void TFlashJob::synchronous(const std::function<void()> &step)
{
    fUiQueue->call([this, &step] {
        if (!fShutDown)
            step();
    });
}

void TFlashJob::queued(const std::function<void()> &step)
{
    fUiQueue->post([this, step] {
        if (!fShutDown)
            step();
    });
}

void TFlashJob::FlashImage(const TFlashSettings &settings)
{
    synchronous([this] { IsThreadStarted = true; });
    for (const quint32 address : RomProtocol::MacRegisterAddresses)
        ReadReg(address);
    synchronous([this] {
        if (!fMacs.APMACStr.isEmpty() && !fMacs.STAMACStr.isEmpty())
            fView.showMacAddresses(fMacs.STAMACStr, fMacs.APMACStr);
    });
    if (!BurnOK) {
        QByteArray image;
        quint32 offset = 0;
        const QString failure = LoadImage(settings, image, offset);
        if (failure.isEmpty()) {
            FlashStream(image, offset, settings);
        } else {
            BurnOK = true;
            synchronous([this, &failure] {
                log(QStringLiteral("Error: ") + failure);
                FinishJob(ImageLoadFailed, failure);
            });
        }
    }
    queued([this] { fView.setStatusText(QStringLiteral("Ready")); });
    synchronous([this] {
        RunState = StateRun;
        IsThreadStarted = false;
    });
}

void TFlashJob::ReadReg(quint32 address)
{
    synchronous([this, address] {
        LastOperationSuccess = false;
        CurrentAddress = address;
    });
    const QByteArray frame = ReadRegFrame(address);
    fPort->write(frame);
    synchronous([this, &frame] { log(QStringLiteral("SEND:") + hexBytes(frame)); });
    if (!waitForAnswer())
        synchronous([this] {
            log(QStringLiteral("Error: Read ESP8266 register timeout."));
            FinishJob(-1, QStringLiteral("Read ESP8266 register timeout."));
        });
}

void TFlashJob::FlashStream(QByteArray image, quint32 offset, const TFlashSettings &settings)
{
    fStreamPosition = 0;
    if (BurnOK)
        return;
    const qint64 size = image.size();
    synchronous([this] { LastOperationSuccess = false; });
    queued([this, offset, size] {
        fView.setStatusText(QStringLiteral("Addr:0x%1  Size:%2 Bytes")
                                .arg(offset, 5, 16, QLatin1Char('0'))
                                .toUpper()
                                .arg(FlashEraseSize(quint32(size))));
    });
    fPort->write(EncodeFrame(FlashBeginPacket(quint32(size), offset)));
    if (!waitForAnswer())
        synchronous([this] {
            log(QStringLiteral("Error: Set ESP8266 Address timeout."));
            FinishJob(-2, QStringLiteral("Set ESP8266 Address timeout."));
        });

    if (offset == 0) {
        // The header's mode and size bytes; an image too short to hold them keeps its bytes.
        if (size > 2)
            image[2] = char(SpiModeCode(settings.spiMode));
        if (size > 3)
            image[3] = char(FlashSizeSpeedCode(settings.flashSize, settings.flashSpeed));
    }

    // Images under 100 bytes show their progress after every block.
    const qint64 progressStep = qMax<qint64>(1, size / 100);
    qint64 position = 0;
    auto readBlock = [&] {
        const QByteArray block = image.mid(position, RomProtocol::FlashBlockSize);
        position += block.size();
        fStreamPosition = position;
        return block;
    };
    QByteArray block = readBlock();
    quint32 sequence = 0;
    while (!BurnOK && !block.isEmpty()) {
        synchronous([this] { LastOperationSuccess = false; });
        fPort->write(EncodeFrame(FlashDataPacket(block, sequence)));
        if (!waitForAnswer())
            queued([this] {
                log(QStringLiteral("Error: Write flash timeout."));
                FinishJob(-3, QStringLiteral("Write flash timeout."));
            });
        block = readBlock();
        ++sequence;
        if (size > 0 && position % progressStep <= RomProtocol::FlashBlockSize)
            sendProgress(position, size, false);
    }
    if (size > 0)
        sendProgress(position, size, true);
}

void TFlashJob::sendProgress(qint64 position, qint64 size, bool roundUp)
{
    const double exact = 100.0 * double(position) / double(size);
    const int percent = int(roundUp ? std::ceil(exact) : std::round(exact));
    synchronous([this, percent] {
        fView.setProgress(percent);
        restartWatchdog();
    });
}

bool TFlashJob::waitForAnswer()
{
    int polls = 0;
    while (!BurnOK && !LastOperationSuccess) {
        QThread::msleep(1);
        if (++polls > AnswerPolls) {
            BurnOK = true;
            return false;
        }
    }
    return true;
}

QString TFlashJob::LoadImage(const TFlashSettings &settings, QByteArray &image,
                             quint32 &offset) const
{
    const QString &path = settings.path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("Image file \"%1\" not found.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read image file \"%1\".").arg(path);
    image = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read image file \"%1\".").arg(path);
    if (image.isEmpty())
        return QStringLiteral("Image file \"%1\" is empty.").arg(path);
    // A mistyped offset would write the image over whatever lies at 0: refused.
    const std::optional<quint32> value = OffsetFromText(settings.offset);
    if (!value || !IsHexOffsetText(settings.offset))
        return QStringLiteral("Invalid flash offset \"%1\".").arg(settings.offset);
    offset = *value;
    return QString();
}

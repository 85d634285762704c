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

// Gives two upper-case hex digits with zero padding; 10 gives "0A".
QString hexByte(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Every byte is followed by a space, including the last one; {0x01, 0xFF} gives "01 FF ".
QString hexBytes(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes)
        text += hexByte(quint8(byte)) + QLatin1Char(' ');
    return text;
}

// Used in refusal messages. Commands not listed here are shown as "0x" followed by their two hex
// digits.
QString commandName(quint8 command)
{
    switch (command) {
    case RomProtocol::CommandReadReg:
        return QStringLiteral("READ_REG");
    case RomProtocol::CommandFlashBegin:
        return QStringLiteral("FLASH_BEGIN");
    case RomProtocol::CommandFlashData:
        return QStringLiteral("FLASH_DATA");
    case RomProtocol::CommandFlashEnd:
        return QStringLiteral("FLASH_END");
    default:
        return QStringLiteral("0x") + hexByte(command);
    }
}

} // namespace

// On success, sets offset and returns an empty string. On failure, returns the message and leaves
// offset unchanged. An offset that is not a multiple of FlashSectorSize is refused unless
// settings.anyOffset is set. Example: 6144 is 4096 × 1.5, so it is refused, and the message offers
// NearestSectorOffset(6144) in hex.
QString OffsetRefusal(const TFlashSettings &settings, quint32 &offset)
{
    const std::optional<quint32> value = OffsetFromText(settings.offset);
    if (!value)
        return QStringLiteral("Invalid flash offset \"%1\": write a decimal number, or a "
                              "hexadecimal one after 0x.")
            .arg(settings.offset);
    if (*value % RomProtocol::FlashSectorSize != 0 && !settings.anyOffset)
        return QStringLiteral("Flash offset %1 is not a multiple of 4096, the flash's erase "
                              "unit: the bytes before it in its sector would be erased. The "
                              "nearest aligned offset is 0x%2.")
            .arg(settings.offset)
            .arg(QString::number(NearestSectorOffset(*value), 16).toUpper());
    offset = *value;
    return QString();
}

// Runs step on the user-interface thread, and the worker waits until it has run. This is why
// callers may capture locals by reference. After shutdown the step is skipped, but the call still
// returns, so the worker can reach its end.
void TFlashJob::synchronous(const std::function<void()> &step)
{
    fUiQueue->call([this, &step] {
        if (!fShutDown)
            step();
    });
}

// Posts a copy of step without waiting, so the worker runs ahead of it. Steps posted this way must
// capture by value.
void TFlashJob::queued(const std::function<void()> &step)
{
    fUiQueue->post([this, step] {
        if (!fShutDown)
            step();
    });
}

// Runs on the worker thread. It reads the MAC registers and shows both addresses only if both were
// decoded. It then loads and writes the image unless a read has already failed. It ends by setting
// RunState to StateRun. If BurnOK is still false, the next timer tick reports success; otherwise
// the tick just stops the timer.
void TFlashJob::FlashImage(const TFlashSettings &settings)
{
    synchronous([this] { IsThreadStarted = true; });
    for (const quint32 address : RomProtocol::MacRegisterAddresses)
        ReadReg(address);
    synchronous([this] {
        if (!fMacs.APMACStr.isEmpty() && !fMacs.STAMACStr.isEmpty())
            fView.showMacAddresses(fMacs.STAMACStr, fMacs.APMACStr);
    });
    // BurnOK is the job's stop flag. It is set by any timeout, refusal or stop, and by a failed
    // image load.
    if (!BurnOK) {
        QByteArray image;
        quint32 offset = 0;
        const QString failure = LoadImage(settings, image, offset);
        if (failure.isEmpty()) {
            FlashStream(image, offset, settings);
        } else {
            // Set before FinishJob, so the state-machine timer stops on its next tick instead of
            // reporting success.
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

// CurrentAddress is set before the frame goes out, so answerReceived stores the register's value
// under the right address. Once BurnOK is set, waitForAnswer returns at once: later reads still
// send their frame but no longer wait.
void TFlashJob::ReadReg(quint32 address)
{
    // The expected command is registered before the write, so an answer cannot arrive before the
    // job is ready to match it.
    expectAnswer(RomProtocol::CommandReadReg);
    synchronous([this, address] { CurrentAddress = address; });
    const QByteArray frame = ReadRegFrame(address);
    fPort->write(frame);
    synchronous([this, &frame] { log(QStringLiteral("SEND:") + hexBytes(frame)); });
    const TWaitResult result = waitForAnswer();
    if (result == TWaitResult::TimedOut)
        synchronous([this] {
            log(QStringLiteral("Error: Read ESP8266 register timeout."));
            FinishJob(-1, QStringLiteral("Read ESP8266 register timeout."));
        });
    else if (result == TWaitResult::Refused)
        reportRefusal(RomProtocol::CommandReadReg);
}

// The image is taken by value because its header bytes may be changed before they are sent.
void TFlashJob::FlashStream(QByteArray image, quint32 offset, const TFlashSettings &settings)
{
    // Reset before the early return, so a log line never shows a position left over from an
    // earlier stream.
    fStreamPosition = 0;
    if (BurnOK)
        return;
    const qint64 size = image.size();
    expectAnswer(RomProtocol::CommandFlashBegin);
    queued([this, offset, size] {
        // Only the address's hexadecimal digits are upper case.
        const QString address =
            QString::number(offset, 16).toUpper().rightJustified(5, QLatin1Char('0'));
        fView.setStatusText(QStringLiteral("Addr:0x%1  Size:%2 Bytes")
                                .arg(address)
                                .arg(FlashEraseSize(quint32(size))));
    });
    fPort->write(EncodeFrame(FlashBeginPacket(quint32(size), offset)));
    const TWaitResult begun = waitForAnswer();
    if (begun == TWaitResult::TimedOut)
        synchronous([this] {
            log(QStringLiteral("Error: Set ESP8266 Address timeout."));
            FinishJob(-2, QStringLiteral("Set ESP8266 Address timeout."));
        });
    else if (begun == TWaitResult::Refused)
        reportRefusal(RomProtocol::CommandFlashBegin);

    // Only an image written at offset 0 that starts with ImageMagic has byte 2 (SPI mode) and byte
    // 3 (flash size and speed) replaced from the settings.
    if (offset == 0 && image.startsWith(RomProtocol::ImageMagic)) {
        // The header's mode and size bytes; an image too short to hold them keeps its bytes.
        if (size > 2)
            image[2] = char(SpiModeCode(settings.spiMode));
        if (size > 3)
            image[3] = char(FlashSizeSpeedCode(settings.flashSize, settings.flashSpeed));
    } else if (offset == 0) {
        queued([this] {
            log(QStringLiteral("Warning: the image does not start with the firmware header "
                               "(0xE9); it is written unchanged, without flash mode and size."));
        });
    }

    // Images under 100 bytes show their progress after every block.
    const qint64 progressStep = qMax<qint64>(1, size / 100);
    qint64 position = 0;
    // Returns up to FlashBlockSize bytes starting at position. The last block may be shorter, and
    // a read past the end gives an empty block, which ends the loop. fStreamPosition is atomic
    // because answerReceived reads it on the other thread to log its line.
    auto readBlock = [&] {
        const QByteArray block = image.mid(position, RomProtocol::FlashBlockSize);
        position += block.size();
        fStreamPosition = position;
        return block;
    };
    QByteArray block = readBlock();
    // Blocks are numbered from 0 in the order they are sent.
    quint32 sequence = 0;
    while (!BurnOK && !block.isEmpty()) {
        expectAnswer(RomProtocol::CommandFlashData);
        fPort->write(EncodeFrame(FlashDataPacket(block, sequence)));
        const TWaitResult written = waitForAnswer();
        // After a timeout or refusal, waitForAnswer has already set BurnOK, so the loop ends after
        // this block.
        if (written == TWaitResult::TimedOut)
            queued([this] {
                log(QStringLiteral("Error: Write flash timeout."));
                FinishJob(-3, QStringLiteral("Write flash timeout."));
            });
        else if (written == TWaitResult::Refused)
            reportRefusal(RomProtocol::CommandFlashData);
        block = readBlock();
        ++sequence;
        // Progress is sent when position falls within one block past a multiple of progressStep,
        // which is about once per percent. When progressStep is no larger than FlashBlockSize, the
        // remainder is always smaller, so every block reports.
        if (size > 0 && position % progressStep <= RomProtocol::FlashBlockSize)
            sendProgress(position, size, false);
    }
    // A complete write reports exactly 100. A stopped write reports how far it got, rounded up.
    if (size > 0)
        sendProgress(position, size, true);
    if (BurnOK)
        return;
    // The chip stays in its loader: the user resets the board into the new firmware.
    expectAnswer(RomProtocol::CommandFlashEnd);
    fPort->write(EncodeFrame(FlashEndPacket(true)));
    const TWaitResult ended = waitForAnswer();
    if (ended == TWaitResult::TimedOut)
        synchronous([this] {
            log(QStringLiteral("Error: End of flash write timeout."));
            FinishJob(-3, QStringLiteral("End of flash write timeout."));
        });
    else if (ended == TWaitResult::Refused)
        reportRefusal(RomProtocol::CommandFlashEnd);
}

// Example: 2048 of 3000 bytes is 68.27, shown as 68, or as 69 when roundUp is set. Each report
// also restarts the watchdog, so only a write that stops making progress lets the watchdog fire.
void TFlashJob::sendProgress(qint64 position, qint64 size, bool roundUp)
{
    const double exact = 100.0 * double(position) / double(size);
    const int percent = int(roundUp ? std::ceil(exact) : std::round(exact));
    synchronous([this, percent] {
        fView.setProgress(percent);
        restartWatchdog();
    });
}

// Clears the success flag and any refusal, and names the one command whose answer counts. This
// runs on the user-interface thread, where answerReceived also runs, so the reset cannot
// interleave with an answer being handled.
void TFlashJob::expectAnswer(quint8 command)
{
    synchronous([this, command] {
        LastOperationSuccess = false;
        fRefusal = -1;
        fAwaitedCommand = command;
    });
}

// Polls about every millisecond, at most AnswerPolls times. A refusal or a timeout sets BurnOK,
// which ends every later wait and the write loop. If BurnOK is already set, it returns Answered
// without waiting.
TFlashJob::TWaitResult TFlashJob::waitForAnswer()
{
    int polls = 0;
    while (!BurnOK && !LastOperationSuccess) {
        if (fRefusal >= 0) {
            BurnOK = true;
            return TWaitResult::Refused;
        }
        QThread::msleep(1);
        if (++polls > AnswerPolls) {
            BurnOK = true;
            return TWaitResult::TimedOut;
        }
    }
    return TWaitResult::Answered;
}

// fRefusal holds the status in its high byte and the error in its low byte. For example, 0x0105
// reads as status 0x01 and error 0x05.
void TFlashJob::reportRefusal(quint8 command)
{
    const int refusal = fRefusal;
    const QString text =
        QStringLiteral("ESP8266 refused the %1 command (status 0x%2, error 0x%3).")
            .arg(commandName(command), hexByte(quint8(refusal >> 8)), hexByte(quint8(refusal)));
    synchronous([this, &text] {
        log(QStringLiteral("Error: ") + text);
        FinishJob(ChipRefused, text);
    });
}

// Returns an empty string and fills image and offset, or returns the reason for failing. A missing
// file, a read error and an empty file each get their own message, and the offset is checked last.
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
    return OffsetRefusal(settings, offset);
}

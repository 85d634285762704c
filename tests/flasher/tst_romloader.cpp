// The virtual ROM loader driven without a pty: request frames in, answer frames out.

#include "flasher/romanswers.h"
#include "flasher/romprotocol.h"
#include "romloader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Keeps everything the loader writes: output joins it since the last clear, pieces keeps each
// write apart so the noise test can see where the loader cut its answers.
class StringConsole : public Console
{
public:
    void write(std::string_view piece) override
    {
        output.append(piece.data(), piece.size());
        pieces.append(QByteArray(piece.data(), qsizetype(piece.size())));
    }
    // Returns at once, so the loader's waits cost the tests no time.
    void busyWait(std::chrono::microseconds) override {}
    QByteArray output;
    QList<QByteArray> pieces;
};

// The answer frame the loader is expected to send for a command: a fixed header, a 4-byte value
// and a 2-byte status, encoded with EncodeFrame as the loader's output is.
QByteArray answer(quint8 command, const QByteArray &value, const QByteArray &status)
{
    return EncodeFrame(QByteArray::fromHex("01") + char(command) + QByteArray::fromHex("0200") +
                       value + status);
}

// ok is the status of an accepted command; zero is the value field of answers that carry none.
const QByteArray ok = QByteArray::fromHex("0000");
const QByteArray zero = QByteArray(4, 0);

// A loader with 64 KB of flash in a temporary file.
struct TRig {
    QTemporaryDir folder;
    StringConsole console;
    std::unique_ptr<RomLoader> loader;

    explicit TRig(RomOptions options = {})
    {
        // Forced to 64 KB whatever options are given; the sizes checked below rely on it.
        options.flashSize = 64 * 1024;
        loader = std::make_unique<RomLoader>(console, options,
                                             folder.filePath("flash.bin").toStdString());
    }
    QByteArray send(const QByteArray &frame)
    {
        // Cleared first, so send() returns only what this one frame produced.
        console.output.clear();
        loader->input(std::string_view(frame.constData(), size_t(frame.size())));
        return console.output;
    }
    QByteArray flash() const
    {
        QFile file(folder.filePath("flash.bin"));
        // An empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

class TestRomLoader : public QObject
{
    Q_OBJECT
private slots:
    void syncIsAnsweredEightTimes()
    {
        TRig rig;
        // A single SYNC gets eight answers, and the flash starts fully erased.
        QCOMPARE(rig.send(SyncFrame()), RomProtocol::syncAnswer().repeated(8));
        QCOMPARE(rig.flash(), QByteArray(64 * 1024, char(0xFF)));
    }

    void registers()
    {
        RomOptions options;
        options.efuse = {0x11223344, 0xC0DB0000, 3, 4};
        TRig rig(options);
        // The efuse words come back little-endian: 0x3FF00054 reads the second word, 0xC0DB0000,
        // as 00 00 DB C0, and 0x3FF00050 reads the first.
        QCOMPARE(rig.send(ReadRegFrame(0x3FF00054)),
                 answer(0x0A, QByteArray::fromHex("0000DBC0"), ok));
        QCOMPARE(rig.send(ReadRegFrame(0x3FF00050)),
                 answer(0x0A, QByteArray::fromHex("44332211"), ok));
    }

    // Each case: a FLASH_BEGIN for 2048 bytes at 0x1000, then one FLASH_DATA frame.
    void flashData_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("status");
        const QByteArray block(1024, 'a');
        // Flips the low bit of byte 4 of the packet; every refused case must leave the sector
        // erased.
        QByteArray badChecksum = FlashDataPacket(block, 0);
        badChecksum[4] = char(badChecksum[4] ^ 1);
        QByteArray badLength = FlashDataPacket(block, 0);
        badLength[8] = 0x10; // the block-length field says 1040
        QTest::newRow("first block") << EncodeFrame(FlashDataPacket(block, 0)) << ok;
        // Block 1 sent first skips block 0 and is refused.
        QTest::newRow("sequence skipped")
            << EncodeFrame(FlashDataPacket(block, 1)) << QByteArray::fromHex("0105");
        QTest::newRow("bad checksum") << EncodeFrame(badChecksum) << QByteArray::fromHex("0107");
        QTest::newRow("bad block length") << EncodeFrame(badLength) << QByteArray::fromHex("0105");
    }
    void flashData()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, status);
        TRig rig;
        QCOMPARE(rig.send(EncodeFrame(FlashBeginPacket(2048, 0x1000))), answer(0x02, zero, ok));
        QCOMPARE(rig.send(frame), answer(0x03, zero, status));
        // Only an accepted block reaches the flash; a refused one leaves 1024 bytes of 0xFF at
        // 0x1000.
        const bool written = status == ok;
        QCOMPARE(rig.flash().mid(0x1000, 1024),
                 written ? QByteArray(1024, 'a') : QByteArray(1024, char(0xFF)));
    }

    void beginErasesWholeSectors()
    {
        TRig rig;
        QCOMPARE(rig.send(EncodeFrame(FlashBeginPacket(4, 0))), answer(0x02, zero, ok));
        QCOMPARE(rig.send(EncodeFrame(FlashDataPacket(QByteArray(4, 0), 0))),
                 answer(0x03, zero, ok));
        // Four written bytes, and the rest of the sector erased by the begin.
        QCOMPARE(rig.flash().left(8), QByteArray::fromHex("00000000FFFFFFFF"));
        // Beyond the flash's end: refused.
        QCOMPARE(rig.send(EncodeFrame(FlashBeginPacket(8192, 60 * 1024))),
                 answer(0x02, zero, QByteArray::fromHex("0105")));
        // Erasing the first sector again.
        QCOMPARE(rig.send(EncodeFrame(FlashBeginPacket(1, 0x10))), answer(0x02, zero, ok));
        // A one-byte begin at 0x10 erases the whole first sector, wiping the four zero bytes; the
        // begin before it, 8192 bytes at 60 KB, would have reached 68 KB, past the 64 KB end, and
        // was refused.
        QCOMPARE(rig.flash().left(8), QByteArray(8, char(0xFF)));
    }

    void otherCommandsAndFaults()
    {
        RomOptions options;
        options.silent[0x0A] = 2; // the second READ_REG
        options.fail[0x08] = 0;   // every SYNC
        TRig rig(options);
        QCOMPARE(rig.send(EncodeFrame(QByteArray::fromHex("00040000") + zero)),
                 answer(0x04, zero, ok)); // FLASH_END
        QCOMPARE(rig.send(EncodeFrame(QByteArray::fromHex("00090000") + zero)),
                 answer(0x09, zero, QByteArray::fromHex("0105")));
        // Three READ_REGs: answered, silent, answered again, so only the second one is dropped.
        QCOMPARE(rig.send(ReadRegFrame(0x3FF00050)).size(), 12);
        QVERIFY(rig.send(ReadRegFrame(0x3FF00050)).isEmpty());
        QCOMPARE(rig.send(ReadRegFrame(0x3FF00050)).size(), 12);
        // Every SYNC now fails, its value field still filled.
        QCOMPARE(rig.send(SyncFrame()),
                 answer(0x08, QByteArray::fromHex("07071220"), QByteArray::fromHex("0106")));
        // Noise outside frames and answers of the chip itself are ignored.
        QVERIFY(rig.send(QByteArray("\x55\x12") + RomProtocol::syncAnswer()).isEmpty());
    }

    // With --noise the answers come with random bytes between them, cut into pieces at random
    // bytes: some piece ends inside a frame, some holds the end of one answer and the start of
    // the next. The recogniser still finds every answer.
    void noiseSplitsAndJoinsAnswers()
    {
        RomOptions options;
        options.noise = true;
        TRig rig(options);
        TRomAnswerRecogniser recogniser;
        int syncs = 0;
        bool splitInsideAFrame = false;
        bool joined = false;
        for (int run = 0; run < 40; ++run) {
            rig.console.pieces.clear();
            const QByteArray output = rig.send(SyncFrame());
            // Eight answers per SYNC, two delimiters each.
            QVERIFY(output.count(char(0xC0)) == 16);
            for (const QByteArray &piece : rig.console.pieces) {
                for (const TRomAnswer &answer : recogniser.CommReceiveData(piece)) {
                    QCOMPARE(answer.command, RomProtocol::CommandSync);
                    ++syncs;
                }
                // An odd count of 0xC0 in one piece means a cut inside a frame; three or more mean
                // the piece holds the end of one answer and the start of another.
                splitInsideAFrame |= piece.count(char(0xC0)) % 2 == 1;
                joined |= piece.count(char(0xC0)) >= 3;
            }
        }
        // Fed piece by piece over all 40 runs, the recogniser finds all 320 answers.
        QCOMPARE(syncs, 40 * 8);
        QVERIFY(splitInsideAFrame);
        QVERIFY(joined);
    }
};

QTEST_GUILESS_MAIN(TestRomLoader)
#include "tst_romloader.moc"

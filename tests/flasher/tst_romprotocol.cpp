/*
 * Unit tests for the ROM loader protocol helpers, checked byte for byte against expected data
 * built with the local hex and u32 helpers. Request builders (sync, register read, flash begin,
 * flash data) are compared as raw packets or as framed bytes, and escaping is checked in both
 * directions. The answer recogniser gets every two-way split of each stream and then single bytes,
 * with a fresh recogniser for each run. Other tests cover the mode and size/speed codes, offset
 * text, sector rounding, MAC strings built from four registers, and the exact order of the DTR/RTS
 * steps and pauses that TRecordingLines records.
 */
#include "flasher/modemlines.h"
#include "flasher/romanswers.h"
#include "flasher/romprotocol.h"

#include <QtTest>

namespace
{

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Writes the value as four little-endian bytes, lowest first, so u32(0x10000) gives 00 00 01 00,
// matching how the packets store their words.
QByteArray u32(quint32 value)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// Records the line changes and pauses of a sequence as text.
class TRecordingLines final : public IModemLines
{
public:
    QStringList steps;
    // The bool goes into arg() as a number and prints as 0 or 1, which is the form lineSequences
    // expects.
    void setDTR(bool on) override { steps << QStringLiteral("DTR %1").arg(on); }
    void setRTS(bool on) override { steps << QStringLiteral("RTS %1").arg(on); }
    void setDTRAndRTS(bool dtr, bool rts) override
    {
        steps << QStringLiteral("DTR %1 RTS %2").arg(dtr).arg(rts);
    }
    // The lambdas capture this, so the recorder must outlive the sequence that uses them; the
    // first records each pause with its milliseconds and the second records each event-processing
    // call as "events".
    TLinePacing pacing()
    {
        return {[this](int ms) { steps << QStringLiteral("wait %1").arg(ms); },
                [this] { steps << QStringLiteral("events"); }};
    }
};

// A framed answer: byte 01, command 0x0A (read-reg), bytes 02 00, the value little-endian, then
// status 0 and error 0, the same layout the romanswers fuzzer rebuilds.
QByteArray readRegAnswer(quint32 value)
{
    return EncodeFrame(hex("010A0200") + u32(value) + hex("0000"));
}

} // namespace

class TestRomProtocol : public QObject
{
    Q_OBJECT
private slots:
    void fixedFrames()
    {
        const QByteArray sync = SyncFrame();
        // 46 = 13 header bytes counting the opening C0, plus 32 bytes of 0x55, plus the closing
        // C0.
        QCOMPARE(sync.size(), 46);
        QCOMPARE(sync, hex("C0000824007801"
                           "3A0007071220") +
                           QByteArray(32, char(0x55)) + hex("C0"));
        // The address goes in little-endian, so 0x3FF0005C appears as 5C 00 F0 3F between a fixed
        // 8-byte header and the delimiters, 14 bytes in all.
        QCOMPARE(ReadRegFrame(0x3FF0005C), hex("C0000A040007071220"
                                               "5C00F03F"
                                               "C0"));
        // Escaping a C0 or DB byte would lengthen the frame, so a size of 14 for each MAC register
        // address shows that none of them needs escaping.
        for (const quint32 address : RomProtocol::MacRegisterAddresses)
            QCOMPARE(ReadRegFrame(address).size(), 14);
    }

    void flashBegin_data()
    {
        QTest::addColumn<quint32>("imageSize");
        QTest::addColumn<quint32>("offset");
        QTest::addColumn<QByteArray>("payload");
        // The first word is the size rounded up to a multiple of four (1025 to 1028); the second
        // is ceil(1025/1024) = 2 blocks, followed by the block size 1024 and the offset.
        QTest::newRow("1025 bytes at 0x10000")
            << 1025u << 0x10000u << u32(1028) + u32(2) + u32(1024) + u32(0x10000);
        QTest::newRow("empty at 0x10000")
            << 0u << 0x10000u << u32(0) + u32(0) + u32(1024) + u32(0x10000);
        QTest::newRow("exact 2048 at 0") << 2048u << 0u << u32(2048) + u32(2) + u32(1024) + u32(0);
        // Only the low 16 bits of the block count are set.
        QTest::newRow("64 MB block count")
            << 0x4000000u << 0u << u32(0x4000000) + u32(0) + u32(1024) + u32(0);
    }
    void flashBegin()
    {
        QFETCH(quint32, imageSize);
        QFETCH(quint32, offset);
        QFETCH(QByteArray, payload);
        // After command byte 02, bytes 2 and 3 hold the payload length little-endian: 10 00 is 16,
        // the four words of the payload.
        QCOMPARE(FlashBeginPacket(imageSize, offset), hex("00021000"
                                                          "78013A00") +
                                                          payload);
    }

    void flashData_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<quint32>("sequence");
        QTest::addColumn<QByteArray>("sentBlock");
        QTest::newRow("full block, sequence 0")
            << QByteArray(1024, char(0x11)) << 0u << QByteArray(1024, char(0x11));
        // A block shorter than four bytes is padded with FF up to four; the full 1024-byte row
        // shows that a multiple of four is sent unchanged.
        QTest::newRow("one byte, filled to four") << hex("AB") << 1u << hex("ABFFFFFF");
        // C0 and DB pass through the packet unchanged, because escaping happens only in
        // EncodeFrame.
        QTest::newRow("frame bytes inside") << hex("C0DB0102") << 7u << hex("C0DB0102");
    }
    void flashData()
    {
        QFETCH(QByteArray, block);
        QFETCH(quint32, sequence);
        QFETCH(QByteArray, sentBlock);
        const QByteArray packet = FlashDataPacket(block, sequence);
        const quint32 length = quint32(sentBlock.size());
        QByteArray expected = hex("0003");
        // The 16 counts the length, sequence and two zero words before the block, so a 1024-byte
        // block gives 1040 = 0x0410, stored as 10 04.
        expected += char((length + 16) & 0xFF);
        expected += char((length + 16) >> 8);
        // The checksum byte covers the padded block that is sent, not the caller's block.
        expected += char(FlashBlockChecksum(sentBlock));
        expected += hex("000000");
        expected += u32(length) + u32(sequence) + u32(0) + u32(0) + sentBlock;
        QCOMPARE(packet, expected);
    }

    void payloadLengthsOfA1025ByteImage()
    {
        const QByteArray first = FlashDataPacket(QByteArray(1024, 'x'), 0);
        const QByteArray second = FlashDataPacket(QByteArray(1, 'y'), 1);
        QCOMPARE(first.mid(2, 2), hex("1004"));  // 1040
        // The padded 4 bytes plus 16 give 20 = 0x14.
        QCOMPARE(second.mid(2, 2), hex("1400")); // 20
        // The length word holds the padded length, 4, not the 1 byte given.
        QCOMPARE(second.mid(8, 4), u32(4));
        QCOMPARE(second.right(4), QByteArray("y\xFF\xFF\xFF", 4));
    }

    void escaping_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("plain") << hex("010203") << hex("C0010203C0");
        // Inside the frame C0 becomes DB DC and DB becomes DB DD; any other byte is copied, and C0
        // marks both ends.
        QTest::newRow("C0 and DB") << hex("C0DB00") << hex("C0DBDCDBDD00C0");
        QTest::newRow("empty") << QByteArray() << hex("C0C0");
    }
    void escaping()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, frame);
        QCOMPARE(EncodeFrame(packet), frame);
        // DecodeSlipEscapes takes only the interior, so both delimiters are cut off before the
        // round trip.
        QCOMPARE(DecodeSlipEscapes(frame.mid(1, frame.size() - 2)), packet);
    }

    void checksumOverTheUnescapedBlock()
    {
        const QByteArray block = hex("C0DB0000");
        // Zero bytes leave an XOR unchanged, so the checksum is just 0xEF XOR each nonzero byte:
        // EF ^ C0 ^ DB = F4.
        QCOMPARE(FlashBlockChecksum(block), quint8(0xEF ^ 0xC0 ^ 0xDB));
        const QByteArray frame = EncodeFrame(FlashDataPacket(block, 0));
        // The block is escaped in the frame and sits last in the packet, so the escaped bytes run
        // straight into the closing C0.
        QVERIFY(frame.contains(hex("DBDCDBDD0000C0")));
        // Frame byte 0 is the opening C0 and bytes 1 to 4 are 00 03 14 00, none of which need
        // escaping, so the checksum lands at index 5.
        QCOMPARE(quint8(frame[5]), quint8(0xEF ^ 0xC0 ^ 0xDB));
    }

    void spiModeCodes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::newRow("QIO") << "QIO" << 0;
        QTest::newRow("QOUT") << "QOUT" << 1;
        QTest::newRow("DIO") << "DIO" << 2;
        QTest::newRow("DOUT") << "DOUT" << 0x15;
        // Matching is case-sensitive: "dio" does not match DIO and gets 0, the same code as QIO.
        QTest::newRow("other") << "dio" << 0;
    }
    void spiModeCodes()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        QCOMPARE(int(SpiModeCode(mode)), code);
    }

    // The rows show the size in the high nibble and the speed in the low nibble: 1MByte gives 2
    // and 80MHz gives F, so 0x2F; 8MByte and 16MByte rows expect 0x00.
    void sizeSpeedCodes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("code");
        QTest::newRow("defaults") << "4MByte"
                                  << "40MHz" << 0x40;
        QTest::newRow("512k 26.7") << "512kByte"
                                   << "26.7MHz" << 0x01;
        QTest::newRow("256k 20") << "256kByte"
                                 << "20MHz" << 0x12;
        QTest::newRow("1M 80") << "1MByte"
                               << "80MHz" << 0x2F;
        QTest::newRow("2M") << "2MByte"
                            << "40MHz" << 0x30;
        QTest::newRow("2M-C1") << "2MByte-C1"
                               << "40MHz" << 0x50;
        QTest::newRow("4M-C1") << "4MByte-C1"
                               << "80MHz" << 0x6F;
        QTest::newRow("8M has no code") << "8MByte"
                                        << "40MHz" << 0x00;
        QTest::newRow("16M, unknown speed") << "16MByte"
                                            << "fast" << 0x00;
    }
    void sizeSpeedCodes()
    {
        QFETCH(QString, size);
        QFETCH(QString, speed);
        QFETCH(int, code);
        QCOMPARE(int(FlashSizeSpeedCode(size, speed)), code);
    }

    // Numbers as C writes them: hexadecimal after 0x, else decimal; anything else is none.
    void offsets_data()
    {
        QTest::addColumn<QString>("text");
        // A qint64 column cannot hold an empty optional, so -1 stands for "no offset", and every
        // accepted value fits in 32 bits.
        QTest::addColumn<qint64>("offset"); // -1: none
        QTest::newRow("decimal") << "4096" << qint64(4096);
        QTest::newRow("0x") << "0x1FC000" << qint64(0x1FC000);
        QTest::newRow("upper 0X, lower digits") << "0Xfe000" << qint64(0xFE000);
        QTest::newRow("zero") << "0x00000" << qint64(0);
        QTest::newRow("decimal zero") << "0" << qint64(0);
        QTest::newRow("largest") << "0xFFFFFFFF" << qint64(0xFFFFFFFF);
        // One past 0xFFFFFFFF is rejected rather than cut down to 32 bits.
        QTest::newRow("beyond 32 bits") << "0x100000000" << qint64(-1);
        QTest::newRow("a second 0x") << "0x10x00" << qint64(-1);
        QTest::newRow("hexadecimal digits without 0x") << "1F000" << qint64(-1);
        QTest::newRow("trailing H") << "10000H" << qint64(-1);
        QTest::newRow("not hexadecimal") << "0xG1" << qint64(-1);
        QTest::newRow("only 0x") << "0x" << qint64(-1);
        QTest::newRow("blank inside") << "0x10 00" << qint64(-1);
        QTest::newRow("leading blank") << " 4096" << qint64(-1);
        QTest::newRow("sign") << "+4096" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void offsets()
    {
        QFETCH(QString, text);
        QFETCH(qint64, offset);
        const std::optional<quint32> value = OffsetFromText(text);
        QCOMPARE(value.has_value(), offset >= 0);
        if (value)
            QCOMPARE(qint64(*value), offset);
    }

    void nearestSectorOffsets_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("nearest");
        QTest::newRow("aligned") << qint64(0x3000) << qint64(0x3000);
        QTest::newRow("just above") << qint64(0x1001) << qint64(0x1000);
        // Exactly half a sector, 0x800, goes up to 0x1000.
        QTest::newRow("the middle") << qint64(0x800) << qint64(0x1000);
        QTest::newRow("just below") << qint64(0xFFF) << qint64(0x1000);
        // The next multiple up, 0x100000000, does not fit in 32 bits; the row expects 0xFFFFF000.
        QTest::newRow("at the top") << qint64(0xFFFFFFFF) << qint64(0xFFFFF000);
    }
    void nearestSectorOffsets()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, nearest);
        QCOMPARE(qint64(NearestSectorOffset(quint32(offset))), nearest);
    }

    // A stream of answers gives the same answers however the line cuts it: at every single
    // split point, and byte by byte.
    void answersInAnyChunking_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<TRomAnswer>>("expected");
        // A sync answer carries 0x20120707 with status and error 0, and eight of them in a row
        // must give eight answers.
        const QByteArray sync = RomProtocol::syncAnswer();
        const TRomAnswer syncOk{RomProtocol::CommandSync, 0x20120707, 0, 0};
        // Command 03 with status 1 and error 5: a failed answer is still reported as an answer, in
        // order, before the one that follows.
        const QByteArray dataFailure = EncodeFrame(hex("01030200000000000105"));
        const QByteArray begin = EncodeFrame(hex("01020200000000000000"));
        QTest::newRow("sync then register")
            << sync + readRegAnswer(0x12345678)
            << QList<TRomAnswer>{syncOk, {RomProtocol::CommandReadReg, 0x12345678, 0, 0}};
        QTest::newRow("failure then success")
            << dataFailure + begin
            << QList<TRomAnswer>{{RomProtocol::CommandFlashData, 0, 1, 5},
                                 {RomProtocol::CommandFlashBegin, 0, 0, 0}};
        QTest::newRow("escaped value between noise")
            << hex("5A17") + readRegAnswer(0xC0DBC0DB) + hex("7E")
            << QList<TRomAnswer>{{RomProtocol::CommandReadReg, 0xC0DBC0DB, 0, 0}};
        QTest::newRow("eight syncs") << sync.repeated(8) << QList<TRomAnswer>(8, syncOk);
        QTest::newRow("one delimiter between two answers")
            << sync.chopped(1) + readRegAnswer(7)
            << QList<TRomAnswer>{syncOk, {RomProtocol::CommandReadReg, 7, 0, 0}};
        QTest::newRow("requests and cut answers are none")
            << SyncFrame() + hex("C0010A0200C0") + hex("C001080200070712200000FFC0") + begin
            << QList<TRomAnswer>{{RomProtocol::CommandFlashBegin, 0, 0, 0}};
        QTest::newRow("an overlong frame hides nothing after it")
            << hex("C0") + QByteArray(300, 'x') + sync << QList<TRomAnswer>{syncOk};
    }
    void answersInAnyChunking()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<TRomAnswer>, expected);
        const auto answersOf = [](const QList<QByteArray> &chunks) {
            // A new recogniser for each run keeps splits from sharing state, while state carries
            // over between chunks within a run.
            TRomAnswerRecogniser recogniser;
            QList<TRomAnswer> found;
            for (const QByteArray &chunk : chunks)
                found += recogniser.CommReceiveData(chunk);
            return found;
        };
        // Split runs from 0 up to the full size, so an empty first or last chunk is tried too.
        for (qsizetype split = 0; split <= stream.size(); ++split) {
            const QList<TRomAnswer> found = answersOf({stream.left(split), stream.mid(split)});
            if (found != expected)
                QFAIL(qPrintable(QStringLiteral("split after %1 bytes").arg(split)));
        }
        QList<QByteArray> bytes;
        for (const char byte : stream)
            bytes.append(QByteArray(1, byte));
        QVERIFY(answersOf(bytes) == expected);
    }

    void answerFrames_data()
    {
        // ParseAnswerFrame undoes the escaping itself, as the row with C0 and DB in the value
        // shows.
        QTest::addColumn<QByteArray>("frame"); // between the delimiters, escaped
        QTest::addColumn<bool>("isAnswer");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << readRegAnswer(0x12345678).mid(1).chopped(1) << true
                               << qint64(0x12345678);
        QTest::newRow("escaped C0 and DB")
            << readRegAnswer(0xC0DBC0DB).mid(1).chopped(1) << true << qint64(0xC0DBC0DB);
        // Eight bytes: the value is there but status and error are missing.
        QTest::newRow("cut short") << hex("010A020078563412") << false << qint64(0);
        QTest::newRow("longer than its length")
            << hex("010A0200785634120000FF") << false << qint64(0);
        // Starts with 00, the direction byte of a request, so it is not an answer.
        QTest::newRow("a request") << hex("000A0400070712205000F03F") << false << qint64(0);
        QTest::newRow("empty") << QByteArray() << false << qint64(0);
    }
    void answerFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, isAnswer);
        QFETCH(qint64, value);
        const std::optional<TRomAnswer> answer = ParseAnswerFrame(frame);
        QCOMPARE(answer.has_value(), isAnswer);
        if (answer)
            QCOMPARE(qint64(answer->value), value);
    }

    void macAddresses_data()
    {
        QTest::addColumn<QList<quint32>>("registers");
        QTest::addColumn<QString>("sta");
        QTest::addColumn<QString>("ap");
        QTest::newRow("MACFlag 0")
            << QList<quint32>{0xEF000000, 0x0000ABCD, 0, 0} << "18-FE-34-AB-CD-EF"
            << "1A-FE-34-AB-CD-EF";
        QTest::newRow("MACFlag set")
            << QList<quint32>{0x01000000, 0x00050102, 0, 0} << "AC-D0-74-01-02-01"
            << "AE-D0-74-01-02-01";
        QTest::newRow("BitFlag 1: prefix from the last register")
            << QList<quint32>{0x33000000, 0x00051122, 0x00001000, 0x00FFEEDD} << "FF-EE-DD-11-22-33"
            << "101-EE-DD-11-22-33";
    }
    void macAddresses()
    {
        QFETCH(QList<quint32>, registers);
        QFETCH(QString, sta);
        QFETCH(QString, ap);
        TMacRegisters macs;
        // Registers are stored in address order, and the strings are complete only after all four.
        for (int i = 0; i < 4; ++i)
            macs.store(RomProtocol::MacRegisterAddresses[i], registers[i]);
        QCOMPARE(macs.STAMACStr, sta);
        QCOMPARE(macs.APMACStr, ap);
        // The first register starts afresh.
        macs.store(RomProtocol::MacRegisterAddresses[0], registers[0]);
        QVERIFY(macs.STAMACStr.isEmpty() && macs.APMACStr.isEmpty());
        // 0x3FF00060 is outside MacRegisterAddresses, so store() ignores it and MACReg0 keeps the
        // value stored before.
        macs.store(0x3FF00060, 1); // not a MAC register: nothing changes
        QCOMPARE(macs.MACReg0, registers[0]);
    }

    void lineSequences()
    {
        TRecordingLines opening;
        RunOpeningSequence(opening, opening.pacing());
        // The whole list is compared, so both the order of the line changes and the pause lengths
        // are fixed.
        QCOMPARE(opening.steps, QStringList({"RTS 0", "DTR 0", "wait 100", "RTS 1", "DTR 1",
                                             "wait 100", "events"}));
        TRecordingLines pulse;
        RunResetPulse(pulse, pulse.pacing());
        QCOMPARE(pulse.steps,
                 QStringList({"DTR 1", "RTS 1", "events", "wait 10", "DTR 0", "events", "wait 10",
                              "DTR 1 RTS 0", "events", "wait 50", "events"}));
    }
};

// Runs without a GUI application; since the Q_OBJECT class is declared in this .cpp, the moc
// output is included at the end.
QTEST_GUILESS_MAIN(TestRomProtocol)
#include "tst_romprotocol.moc"

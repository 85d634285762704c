/*
 * Checks fileDigest, which turns local bytes into the digest text that is compared with a board's,
 * and digestFromAnswer, which takes that text out of a board's printed answer or yields an empty
 * string. The size-and-CRC form is the byte count, a space and eight lowercase hex digits; the
 * SHA-256 form is 64 lowercase hex digits.
 */
#include "dialects/boarddigest.h"

#include <QtTest>

class TestBoardDigest : public QObject
{
    Q_OBJECT
private slots:
    void localDigests_data();
    void localDigests();
    void boardAnswers_data();
    void boardAnswers();
};

// The forms the board's answers are compared in, with the CRC's and SHA-256's check values.
void TestBoardDigest::localDigests_data()
{
    QTest::addColumn<TDigestKind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("digest");
    // The size 9 in front is the byte count of the check string.
    QTest::newRow("crc of the check string")
        << TDigestKind::SizeCrc32 << QByteArray("123456789") << "9 cbf43926";
    // With no bytes the size is 0, and the CRC is still written as eight digits.
    QTest::newRow("crc of nothing") << TDigestKind::SizeCrc32 << QByteArray() << "0 00000000";
    // A single zero byte: size 1 and a full eight-digit CRC.
    QTest::newRow("crc with leading zeros")
        << TDigestKind::SizeCrc32 << QByteArray("\x00", 1) << "1 d202ef8d";
    QTest::newRow("sha-256 of abc")
        << TDigestKind::Sha256 << QByteArray("abc")
        << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
}

void TestBoardDigest::localDigests()
{
    QFETCH(TDigestKind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, digest);
    QCOMPARE(fileDigest(kind, bytes), digest);
}

// An answer's last line holds the digest; the NodeMCU CRC comes as two 16-bit halves.
// Anything else (an error, a half out of range, a short hash) gives no digest.
void TestBoardDigest::boardAnswers_data()
{
    QTest::addColumn<TDigestKind>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("digest");
    const QString sha =
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The trailing line break is dropped from the answer.
    QTest::newRow("sha-256") << TDigestKind::Sha256 << sha + "\r\n" << sha;
    // Capital hex digits come out lowercase, and the earlier printed line is ignored.
    QTest::newRow("sha-256 in capitals, after other lines")
        << TDigestKind::Sha256 << "a print\r\n" + sha.toUpper() << sha;
    // 63 digits are one short of a SHA-256, so there is no digest.
    QTest::newRow("sha-256 too short") << TDigestKind::Sha256 << sha.left(63) << QString();
    // The halves come high first: 52212 is 0xCBF4 and 14630 is 0x3926, which gives cbf43926 for 9
    // bytes.
    QTest::newRow("halves") << TDigestKind::SizeCrc32 << "9 52212 14630\r\n"
                            << "9 cbf43926";
    // Each half is padded to four hex digits, so 0 and 1 make 00000001.
    QTest::newRow("small halves keep their zeros") << TDigestKind::SizeCrc32 << "1 0 1"
                                                   << "1 00000001";
    // 65536 needs 17 bits, so the answer is refused.
    QTest::newRow("a half out of range") << TDigestKind::SizeCrc32 << "9 65536 0" << QString();
    // A negative size is refused even though both halves are in range.
    QTest::newRow("a negative size") << TDigestKind::SizeCrc32 << "-1 0 0" << QString();
    QTest::newRow("no such file") << TDigestKind::SizeCrc32 << "no such file" << QString();
    QTest::newRow("a Lua error") << TDigestKind::SizeCrc32
                                 << "stdin:1: attempt to index a nil value" << QString();
}

void TestBoardDigest::boardAnswers()
{
    QFETCH(TDigestKind, kind);
    QFETCH(QString, answer);
    QFETCH(QString, digest);
    QCOMPARE(digestFromAnswer(kind, answer), digest);
}

QTEST_GUILESS_MAIN(TestBoardDigest)
#include "tst_boarddigest.moc"

/*
 * Qt Test cases check that decodeTextFile picks the encoding from a leading byte-order mark and
 * otherwise falls back to the given code page. They also check that encodeTextFile writes text in
 * that code page, unless a character is missing from it; then the whole file is written as marked
 * UTF-8. decode() runs every row twice, once in the default mode and once with Utf8IfWellFormed,
 * where unmarked well-formed UTF-8 is read as UTF-8. roundTrip() encodes and then decodes with
 * code page 1252, and both directions must match the row.
 */
#include "common/textfilecodec.h"

#include <QtTest>

class TestTextFileCodec : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
};

void TestTextFileCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textWhenUtf8Detected"); // empty: the same as text
    // With a mark, the mark decides and the code page column is ignored; the mark itself is not
    // part of the text.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFprint(\"\xC3\xA4\")") << 1252
                                << QStringLiteral("print(\"\u00E4\")") << QString();
    QTest::newRow("UTF-16 little-endian mark") << QByteArray("\xFF\xFEx\0=\0\x3F\x04", 8) << 1252
                                               << QStringLiteral("x=\u043F") << QString();
    QTest::newRow("UTF-16 big-endian mark") << QByteArray("\xFE\xFF\0x\0=\x04\x3F", 8) << 1252
                                            << QStringLiteral("x=\u043F") << QString();
    // Without a mark, every byte is read through the code page given in the row.
    QTest::newRow("no mark: the 8-bit code page")
        << QByteArray("print(\"\xE4\x80\")") << 1252 << QStringLiteral("print(\"\u00E4\u20AC\")")
        << QString();
    QTest::newRow("no mark, another code page") << QByteArray("print(\"\xEF\")") << 1251
                                                << QStringLiteral("print(\"\u043F\")") << QString();
    // Without a mark well-formed UTF-8 is read in the code page, unless UTF-8 is looked for.
    QTest::newRow("no mark, UTF-8 bytes")
        << QByteArray("\xC3\xA4") << 1252 << QStringLiteral("\u00C3\u00A4")
        << QStringLiteral("\u00E4");
    // Empty bytes give an empty string in both modes.
    QTest::newRow("empty") << QByteArray() << 1252 << QString() << QString();
}

void TestTextFileCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QString, textWhenUtf8Detected);
    // The two-argument call is the default mode, which reads unmarked bytes in the code page.
    QCOMPARE(decodeTextFile(bytes, codePage), text);
    // Files people hand to the program: well-formed UTF-8 is taken as UTF-8.
    QCOMPARE(decodeTextFile(bytes, codePage, TUnmarkedText::Utf8IfWellFormed),
             textWhenUtf8Detected.isEmpty() ? text : textWhenUtf8Detected);
}

void TestTextFileCodec::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Plain text gets no mark and no other change.
    QTest::newRow("plain text stays plain")
        << QStringLiteral("print(1)\nprint(2)\n") << QByteArray("print(1)\nprint(2)\n");
    QTest::newRow("what the code page holds is written in it")
        << QStringLiteral("print(\"\u00E4\")") << QByteArray("print(\"\xE4\")");
    // One character the code page lacks makes the whole file UTF-8 with a mark, not just that
    // character.
    QTest::newRow("what it lacks makes the file UTF-8")
        << QStringLiteral("print(\"\u043F\")") << QByteArray("\xEF\xBB\xBFprint(\"\xD0\xBF\")");
}

void TestTextFileCodec::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeTextFile(text, 1252), bytes);
    // Decoding the written bytes must give back the text, and in the last row the written mark
    // steers the decoder.
    QCOMPARE(decodeTextFile(bytes, 1252), text);
}

QTEST_GUILESS_MAIN(TestTextFileCodec)
#include "tst_textfilecodec.moc"

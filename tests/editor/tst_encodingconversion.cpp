/*
 * Tests the functions behind the conversion without any editor or file. It checks that
 * codePageList gives each page in ascending order with its description. It checks how
 * convertEncodingText maps a document's text between two encodings, given a chosen page (0 for the
 * ANSI page) and the ANSI page, to Converted, Unchanged or Refused. It also checks that
 * codePageConvertsText agrees in advance on which pages are refused, and that a refused call
 * leaves the output string alone.
 */
#include "common/ansicodepage.h"
#include "editor/codepagelist.h"
#include "editor/encodingconversion.h"

#include <QtTest>

// The code page list and what a change of encoding does to a document's text.
class TestEncodingConversion : public QObject
{
    Q_OBJECT
private slots:
    void codePageList();
    void descriptions_data();
    void descriptions();
    void conversion_data();
    void conversion();
    void pagesThatCannotConvert_data();
    void pagesThatCannotConvert();
    void bytesThatDoNotReadBackRefuse_data();
    void bytesThatDoNotReadBackRefuse();
};

void TestEncodingConversion::codePageList()
{
    // The exact numbers in list order, so any page added, dropped or reordered fails the
    // comparison.
    const QList<int> expected = {
        37,    437,   500,   708,   709,   710,   720,   737,   775,   850,   852,   855,   857,
        858,   860,   861,   862,   863,   864,   865,   866,   869,   870,   874,   875,   932,
        936,   949,   950,   1026,  1047,  1140,  1141,  1142,  1143,  1144,  1145,  1146,  1147,
        1148,  1149,  1200,  1201,  1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,
        1361,  10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10010, 10017, 10021,
        10029, 10079, 10081, 10082, 12000, 12001, 20000, 20001, 20002, 20003, 20004, 20005, 20105,
        20106, 20107, 20108, 20127, 20261, 20269, 20273, 20277, 20278, 20280, 20284, 20285, 20290,
        20297, 20420, 20423, 20424, 20833, 20838, 20866, 20871, 20880, 20905, 20924, 20932, 20936,
        20949, 21025, 21027, 21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599,
        28603, 28605, 29001, 38598, 50220, 50221, 50222, 50225, 50227, 50229, 50930, 50931, 50933,
        50935, 50936, 50937, 50939, 51932, 51936, 51949, 51950, 52936, 54936, 57002, 57003, 57004,
        57005, 57006, 57007, 57008, 57009, 57010, 57011, 65000, 65001};
    QList<int> numbers;
    // The scope prefix is needed because the slot named codePageList hides the free function of
    // the same name.
    for (const TCodePageEntry &entry : ::codePageList()) {
        numbers.append(entry.number);
        // The failure message names the page whose description is empty.
        QVERIFY2(!entry.description.isEmpty(), qPrintable(QString::number(entry.number)));
    }
    QCOMPARE(numbers, expected);
}

void TestEncodingConversion::descriptions_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("37") << 37 << "IBM EBCDIC US-Canada";
    QTest::newRow("437") << 437 << "OEM United States";
    QTest::newRow("866") << 866 << "OEM Russian; Cyrillic (DOS)";
    QTest::newRow("1200") << 1200
                          << "Unicode UTF-16, little endian byte order (BMP of ISO 10646); "
                             "available only to managed applications";
    QTest::newRow("1251") << 1251 << "ANSI Cyrillic; Cyrillic (Windows)";
    QTest::newRow("1252") << 1252 << "ANSI Latin 1; Western European (Windows)";
    QTest::newRow("20866") << 20866 << "Russian (KOI8-R); Cyrillic (KOI8-R)";
    QTest::newRow("21027") << 21027 << "(deprecated)";
    QTest::newRow("28591") << 28591 << "ISO 8859-1 Latin 1; Western European (ISO)";
    // The character between the two parts must be U+00A0 itself, not a plain space.
    QTest::newRow("54936 with its no-break space")
        << 54936
        << QString::fromUtf8("Windows XP and later:\u00A0GB18030 Simplified Chinese (4 byte); "
                             "Chinese Simplified (GB18030)");
    QTest::newRow("65000") << 65000 << "Unicode (UTF-7)";
    QTest::newRow("65001") << 65001 << "Unicode (UTF-8)";
}

void TestEncodingConversion::descriptions()
{
    QFETCH(int, number);
    QFETCH(QString, description);
    // A linear search. The loop returns after comparing the first match, and QFAIL fires only when
    // the number is absent.
    for (const TCodePageEntry &entry : ::codePageList()) {
        if (entry.number == number) {
            QCOMPARE(entry.description, description);
            return;
        }
    }
    QFAIL("not listed");
}

// The ANSI code page is 1252 throughout.
void TestEncodingConversion::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    // Enum values are stored as int in the table and cast back in conversion.
    const int converted = int(TConversionResult::Converted);
    const int unchanged = int(TConversionResult::Unchanged);
    const QString cyrillic = QString::fromUtf8("Добрый день");

    // The texts are the document's characters; the expected column is the text the editor should
    // hold after conversion.
    QTest::newRow("7-bit ANSI to UTF-8 with the ANSI page keeps the text")
        << "print(1)\r\n"
        << int(seAnsi) << int(seUTF8) << 0 << converted << "print(1)\r\n";
    QTest::newRow("ANSI to UTF-8 with 1252 named keeps Latin 1 text")
        << QString::fromUtf8("Grüße\r\n") << int(seAnsi) << int(seUTF8) << 1252 << converted
        << QString::fromUtf8("Grüße\r\n");
    // The bytes of 866 taken as 1252 look like this; read as 866 they are Cyrillic again.
    QTest::newRow("866 bytes read as ANSI, converted with 866")
        << TAnsiCodePage(1252).decode(TAnsiCodePage(866).encode(cyrillic)) << int(seAnsi)
        << int(seUTF8) << 866 << converted << cyrillic;
    QTest::newRow("LF breaks become CR LF")
        << "a\nb\n"
        << int(seAnsi) << int(seUTF8) << 0 << converted << "a\r\nb\r\n";
    // From UTF-8 to ANSI as well, both a lone CR and U+2028 become CR LF, so break rewriting does
    // not depend on the direction.
    QTest::newRow("CR and U+2028 breaks too") << QString::fromUtf8("a\rb\u2028c") << int(seUTF8)
                                              << int(seAnsi) << 0 << converted << "a\r\nb\r\nc";
    // Writing the result in 1252 gives the bytes of 1251: "мир" is EC E8 F0 there.
    QTest::newRow("UTF-8 to ANSI with 1251 prepares the bytes of 1251")
        << QString::fromUtf8("мир") << int(seUTF8) << int(seAnsi) << 1251 << converted
        << QString::fromLatin1("\xEC\xE8\xF0");
    // Full-width letters have their look-alikes; the rest becomes "?".
    QTest::newRow("UTF-8 to ANSI with the ANSI page: best fit or ?")
        << QString::fromUtf8("x Ａ y, ä, 中") << int(seUTF8) << int(seAnsi) << 0 << converted
        << QString::fromUtf8("x A y, ä, ?");
    // 437 holds "≤" at F3, which is "ó" in 1252.
    QTest::newRow("UTF-16 LE to ANSI with 437")
        << QString::fromUtf8("Ａ≤中") << int(seUTF16LE) << int(seAnsi) << 437 << converted
        << QString::fromUtf8("Aó?");
    // Between two Unicode encodings the text is left as it is and the page is not consulted: 1200,
    // refused elsewhere, still gives Unchanged here.
    QTest::newRow("UTF-16 LE to UTF-8 leaves the text")
        << QString::fromUtf8("мир\n") << int(seUTF16LE) << int(seUTF8) << 1200 << unchanged
        << QString();
    // A conversion to the same encoding gives Unchanged, whatever page is named.
    QTest::newRow("ANSI to ANSI leaves the text")
        << "a\n"
        << int(seAnsi) << int(seAnsi) << 866 << unchanged << QString();
    QTest::newRow("UTF-8 to UTF-16 BE leaves the text")
        << "a\n"
        << int(seUTF8) << int(seUTF16BE) << 866 << unchanged << QString();
}

void TestEncodingConversion::conversion()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, codePage);
    QFETCH(int, result);
    QFETCH(QString, expected);
    QString converted;
    // The ANSI page is fixed at 1252 for every row here.
    QCOMPARE(int(convertEncodingText(text, TSynEncoding(from), TSynEncoding(to), codePage, 1252,
                                     converted)),
             result);
    QCOMPARE(converted, expected);
}

// The pages whose characters are not bytes, and pages ICU does not have, refuse: the text
// would not survive.
void TestEncodingConversion::pagesThatCannotConvert_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("converts");
    for (const int page : {1200, 1201, 12000, 12001, 709})
        QTest::addRow("%d refuses", page) << page << false;
    for (const int page : {0, 437, 866, 1251, 20866, 28595, 65001})
        QTest::addRow("%d converts", page) << page << true;
}

void TestEncodingConversion::pagesThatCannotConvert()
{
    QFETCH(int, codePage);
    QFETCH(bool, converts);
    // Both functions must give the same verdict for each page.
    QCOMPARE(codePageConvertsText(codePage, 1252), converts);
    // A sentinel value that shows a refused conversion does not write to the output.
    QString converted = QStringLiteral("untouched");
    const TConversionResult result =
        convertEncodingText(QStringLiteral("a"), seAnsi, seUTF8, codePage, 1252, converted);
    QCOMPARE(result, converts ? TConversionResult::Converted : TConversionResult::Refused);
    if (!converts)
        QCOMPARE(converted, QStringLiteral("untouched"));
}

// A conversion whose bytes the reading page cannot hold would lose text on the next save.
// Under UTF-8's page an ANSI document holds any bytes; the page the text is read with may not.
void TestEncodingConversion::bytesThatDoNotReadBackRefuse_data()
{
    QTest::addColumn<int>("ansiCodePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("converts");
    const QString cyrillic = QString::fromUtf8("мир");
    // An ANSI file keeps every byte, also under UTF-8's page: the bytes of 1251 are kept.
    QTest::newRow("1251 bytes read as a UTF-8 ANSI page")
        << 65001 << cyrillic << int(seUTF8) << int(seAnsi) << 1251 << true;
    // Under a 1252 ANSI page, Latin 1 text converted with 65001 is refused, because the bytes it
    // would produce do not read back as the same text.
    QTest::newRow("Latin 1 bytes read as UTF-8")
        << 1252 << QString::fromUtf8("Grüße") << int(seAnsi) << int(seUTF8) << 65001 << false;
    // Under UTF-8's ANSI page, ANSI text converted with 866 is accepted.
    QTest::newRow("UTF-8 bytes read as 866 come back")
        << 65001 << cyrillic << int(seAnsi) << int(seUTF8) << 866 << true;
    // Page 0 takes the ANSI page, here 65001, and the conversion is accepted.
    QTest::newRow("UTF-8 to a UTF-8 ANSI page")
        << 65001 << cyrillic << int(seUTF8) << int(seAnsi) << 0 << true;
}

void TestEncodingConversion::bytesThatDoNotReadBackRefuse()
{
    QFETCH(int, ansiCodePage);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, codePage);
    QFETCH(bool, converts);
    QString converted;
    const TConversionResult result = convertEncodingText(text, TSynEncoding(from), TSynEncoding(to),
                                                         codePage, ansiCodePage, converted);
    QCOMPARE(result, converts ? TConversionResult::Converted : TConversionResult::Refused);
    // The output is empty exactly when the call is refused, so each accepted row must also give
    // non-empty text.
    QCOMPARE(converted.isEmpty(), !converts);
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestEncodingConversion)
#include "tst_encodingconversion.moc"

/*
 * Qt Test cases for the text-file layer: detecting an encoding, decoding bytes into a
 * TTextFileContent with its line-break style, and writing that content back through readTextFile,
 * writeTextFile, decodeTextFileContent, textFileBytes, decodeText and encodeText. Most cases are
 * data-driven: each *_data slot fills a table of rows, and the slot of the same name fetches one
 * row at a time. init gives the tests a fresh QTemporaryDir, so writeFixture can reuse the name
 * fixture.txt without seeing a file left by an earlier test. fileBytes reads a written file back
 * so it can be compared byte for byte. Round-trip cases read a fixture and write it again, and
 * expect the same bytes unless a loss warning was shown.
 */
#include "editor/textdocumentfile.h"
#include "support/scriptedanswerer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Registers TSynEncoding with the meta-type system; without it addColumn<TSynEncoding> and QFETCH
// of that type do not compile.
Q_DECLARE_METATYPE(TSynEncoding)

namespace
{

// Takes an explicit size so embedded zero bytes survive, which UTF-16 fixtures need:
// bytes("\xFE\xFF\0a", 4) keeps four bytes, while QByteArray("\xFE\xFF\0a") stops at the first NUL
// and keeps two.
QByteArray bytes(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}

// U+2028 as a one-character string, the fourth line-break style beside LF, CR LF and CR; in UTF-8
// it is the three bytes E2 80 A8 that the fixtures spell out.
const QString lineSeparator(QChar(0x2028));

} // namespace

class TestTextDocumentFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void detection_data();
    void detection();
    void read_data();
    void read();
    void writeLineBreaks_data();
    void writeLineBreaks();
    void roundTrip_data();
    void roundTrip();
    void largeFilesRoundTrip_data();
    void largeFilesRoundTrip();
    void ansiKeepsEveryByte_data();
    void ansiKeepsEveryByte();
    void ansiWritesWhatThePageLacks_data();
    void ansiWritesWhatThePageLacks();
    void savedBackUnedited_data();
    void savedBackUnedited();
    void warningNamesTheFileAndTheChange();
    void unreadableFile_data();
    void unreadableFile();
    void unwritableFile();
    void encodingNames_data();
    void encodingNames();
    void asciiFollowsAUtf8Page_data();
    void asciiFollowsAUtf8Page();

private:
    QString writeFixture(const QByteArray &content);
    QByteArray fileBytes(const QString &path);

    // Held by pointer so init can replace the directory; destroying the old QTemporaryDir removes
    // it with its files, since autoRemove is on by default.
    std::unique_ptr<QTemporaryDir> fDir;
};

void TestTextDocumentFile::init()
{
    // Runs before each test function, so every test writes into an empty directory of its own.
    fDir = std::make_unique<QTemporaryDir>();
    QVERIFY(fDir->isValid());
}

// Overwrites fixture.txt in the current directory and returns its path. qFatal is used because
// QVERIFY can only return from a void function, and this one returns a QString.
QString TestTextDocumentFile::writeFixture(const QByteArray &content)
{
    const QString path = fDir->filePath(QStringLiteral("fixture.txt"));
    QFile file(path);
    // A short write would leave a fixture that differs from the row's bytes, so the whole run
    // stops rather than testing the wrong data.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture file");
    return path;
}

// Returns a marker instead of failing, so a QCOMPARE against expected bytes still fails and prints
// "<unreadable>" as the actual value.
QByteArray TestTextDocumentFile::fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Rows give the expected encoding and byte-order-mark flag. ANSI is the result for empty or pure
// 7-bit content and for any ill-formed UTF-8 anywhere. UTF-8 without a mark needs at least one
// well-formed multi-byte sequence and none that is ill-formed, and UTF-16 is chosen only with its
// mark.
void TestTextDocumentFile::detection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TSynEncoding>("encoding");
    QTest::addColumn<bool>("withBom");

    QTest::newRow("empty file") << QByteArray() << seAnsi << false;
    QTest::newRow("pure 7-bit") << QByteArray("print('hi')\r\n") << seAnsi << false;
    QTest::newRow("well-formed UTF-8 only")
        << QByteArray("caf\xC3\xA9 na\xC3\xAFve") << seUTF8 << false;
    // E9 opens a three-byte UTF-8 sequence, but 's' is no continuation byte in 80..BF, so the
    // content is not UTF-8.
    QTest::newRow("E9 then a letter") << QByteArray("caf\xE9s") << seAnsi << false;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFprint(1)") << seUTF8 << true;
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << seUTF8 << true;
    // Only the full three-byte mark counts; its first two bytes alone are ill-formed UTF-8 and
    // fall back to ANSI.
    QTest::newRow("two bytes of the UTF-8 mark") << QByteArray("\xEF\xBB") << seAnsi << false;
    QTest::newRow("FF FE") << bytes("\xFF\xFE"
                                    "a\0",
                                    4)
                           << seUTF16LE << true;
    QTest::newRow("FE FF") << bytes("\xFE\xFF\0a", 4) << seUTF16BE << true;
    QTest::newRow("FF alone") << QByteArray("\xFF") << seAnsi << false;
    QTest::newRow("ill-formed after well-formed: not UTF-8")
        << QByteArray("\xC3\xA9 then \xE9x") << seAnsi << false;
    QTest::newRow("well-formed after ill-formed: not UTF-8")
        << QByteArray("\xE9x then \xC3\xA9") << seAnsi << false;
    QTest::newRow("continuation byte right after a sequence")
        << QByteArray("a\xC3\xA9\xA9") << seAnsi << false;
    QTest::newRow("lone continuation byte") << QByteArray("a\x80"
                                                          "b")
                                            << seAnsi << false;
    // These rows walk UTF-8's edges: C0 and C1 leads are overlong, E0 must be followed by A0..BF,
    // ED by 80..9F (above that lie surrogates), F0 by 90..BF, F4 by 80..8F (above that lies beyond
    // U+10FFFF), and F5 and up never lead.
    QTest::newRow("overlong C0") << QByteArray("\xC0\x80") << seAnsi << false;
    QTest::newRow("overlong E0 80") << QByteArray("\xE0\x80\x80") << seAnsi << false;
    // Smallest well-formed three-byte sequence, just past the overlong range rejected in the row
    // above.
    QTest::newRow("E0 A0 80") << QByteArray("\xE0\xA0\x80") << seUTF8 << false;
    QTest::newRow("surrogate ED A0") << QByteArray("\xED\xA0\x80") << seAnsi << false;
    // Largest ED sequence below the surrogate range, so it is accepted.
    QTest::newRow("ED 9F BF") << QByteArray("\xED\x9F\xBF") << seUTF8 << false;
    QTest::newRow("four bytes F0 9F 98 80") << QByteArray("\xF0\x9F\x98\x80") << seUTF8 << false;
    QTest::newRow("overlong F0 80") << QByteArray("\xF0\x80\x80\x80") << seAnsi << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << seAnsi << false;
    QTest::newRow("F5") << QByteArray("\xF5\x80\x80\x80") << seAnsi << false;
    QTest::newRow("sequence too short") << QByteArray("\xE2\x82x") << seAnsi << false;
    QTest::newRow("sequence cut by the end") << QByteArray("abc\xE2\x82") << seAnsi << false;
    QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8"
                                                  "b")
                                    << seUTF8 << false;
    // The only non-ASCII sequence sits after 100000 bytes, so detection must scan the whole
    // content rather than a prefix.
    QTest::newRow("UTF-8 far into a long file")
        << QByteArray(100000, 'a') + "\xC3\xA9" << seUTF8 << false;
    // A well-formed start does not settle the result: the ill-formed E9 at the very end still
    // makes the file ANSI.
    QTest::newRow("ill-formed far into a long UTF-8 file")
        << "\xC3\xA9" + QByteArray(100000, 'a') + "\xE9" << seAnsi << false;
}

void TestTextDocumentFile::detection()
{
    QFETCH(QByteArray, content);
    QFETCH(TSynEncoding, encoding);
    QFETCH(bool, withBom);
    // Outputs start at values the detector has to overwrite: detectedBom is always the opposite of
    // the expected flag, and seUTF16BE differs from every expected encoding except in the "FE FF"
    // row.
    TSynEncoding detected = seUTF16BE;
    bool detectedBom = !withBom;
    detectTextEncoding(content, detected, detectedBom);
    // Comparing names rather than enum values makes a failure print readable encodings.
    QCOMPARE(encodingName(detected), encodingName(encoding));
    QCOMPARE(detectedBom, withBom);

    TTextFileContent read;
    QString error;
    // The same bytes read from disk under code page 1252 must give the same encoding and mark as
    // detectTextEncoding alone.
    QVERIFY2(readTextFile(writeFixture(content), 1252, read, &error), qPrintable(error));
    QCOMPARE(encodingName(read.encoding), encodingName(encoding));
    QCOMPARE(read.withBom, withBom);
}

void TestTextDocumentFile::asciiFollowsAUtf8Page_data()
{
    // encoding is an int column, compared after int() casts, so these rows need no TSynEncoding
    // meta type.
    QTest::addColumn<int>("ansiCodePage");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("savedWithE"); // after typing "é" at the end
    QTest::newRow("65001: ASCII is UTF-8")
        << 65001 << QByteArray("print(1)\n") << int(seUTF8) << QByteArray("print(1)\n\xC3\xA9");
    QTest::newRow("1252: ASCII is ANSI")
        << 1252 << QByteArray("print(1)\n") << int(seAnsi) << QByteArray("print(1)\n\xE9");
    // E9 followed by a newline is ill-formed UTF-8, so even under 65001 the file reads as ANSI;
    // the rows expect both the original byte and the typed é to be saved as single E9 bytes.
    QTest::newRow("65001: bytes that are no UTF-8 stay ANSI, kept as they are")
        << 65001 << QByteArray("caf\xE9\n") << int(seAnsi) << QByteArray("caf\xE9\n\xE9");
}

// Under a UTF-8 page an ASCII file reads as a new text does (UTF-8), so what is typed into it
// is saved as UTF-8.
void TestTextDocumentFile::asciiFollowsAUtf8Page()
{
    QFETCH(int, ansiCodePage);
    QFETCH(QByteArray, content);
    QFETCH(int, encoding);
    QFETCH(QByteArray, savedWithE);
    // decodeTextFileContent works on bytes in memory, which lets each row choose its own code page
    // without a file.
    TTextFileContent read = decodeTextFileContent(content, ansiCodePage);
    QCOMPARE(int(read.encoding), encoding);
    read.text += QString::fromUtf8("é");
    // textFileBytes gives the bytes a save would write, so the appended é must come out as C3 A9
    // under UTF-8 and as E9 under ANSI.
    QCOMPARE(textFileBytes(read, ansiCodePage), savedWithE);
}

// Rows give the decoded text, the detected break style and whether the text ends with a break. A
// single style found is kept; mixed CR and LF, no break and empty content all give "\r\n"; a line
// separator anywhere wins over every other break.
void TestTextDocumentFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<bool>("finalLineBreak");

    QTest::newRow("LF") << QByteArray("a\nb\n") << "a\nb\n"
                        << "\n"
                        << true;
    QTest::newRow("CR LF without final break") << QByteArray("a\r\nb") << "a\r\nb"
                                               << "\r\n"
                                               << false;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << "a\rb\r"
                             << "\r" << true;
    QTest::newRow("CR and LF mixed") << QByteArray("a\rb\nc") << "a\rb\nc"
                                     << "\r\n"
                                     << false;
    QTest::newRow("line separator wins over CR LF")
        << QByteArray("a\xE2\x80\xA8"
                      "b\r\nc")
        << "a" + lineSeparator + "b\r\nc" << lineSeparator << false;
    QTest::newRow("final line separator")
        << QByteArray("a\xE2\x80\xA8") << "a" + lineSeparator << lineSeparator << true;
    QTest::newRow("no break") << QByteArray("abc") << "abc"
                              << "\r\n"
                              << false;
    QTest::newRow("empty") << QByteArray() << ""
                           << "\r\n"
                           << false;
    QTest::newRow("UTF-8 mark skipped") << QByteArray("\xEF\xBB\xBFx\n") << "x\n"
                                        << "\n"
                                        << true;
    // After the mark, each pair is a little-endian unit: "a", "\n", and AC 20 for U+20AC. The text
    // ends with €, so finalLineBreak is false.
    QTest::newRow("UTF-16 LE mark skipped") << bytes("\xFF\xFE"
                                                     "a\0\n\0\xAC\x20",
                                                     8)
                                            << QString::fromUtf8("a\n€") << "\n"
                                            << false;
    // Big-endian units 00 61 and 00 0D decode to "a\r"; the trailing CR sets both the CR style and
    // the final break.
    QTest::newRow("UTF-16 BE byte-swapped") << bytes("\xFE\xFF\0a\0\r", 6) << "a\r"
                                            << "\r" << true;
    // The little-endian units D83D and DE00 form one surrogate pair and must decode to the single
    // character given as UTF-8 in the expected column.
    QTest::newRow("UTF-16 surrogate pair")
        << bytes("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QString::fromUtf8("\xF0\x9F\x98\x80") << "\r\n"
        << false;
    // Under 1252 the bytes 80, 93 and 94 must become €, and the curly quotes, not the Latin-1
    // control characters of the same numbers.
    QTest::newRow("ANSI through code page 1252")
        << QByteArray("caf\xE9 \x80 \x93q\x94\r\n") << QString::fromUtf8("café € “q”\r\n") << "\r\n"
        << true;
}

void TestTextDocumentFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(QString, lineBreak);
    QFETCH(bool, finalLineBreak);
    TTextFileContent read;
    QString error;
    QVERIFY2(readTextFile(writeFixture(content), 1252, read, &error), qPrintable(error));
    // The text keeps every break as read; lineBreak only names the style, as the mixed CR and LF
    // row shows by keeping "a\rb\nc".
    QCOMPARE(read.text, text);
    QCOMPARE(read.lineBreak, lineBreak);
    QCOMPARE(read.finalLineBreak, finalLineBreak);
}

// Rows give text, encoding, mark flag and break style, and the exact bytes expected on disk.
// Breaks of another single kind are converted to the style, the mixed row in CR LF style keeps
// each break as it is, and a mark is written only for UTF encodings asked to carry one.
void TestTextDocumentFile::writeLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TSynEncoding>("encoding");
    QTest::addColumn<bool>("withBom");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("LF stays LF, final break kept") << "a\nb\n"
                                                   << seAnsi << false << "\n"
                                                   << QByteArray("a\nb\n");
    QTest::newRow("LF text in CR LF style") << "a\nb\n"
                                            << seUTF8 << false << "\r\n"
                                            << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR LF text in LF style") << "a\r\nb\r\nc" << seAnsi << false << "\n"
                                            << QByteArray("a\nb\nc");
    QTest::newRow("CR only") << "a\rb\r" << seAnsi << false << "\r" << QByteArray("a\rb\r");
    QTest::newRow("CR LF text in CR style")
        << "a\r\nb" << seAnsi << false << "\r" << QByteArray("a\rb");
    // CR LF counts as one break: "a\nb\r\nc\rd" holds three breaks and gives three separators, not
    // four.
    QTest::newRow("every break becomes the line separator")
        << "a\nb\r\nc\rd" << seUTF8 << false << lineSeparator
        << QByteArray("a\xE2\x80\xA8"
                      "b\xE2\x80\xA8"
                      "c\xE2\x80\xA8"
                      "d");
    QTest::newRow("line separator style: every break becomes one")
        << "a" + lineSeparator + "b\r\nc\nd\r" << seUTF8 << false << lineSeparator
        << QByteArray("a\xE2\x80\xA8"
                      "b\xE2\x80\xA8"
                      "c\xE2\x80\xA8"
                      "d\xE2\x80\xA8");
    QTest::newRow("line separator text in LF style")
        << "a" + lineSeparator + "b" << seUTF8 << false << "\n"
        << QByteArray("a\nb");
    QTest::newRow("mixed breaks in their own style stay as they are") << "a\rb\nc\r\n"
                                                                      << seAnsi << false << "\r\n"
                                                                      << QByteArray("a\rb\nc\r\n");
    QTest::newRow("no break") << "abc" << seAnsi << false << "\n" << QByteArray("abc");
    QTest::newRow("UTF-8 with mark") << QString::fromUtf8("\xC3\xA9") << seUTF8 << true << "\r\n"
                                     << QByteArray("\xEF\xBB\xBF\xC3\xA9");
    QTest::newRow("UTF-16 LE with mark") << "a\n"
                                         << seUTF16LE << true << "\r\n"
                                         << bytes("\xFF\xFE"
                                                  "a\0\r\0\n\0",
                                                  8);
    // Without a mark UTF-16 BE is just the units, here 00 61 for "a".
    QTest::newRow("UTF-16 BE without mark") << "a" << seUTF16BE << false << "\r\n"
                                            << bytes("\0a", 2);
    // withBom is true here, yet the expected bytes show that ANSI output never starts with a mark.
    QTest::newRow("ANSI never gets a mark")
        << QString::fromUtf8("\xC3\xA9") << seAnsi << true << "\r\n"
        << QByteArray("\xE9");
}

void TestTextDocumentFile::writeLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(TSynEncoding, encoding);
    QFETCH(bool, withBom);
    QFETCH(QString, lineBreak);
    QFETCH(QByteArray, expected);
    // finalLineBreak is left at its default; the expected bytes show that a break ending the text
    // is still written, converted to the style.
    TTextFileContent content;
    content.text = text;
    content.encoding = encoding;
    content.withBom = withBom;
    content.lineBreak = lineBreak;
    const QString path = fDir->filePath(QStringLiteral("written.txt"));
    QString error;
    QVERIFY2(writeTextFile(path, 1252, content, &error), qPrintable(error));
    QCOMPARE(fileBytes(path), expected);
}

// Each row is read under its own code page and must be written back to exactly the same bytes with
// the expected encoding.
void TestTextDocumentFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TSynEncoding>("encoding");
    QTest::addColumn<int>("codePage");

    QTest::newRow("UTF-8") << QByteArray("-- caf\xC3\xA9\r\nprint('\xF0\x9F\x98\x80')\r\n")
                           << seUTF8 << 1252;
    QTest::newRow("UTF-8 with mark, LF")
        << QByteArray("\xEF\xBB\xBFx = '\xE2\x82\xAC'\ny\n") << seUTF8 << 1252;
    QTest::newRow("UTF-8 with line separators") << QByteArray("a\xE2\x80\xA8"
                                                              "b\xE2\x80\xA8")
                                                << seUTF8 << 1252;
    QTest::newRow("UTF-16 LE") << bytes("\xFF\xFE"
                                        "a\0\r\0\n\0\x3D\xD8\x00\xDE\xE9\0",
                                        14)
                               << seUTF16LE << 1252;
    QTest::newRow("UTF-16 BE") << bytes("\xFE\xFF\0a\0\n\0\xE9\x20\xAC", 10) << seUTF16BE << 1252;
    QTest::newRow("UTF-16 LE, lone surrogate") << bytes("\xFF\xFE\x00\xD8"
                                                        "a\0",
                                                        6)
                                               << seUTF16LE << 1252;
    QTest::newRow("ANSI 1252, CR only") << QByteArray("caf\xE9\r\x80\x9F\xFF\r") << seAnsi << 1252;
    QTest::newRow("ANSI 1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\n") << seAnsi << 1251;
    QTest::newRow("ANSI 932, double-byte") << QByteArray("\x93\xFA\x96\x7B\r\n") << seAnsi << 932;
    // All 256 byte values in rising order; the first byte is 00, so no mark can be seen, and the
    // whole must round-trip as ANSI.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    QTest::newRow("binary: every byte in order") << everyByte << seAnsi << 1252;
    QByteArray reversed = everyByte;
    std::reverse(reversed.begin(), reversed.end());
    // Reversed, the content starts with FF FE, so it reads as UTF-16 LE: 254 bytes, or 127 units,
    // after the mark, which must all be written back unchanged.
    QTest::newRow("binary from FF FE down reads as UTF-16 LE") << reversed << seUTF16LE << 1252;
    QByteArray random(65536, Qt::Uninitialized);
    // A fixed seed makes the random bytes the same on every run, so a failure can be repeated.
    QRandomGenerator generator(4711);
    for (char &byte : random)
        byte = static_cast<char>(generator.bounded(256));
    // 81 can start neither a mark nor a UTF-8 sequence, which keeps the content from being taken
    // as UTF-16 or UTF-8, whatever the generator produced.
    random[0] = '\x81';
    QTest::newRow("binary: random bytes") << random << seAnsi << 1252;
}

void TestTextDocumentFile::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(TSynEncoding, encoding);
    QFETCH(int, codePage);
    const QString path = writeFixture(content);
    TTextFileContent read;
    QString error;
    // readTextFile reports a failure through error, which QVERIFY2 prints.
    QVERIFY2(readTextFile(path, codePage, read, &error), qPrintable(error));
    QCOMPARE(encodingName(read.encoding), encodingName(encoding));
    const QString copy = fDir->filePath(QStringLiteral("copy.txt"));
    QVERIFY2(writeTextFile(copy, codePage, read, &error), qPrintable(error));
    // Hex with spaces makes a mismatch print the bytes readably, including those that are not
    // printable.
    QCOMPARE(fileBytes(copy).toHex(' '), content.toHex(' '));
    // Writing over the file just read checks that replacing an existing file gives the same bytes
    // as writing a new one.
    QVERIFY2(writeTextFile(path, codePage, read, &error), qPrintable(error));
    QCOMPARE(fileBytes(path), content);
}

void TestTextDocumentFile::largeFilesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TSynEncoding>("encoding");

    // 10 MiB, that is 10485760 bytes. The loop appends whole lines until the size is reached, so
    // the text ends slightly past it; each line is well under 100 bytes, which the extra reserve
    // allows for.
    const qsizetype size = 10 * 1024 * 1024;
    QByteArray text;
    text.reserve(size + 100);
    for (int line = 0; text.size() < size; ++line)
        text += "line " + QByteArray::number(line) + " caf\xC3\xA9 \xE2\x82\xAC\r\n";
    QTest::newRow("10 MB UTF-8 text") << text << seUTF8;
    QByteArray binary(size, Qt::Uninitialized);
    QRandomGenerator generator(17);
    for (char &byte : binary)
        byte = static_cast<char>(generator.bounded(256));
    // As in roundTrip_data, a first byte that opens no mark and no UTF-8 sequence keeps the random
    // data ANSI.
    binary[0] = '\x8D';
    QTest::newRow("10 MB binary") << binary << seAnsi;
}

void TestTextDocumentFile::largeFilesRoundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(TSynEncoding, encoding);
    const QString path = writeFixture(content);
    TTextFileContent read;
    QString error;
    QVERIFY2(readTextFile(path, 1252, read, &error), qPrintable(error));
    QCOMPARE(encodingName(read.encoding), encodingName(encoding));
    QVERIFY2(writeTextFile(path, 1252, read, &error), qPrintable(error));
    const QByteArray written = fileBytes(path);
    // Sizes are compared first, so a length mismatch shows as two numbers before the full contents
    // are compared.
    QCOMPARE(written.size(), content.size());
    QVERIFY(written == content);
}

void TestTextDocumentFile::ansiKeepsEveryByte_data()
{
    QTest::addColumn<int>("codePage");
    // Rows for the pages 1250 through 1258, plus 874.
    for (int page = 1250; page <= 1258; ++page)
        QTest::newRow(qPrintable(QString::number(page))) << page;
    QTest::newRow("874") << 874;
}

void TestTextDocumentFile::ansiKeepsEveryByte()
{
    QFETCH(int, codePage);
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    // Each of the 256 bytes must decode to exactly one QChar and encode back to itself, so no byte
    // value may be lost or merged with another.
    const QString text = decodeText(everyByte, seAnsi, codePage);
    QCOMPARE(text.size(), 256);
    QCOMPARE(encodeText(text, seAnsi, false, codePage).toHex(' '), everyByte.toHex(' '));
    if (codePage == 1252) {
        // Under 1252 byte 80 must read as U+20AC, not U+0080.
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        // The bytes windows-1252 leaves undefined stand for the characters of the same number.
        for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QCOMPARE(text.at(undefined), QChar(undefined));
    }
}

void TestTextDocumentFile::ansiWritesWhatThePageLacks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Rows show how a text is written under 1252: characters of the page become their byte, and
    // any other character becomes the default '?'.
    QTest::newRow("character of the page") << QString::fromUtf8("€é") << QByteArray("\x80\xE9");
    QTest::newRow("no such character: default") << QString::fromUtf8("a日b") << QByteArray("a?b");
    // A character outside the BMP is two QChars, a surrogate pair, yet it must give a single '?',
    // not two.
    QTest::newRow("outside the BMP: one default") << QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                       "b")
                                                  << QByteArray("a?b");
}

void TestTextDocumentFile::ansiWritesWhatThePageLacks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeText(text, seAnsi, false, 1252), expected);
}

// A file opened and saved without an edit is written back byte for byte; where its encoding
// cannot carry a byte, the user is told so when it opens.
void TestTextDocumentFile::savedBackUnedited_data()
{
    // Rows give the content, the code page, the expected encoding and whether a loss warning must
    // be shown. Ill-formed UTF-8 without a mark falls back to ANSI, which keeps every byte, so
    // there is no warning; a UTF-8 mark fixes the encoding, so a bad byte after it cannot be kept.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<TSynEncoding>("encoding");
    QTest::addColumn<bool>("warned");
    QTest::newRow("UTF-8 valid") << QByteArray("caf\xC3\xA9 na\xC3\xAFve\n") << 1252 << seUTF8
                                 << false;
    QTest::newRow("UTF-8, invalid byte late: the code page keeps it")
        << QByteArray::fromHex("636166c3a9206e61ef7665") << 1252 << seAnsi << false;
    QTest::newRow("UTF-8 mark, invalid byte late")
        << QByteArray("\xEF\xBB\xBF\xC3\xA9 \xEF!") << 1252 << seUTF8 << true;
    // Seven bytes leave one byte after the mark and three whole units that pairs of bytes cannot
    // carry.
    QTest::newRow("UTF-16 LE, odd length") << bytes("\xFF\xFE"
                                                    "a\0b\0c",
                                                    7)
                                           << 1252 << seUTF16LE << true;
    QTest::newRow("UTF-16 BE, odd length")
        << bytes("\xFE\xFF\0a\0", 5) << 1252 << seUTF16BE << true;
    QTest::newRow("UTF-16 LE, lone surrogate") << bytes("\xFF\xFE\x00\xD8"
                                                        "a\0",
                                                        6)
                                               << 1252 << seUTF16LE << true;
    QTest::newRow("932, double-byte")
        << QByteArray("\x93\xFA\x96\x7B\r\n") << 932 << seAnsi << false;
    // 82 is a lead byte in 932 with nothing after it, so the final byte cannot survive a save.
    QTest::newRow("932, trailing lead byte")
        << QByteArray("\x93\xFA\x96\x7B\r\n\x82") << 932 << seAnsi << true;
    QTest::newRow("936, trailing lead byte")
        << QByteArray("\xC4\xE3\xBA\xC3\xC4") << 936 << seAnsi << true;
    // C4 E3 is a valid pair, but the lead byte 81 is followed by a space, which 936 does not
    // accept as a second byte.
    QTest::newRow("936, invalid pair") << QByteArray("\xC4\xE3\x81\x20x") << 936 << seAnsi << true;
    // 1251 reads 98 and 81 too, so all bytes are kept and there is no warning.
    QTest::newRow("1251, every byte kept")
        << QByteArray("\x98\xCF\xF0\x81\n") << 1251 << seAnsi << false;
}

void TestTextDocumentFile::savedBackUnedited()
{
    QFETCH(QByteArray, content);
    QFETCH(int, codePage);
    QFETCH(TSynEncoding, encoding);
    QFETCH(bool, warned);
    const QString path = writeFixture(content);
    // Created before the read so that the loss warning shown during readTextFile lands in its
    // shown list.
    TScriptedAnswerer answerer;
    TTextFileContent read;
    QString error;
    QVERIFY2(readTextFile(path, codePage, read, &error), qPrintable(error));
    QCOMPARE(encodingName(read.encoding), encodingName(encoding));
    // The warning comes at opening, not at saving: exactly one message when loss is expected, none
    // otherwise.
    QCOMPARE(answerer.shown.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Warning);
        QVERIFY(answerer.shown.first().text.startsWith(
            QStringLiteral("The file \"%1\" holds bytes that ").arg(path)));
    }
    // Saved as the editor holds the text.
    read.text = QString::fromUtf8(read.text.toUtf8());
    QVERIFY2(writeTextFile(path, codePage, read, &error), qPrintable(error));
    // The rows expect the written bytes to equal the original exactly when no warning was shown.
    QCOMPARE(fileBytes(path) == content, !warned);
}

void TestTextDocumentFile::warningNamesTheFileAndTheChange()
{
    // Seven bytes: the mark, two whole units, and one byte left over.
    const QByteArray odd = bytes("\xFF\xFE"
                                 "a\0b\0c",
                                 7);
    // The paths are only formatted into the message, never opened. The encoding appears under the
    // name encodingName gives it, "UTF16LE".
    QCOMPARE(savingLossWarning("/w/a.txt", odd, decodeTextFileContent(odd, 1252), 1252),
             QStringLiteral("The file \"/w/a.txt\" holds bytes that UTF16LE cannot keep: when it "
                            "is saved, its last byte, left over from the pairs of bytes, is "
                            "dropped."));
    // Bytes 0 to 5 are the two 932 pairs and CR LF; byte 6 is the trailing 82 lead byte, hence
    // "from byte 6 on".
    const QByteArray cut("\x93\xFA\x96\x7B\r\n\x82");
    QCOMPARE(savingLossWarning("/w/b.txt", cut, decodeTextFileContent(cut, 932), 932),
             QStringLiteral("The file \"/w/b.txt\" holds bytes that code page 932 cannot keep: "
                            "when it is saved, the file changes from byte 6 on."));
}

void TestTextDocumentFile::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeFolder");
    // A missing path and a path that is a folder must both fail to read.
    QTest::newRow("missing file") << "missing.lua" << false;
    QTest::newRow("folder") << "folder.lua" << true;
}

void TestTextDocumentFile::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(bool, makeFolder);
    const QString path = fDir->filePath(name);
    if (makeFolder)
        QVERIFY(QDir(fDir->path()).mkdir(name));
    TTextFileContent read;
    read.text = QStringLiteral("before");
    QString error;
    // A failed read must return false, fill error, and leave the content it was given untouched,
    // as "before" shows.
    QVERIFY(!readTextFile(path, 1252, read, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(read.text, QStringLiteral("before"));
}

void TestTextDocumentFile::unwritableFile()
{
    TTextFileContent content;
    content.text = QStringLiteral("x");
    QString error;
    // The parent folders do not exist, so the file cannot be created.
    QVERIFY(!writeTextFile(fDir->filePath(QStringLiteral("no/such/folder/a.lua")), 1252, content,
                           &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the second check proves error is filled again by the second failure.
    error.clear();
    // A folder takes the target name, so a file cannot be written there.
    QVERIFY(QDir(fDir->path()).mkdir(QStringLiteral("target.lua")));
    QVERIFY(!writeTextFile(fDir->filePath(QStringLiteral("target.lua")), 1252, content, &error));
    QVERIFY(!error.isEmpty());
}

// Pins both the display name and the numeric value of each encoding, so renaming or reordering
// TSynEncoding fails here.
void TestTextDocumentFile::encodingNames_data()
{
    QTest::addColumn<TSynEncoding>("encoding");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("UTF-8") << seUTF8 << "UTF8" << 0;
    QTest::newRow("UTF-16 LE") << seUTF16LE << "UTF16LE" << 1;
    QTest::newRow("UTF-16 BE") << seUTF16BE << "UTF16BE" << 2;
    QTest::newRow("ANSI") << seAnsi << "ANSI" << 3;
}

void TestTextDocumentFile::encodingNames()
{
    QFETCH(TSynEncoding, encoding);
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(encodingName(encoding), name);
    QCOMPARE(static_cast<int>(encoding), value);
}

// Creates a main with a QCoreApplication and no GUI. The moc include that follows is needed
// because this Q_OBJECT class is defined in the .cpp file.
QTEST_GUILESS_MAIN(TestTextDocumentFile)
#include "tst_textdocumentfile.moc"

/*
 * Tests the serial log view's two ways of adding text: addToComWindow adds whole lines, and
 * appendReceived adds board output that may continue the current line. Each test builds a fresh
 * view, feeds it text and then reads back its lines(), its text blocks or the colour ranges of its
 * layout. Between them the tests cover line splitting, cursor placement, trimming to the line and
 * length limits, which numbers get coloured, and how the board's ANSI colours are kept readable on
 * the palette's base colour, including after that base changes.
 */
#include "device/seriallogview.h"
#include "look/apppalette.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

class TestSerialLogView : public QObject
{
    Q_OBJECT
private slots:
    void addToComWindow_data();
    void addToComWindow();
    void receivedTextContinuesTheLine();
    void trimsToItsLimit_data();
    void trimsToItsLimit();
    void floodStaysWithinLimits();
    void numbersStandApart_data();
    void numbersStandApart();
    void boardColoursStayReadable_data();
    void boardColoursStayReadable();
};

namespace
{

// Replaces only the Base role; boardColoursStayReadable calls this a second time after text is
// shown and expects the view to recolour the board's text for the new base.
void setBase(QWidget &view, const QColor &base)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, base);
    view.setPalette(palette);
}

// The colour the board's text "word" is shown in.
QColor wordColour(const TSerialLogView &log)
{
    // Returns the first fragment whose text is exactly "word", so the check only works while the
    // ANSI-coloured run stays a fragment of its own, with no plain text merged into it.
    for (QTextBlock block = log.document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == QLatin1String("word"))
                return it.fragment().charFormat().foreground().color();
        }
    }
    return QColor();
}

} // namespace

void TestSerialLogView::addToComWindow_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << ""
                              << "Connected" << QStringList{"Connected"};
    QTest::newRow("LF and CR LF") << ""
                                  << "a\nb\r\nc" << QStringList{"a", "b", "c"};
    // A CR at the very end ends the line but does not open an empty line after it.
    QTest::newRow("final CR adds no line") << ""
                                           << "a\r" << QStringList{"a"};
    QTest::newRow("empty pieces kept") << ""
                                       << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    // The received text already ends with CR LF, and empty text must not add an empty line after
    // "x".
    QTest::newRow("empty text adds nothing") << "x\r\n"
                                             << "" << QStringList{"x"};
    // A line added after received text that has no line end starts on a line of its own rather
    // than continuing the prompt.
    QTest::newRow("after a prompt, on a line of its own")
        << "> "
        << "WD Error" << QStringList{"> ", "WD Error"};
}

void TestSerialLogView::numbersStandApart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("coloured");
    // Digits joined to letters, as in "esp8266", are not a number; only the digit run standing
    // apart after the slash is coloured.
    QTest::newRow("word with digits, then a number")
        << "esp8266/12648430" << QStringList{"12648430"};
    QTest::newRow("decimals and pairs") << "t:21.5 p:1006.2" << QStringList{"21.5", "1006.2"};
    // "0x3FF" and "v1.27.0" stay uncoloured, and "41234." is coloured without its closing full
    // stop.
    QTest::newRow("hexadecimal and versions stay plain")
        << "chip 0x3FF v1.27.0 heap 41234." << QStringList{"41234"};
    // The minus sign is left out of the coloured range, so only "3" is listed.
    QTest::newRow("a tuple") << "(25, -3)" << QStringList{"25", "3"};
}

void TestSerialLogView::numbersStandApart()
{
    QFETCH(QString, line);
    QFETCH(QStringList, coloured);
    TSerialLogView log;
    log.addToComWindow(line);
    // The expected colour is yellow made readable on the view's current base, and ranges are
    // matched by exact colour equality, so the view must derive its number colour the same way.
    const QColor numberColour =
        TAppPalette::readableOn(Qt::yellow, log.palette().color(QPalette::Base));
    QStringList found;
    const QTextBlock block = log.document()->firstBlock();
    // Collects the text under each format range of the first block in the order formats() gives
    // them, which the compare expects to be left to right.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.format.foreground().color() == numberColour)
            found << block.text().mid(range.start, range.length);
    }
    QCOMPARE(found, coloured);
}

void TestSerialLogView::boardColoursStayReadable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("then");
    const QColor white(Qt::white), black(Qt::black), midnight(0x1D, 0x23, 0x30);
    // Each row pairs a light base with a dark one, in either order, so the word's colour must
    // reach a contrast ratio of 4.5 on both.
    QTest::newRow("blue, white then midnight") << 34 << white << midnight;
    QTest::newRow("yellow, white then black") << 33 << white << black;
    QTest::newRow("bright white, black then white") << 97 << black << white;
    QTest::newRow("black, midnight then white") << 30 << midnight << white;
    QTest::newRow("red, midnight then white") << 31 << midnight << white;
}

// The board's ANSI colours, plain text around them, readable on the base, and again after the
// palette changed.
void TestSerialLogView::boardColoursStayReadable()
{
    QFETCH(int, code);
    QFETCH(QColor, first);
    QFETCH(QColor, then);
    TSerialLogView log;
    setBase(log, first);
    // The ESC [code m sequence starts the colour and ESC [0m resets it, so " plain" gets no
    // colour; neither sequence appears in lines().
    log.appendReceived(QStringLiteral("> \x1b[%1mword\x1b[0m plain\r\n").arg(code));
    log.addToComWindow(QStringLiteral("own line"));
    QCOMPARE(log.lines(), (QStringList{"> word plain", "own line"}));
    QVERIFY(TAppPalette::contrastRatio(wordColour(log), first) >= 4.5);
    const QTextBlock own = log.document()->findBlockByNumber(1);
    // A line added with addToComWindow carries no foreground colour of its own.
    QVERIFY(!own.begin().fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
    setBase(log, then);
    QVERIFY2(TAppPalette::contrastRatio(wordColour(log), then) >= 4.5,
             qPrintable(wordColour(log).name()));
}

void TestSerialLogView::addToComWindow()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TSerialLogView log;
    log.appendReceived(before);
    log.addToComWindow(text);
    QCOMPARE(log.lines(), lines);
    // characterCount includes the document's final paragraph separator, so minus one is the
    // position just after the last character.
    QCOMPARE(log.textCursor().position(), log.document()->characterCount() - 1);
}

void TestSerialLogView::receivedTextContinuesTheLine()
{
    TSerialLogView log;
    log.appendReceived(QStringLiteral("prin"));
    log.appendReceived(QStringLiteral("t(1)\r\n1\r\n> "));
    // The first chunk has no line end, so the second continues it to make "print(1)"; the trailing
    // "> " stays as a line without a line end.
    QCOMPARE(log.lines(), (QStringList{"print(1)", "1", "> "}));
}

void TestSerialLogView::trimsToItsLimit_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("first");
    QTest::newRow("500 lines stay") << 500 << 500 << "line 1";
    QTest::newRow("the 501st trims to 499") << 501 << 499 << "line 3";
    // Trimming starts again only when a line makes it 501.
    QTest::newRow("thousands, even") << 3000 << 500 << "line 2501";
    // From 499 lines it takes two more to reach 501 again, so the count alternates between 500
    // after an even total and 499 after an odd one: 3001 lines leave 499, the first being 3001 −
    // 498 = 2503.
    QTest::newRow("thousands, odd") << 3001 << 499 << "line 2503";
}

void TestSerialLogView::trimsToItsLimit()
{
    QFETCH(int, added);
    QFETCH(int, kept);
    QFETCH(QString, first);
    TSerialLogView log;
    for (int i = 1; i <= added; ++i)
        log.addToComWindow(QStringLiteral("line %1").arg(i));
    QCOMPARE(log.lineCount(), kept);
    QCOMPARE(log.lines().first(), first);
    QCOMPARE(log.lines().last(), QStringLiteral("line %1").arg(added));
}

void TestSerialLogView::floodStaysWithinLimits()
{
    // A megabyte without a line end, in chunks as a port delivers them.
    TSerialLogView log;
    // 512 chunks of 2048 characters make 1,048,576 characters with no line end; the view must keep
    // both the line count and every line's length within its limits.
    const QString chunk(2048, QLatin1Char('x'));
    for (int i = 0; i < 512; ++i)
        log.appendReceived(chunk);
    QVERIFY(log.lineCount() <= TSerialLogView::MaxLines);
    for (const QString &line : log.lines())
        QVERIFY(line.size() <= TSerialLogView::MaxLineLength);
    // Thousands of lines in one chunk.
    QString many;
    for (int i = 0; i < 5000; ++i)
        many += QStringLiteral("%1\r\n").arg(i);
    log.appendReceived(many);
    // Five thousand lines in one chunk end at exactly TrimmedLines, and the closing CR LF after
    // "4999" adds no empty last line.
    QCOMPARE(log.lineCount(), TSerialLogView::TrimmedLines);
    QCOMPARE(log.lines().last(), QStringLiteral("4999"));
}

// QTEST_MAIN rather than the GUI-less form, because the view is a widget and needs a QApplication.
QTEST_MAIN(TestSerialLogView)
#include "tst_seriallogview.moc"

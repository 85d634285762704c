/*
 * Tests two things. The first is TIdentifierTokens, which walks a text for a given highlighter
 * kind and yields its names while skipping comments, strings and numbers. The second is
 * TScanKeywordThread, which is built around a callback that returns the current text and emits
 * OnListChanged with the names it found. Each test makes the callback capture a local text by
 * reference, so a change to that text is seen at the next copy, and it often counts the callback's
 * calls to learn how many copies were made. A QSignalSpy counts deliveries. setHighlighter is
 * always called before SetModified, since the kind decides whether a scan happens at all.
 */
#include "codeintel/identifiertokens.h"
#include "codeintel/scankeywordthread.h"

#include <QtTest>

// The names a text uses: what counts as a name per language, and the scanning thread that
// copies the text once a burst of changes rested, delivers its names once and never after it
// was shut down.
class TstIdentifierScanner : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void deliversSortedNamesOnce();
    void aBurstOfChangesCopiesTheTextOnce();
    void restartsWhenTheTextChangesUnderTheScan();
    void nothingAfterShutdown();
    void textsWithoutHighlighterAreNotScanned();
};

void TstIdentifierScanner::tokens_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Each kind of text to skip appears once here: a quoted string, a line comment, a long
    // comment, a leveled long string, an escaped quote inside a double-quoted string and a hex
    // number. The keyword "local" still counts as a name.
    QTest::newRow("lua comments and strings")
        << int(hlLua) << "local a = 'b c' -- d\n--[[ e\nf ]] g = [==[ h ]==] .. \"i\\\"j\" 0x1F k"
        << QStringList{"local", "a", "g", "k"};
    // The r and f prefixes make the quote after them open a string, "#" starts a comment and a
    // triple-quoted string spans the line break. The keyword "def" is kept.
    QTest::newRow("python strings with prefixes")
        << int(hlPython) << "x = r'\\d' + f\"{y}\" # z\ndef w(): '''doc\nmore''' ; v2"
        << QStringList{"x", "def", "w", "v2"};
    QTest::newRow("c comments") << int(hlCpp) << "int a; // b\n/* c */ d(\"e\");"
                                << QStringList{"int", "a", "d"};
    // A quote left open stops at the line end, so "t" on the next line is still read as a name.
    QTest::newRow("unclosed string ends at the line")
        << int(hlLua) << "s = 'abc\nt" << QStringList{"s", "t"};
    // In "3.5e2" the "e2" belongs to the number and yields no name.
    QTest::newRow("names with digits and underscores")
        << int(hlLua) << "_x1 = y_2 + 3.5e2" << QStringList{"_x1", "y_2"};
}

void TstIdentifierScanner::tokens()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QStringList names;
    // next() moves to the following name and returns false once the text is used up. token() gives
    // the current one, so names comes out in text order.
    TIdentifierTokens tokens(THighlighterKind(kind), text);
    while (tokens.next())
        names.append(tokens.token());
    QTEST(names, "names");
}

void TstIdentifierScanner::deliversSortedNamesOnce()
{
    QByteArray text = "zeta = Alpha + beta + alpha";
    // The scanner calls the lambda to copy the text; it reads the local text at the moment of each
    // call.
    TScanKeywordThread scanner([&] { return text; });
    QSignalSpy delivered(&scanner, &TScanKeywordThread::OnListChanged);
    scanner.setHighlighter(hlLua);
    scanner.SetModified();
    QVERIFY(delivered.wait(5000));
    // Sorted without regard to case; "alpha" is "Alpha" again.
    QCOMPARE(scanner.names(), QStringList({"Alpha", "beta", "zeta"}));
    // A finished scan reports 100 percent.
    QCOMPARE(scanner.lastPercent(), 100);
    // The extra wait shows that no second delivery follows the first.
    QTest::qWait(200);
    QCOMPARE(delivered.size(), 1);
}

// Typing changes the text at every key: the text is copied once the changes rest, not per key.
void TstIdentifierScanner::aBurstOfChangesCopiesTheTextOnce()
{
    QByteArray text = "first";
    int copies = 0;
    TScanKeywordThread scanner([&] {
        ++copies;
        return text;
    });
    QSignalSpy delivered(&scanner, &TScanKeywordThread::OnListChanged);
    scanner.setHighlighter(hlLua);
    // processEvents between changes lets the scanner see each SetModified as a separate change
    // while the delay has not yet passed.
    for (int n = 0; n < 20; ++n) {
        text += " name" + QByteArray::number(n);
        scanner.SetModified();
        QCoreApplication::processEvents();
    }
    QVERIFY(delivered.wait(5000));
    QCOMPARE(copies, 1);
    // The names are "first" plus name0 through name19, 21 in all.
    QCOMPARE(scanner.names().size(), 21);
    QTest::qWait(TScanKeywordThread::ScanDelay * 2);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(copies, 1);
}

void TstIdentifierScanner::restartsWhenTheTextChangesUnderTheScan()
{
    // Many distinct names keep a scan busy long enough to change the text under it.
    QByteArray text;
    // The scan must still be at 0 percent when the text changes, so the text must be large.
    for (int n = 0; n < 400000; ++n)
        text += "name" + QByteArray::number(n) + ' ';
    int copies = 0;
    TScanKeywordThread scanner([&] {
        ++copies;
        return text;
    });
    QSignalSpy delivered(&scanner, &TScanKeywordThread::OnListChanged);
    scanner.setHighlighter(hlLua);
    scanner.SetModified();
    // Polls until the first copy was taken and the scan had begun but had not yet made progress.
    QTRY_VERIFY(copies == 1 && scanner.lastPercent() == 0 && scanner.scanStarts() == 1);
    text = "changed later";
    // The change during the scan makes the scanner start again from a new copy. Only the second
    // scan's names are delivered; the first scan's result never arrives.
    scanner.SetModified();
    QVERIFY(delivered.wait(30000));
    QTest::qWait(300);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(scanner.scanStarts(), 2);
    QCOMPARE(scanner.names(), QStringList({"changed", "later"}));
}

void TstIdentifierScanner::nothingAfterShutdown()
{
    QByteArray text = "a b c";
    TScanKeywordThread scanner([&] { return text; });
    QSignalSpy delivered(&scanner, &TScanKeywordThread::OnListChanged);
    scanner.setHighlighter(hlLua);
    scanner.SetModified();
    // Shutdown comes before the scan delay has passed, so no scan may follow it.
    scanner.Shutdown();
    QTest::qWait(300);
    QCOMPARE(delivered.size(), 0);
    // The thread itself must end within five seconds after the shutdown.
    QVERIFY(scanner.wait(5000));
}

void TstIdentifierScanner::textsWithoutHighlighterAreNotScanned()
{
    QByteArray text = "a b c";
    int copies = 0;
    TScanKeywordThread scanner([&] {
        ++copies;
        return text;
    });
    QSignalSpy delivered(&scanner, &TScanKeywordThread::OnListChanged);
    // CSS gets no scan: the callback is never called and nothing is delivered.
    scanner.setHighlighter(hlCss);
    scanner.SetModified();
    QTest::qWait(TScanKeywordThread::ScanDelay * 2);
    QCOMPARE(delivered.size(), 0);
    QCOMPARE(copies, 0);
    QVERIFY(scanner.names().isEmpty());
}

QTEST_GUILESS_MAIN(TstIdentifierScanner)
#include "tst_identifierscanner.moc"

/*
 * Data-driven Qt Test cases pin down the free string helpers: tag extraction and removal, token
 * fetching, last-occurrence search, replacement, splitting into lists and into board lines, and
 * point/text conversion. Each slot named X_data declares columns and named rows. QTest runs it
 * before slot X, which reads one row at a time through QFETCH and compares the helper's result
 * with it. The rows cover the edge cases each helper must keep: empty input, missing delimiters,
 * case handling and the default returned on failure.
 */
#include "common/stringroutines.h"

#include <QtTest>

// Each private slot is a test function run by QTest; pointToText has no data slot and checks fixed
// values instead.
class TestStringRoutines : public QObject
{
    Q_OBJECT
private slots:
    void tagContent_data();
    void tagContent();
    void removeTag_data();
    void removeTag();
    void fetchToken_data();
    void fetchToken();
    void lastPos_data();
    void lastPos();
    void replaceText_data();
    void replaceText();
    void textToList_data();
    void textToList();
    void textToPoint_data();
    void textToPoint();
    void pointToText();
    void splitBoardLines_data();
    void splitBoardLines();
};

void TestStringRoutines::tagContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "a<b>Inner Text</b>c"
                           << "b"
                           << "Inner Text";
    // The tag name is matched without regard to case on either side, but the content comes back
    // with its own case unchanged.
    QTest::newRow("tag case ignored, content case kept") << "<HELP>Use It</help>"
                                                         << "Help"
                                                         << "Use It";
    // Only the first pair is read: the content ends at the first closing tag after the first
    // opening one.
    QTest::newRow("first pair wins") << "<t>one</t><t>two</t>"
                                     << "t"
                                     << "one";
    // A present but empty pair gives "" and not the default, so a caller can tell an empty tag
    // from a missing one.
    QTest::newRow("empty content") << "<t></t>"
                                   << "t"
                                   << "";
    // The default is the third argument passed in tagContent(), "none" here; it comes back only
    // when one of the two tags is absent.
    QTest::newRow("no opening tag gives default") << "one</t>"
                                                  << "t"
                                                  << "none";
    QTest::newRow("no closing tag gives default") << "<t>one"
                                                  << "t"
                                                  << "none";
    QTest::newRow("empty text gives default") << ""
                                              << "t"
                                              << "none";
    // A closing tag before the opening one still counts as found. The result is an empty string,
    // not the default, even though a later opening tag exists.
    QTest::newRow("closing tag before the opening one") << "a</b>x<b>y"
                                                        << "b"
                                                        << "";
    // Even a complete pair after a stray closing tag is not read: the stray one decides, and the
    // result stays empty.
    QTest::newRow("closing tag before both") << "a</b>x<b>y</b>"
                                             << "b"
                                             << "";
}

void TestStringRoutines::tagContent()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QString, expected);
    // "none" differs from every real content in the rows, so a row that expects it proves the
    // failure path was taken.
    QCOMPARE(TagContent(text, tag, QStringLiteral("none")), expected);
}

void TestStringRoutines::removeTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one pair") << "a<x>gone</x>b"
                              << "ab";
    // One call removes all pairs, and it matches the tag name in any mix of cases on either tag.
    QTest::newRow("every pair, any case") << "1<X>a</x>2<x>b</X>3"
                                          << "123";
    // Without a closing tag nothing is removed, so text after a lone opening tag is never lost.
    QTest::newRow("unclosed pair stays") << "a<x>open"
                                         << "a<x>open";
    QTest::newRow("no pair") << "plain"
                             << "plain";
}

void TestStringRoutines::removeTag()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The tag name "x" is fixed here; the rows vary only the case of the tags in the text.
    QCOMPARE(RemoveTag(text, QStringLiteral("x")), expected);
}

void TestStringRoutines::fetchToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    // FetchToken takes the text by reference: it returns the part before the first separator and
    // leaves in text what follows that separator, which fetchToken() checks as rest.
    QTest::newRow("default separator") << "a|b|c"
                                       << "|"
                                       << "a"
                                       << "b|c";
    QTest::newRow("other separator") << "key=value"
                                     << "="
                                     << "key"
                                     << "value";
    // With no separator the whole text is the token and nothing is left behind.
    QTest::newRow("no separator takes all") << "whole"
                                            << "|"
                                            << "whole"
                                            << "";
    // An empty token yields the default, yet the separator is still consumed: "|rest" leaves
    // "rest".
    QTest::newRow("empty token gives default") << "|rest"
                                               << "|"
                                               << "dflt"
                                               << "rest";
    QTest::newRow("empty text gives default") << ""
                                              << "|"
                                              << "dflt"
                                              << "";
    // A two-character separator is removed whole, so "a::b" leaves "b" and not ":b".
    QTest::newRow("longer separator") << "a::b"
                                      << "::"
                                      << "a"
                                      << "b";
}

void TestStringRoutines::fetchToken()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QCOMPARE(FetchToken(text, separator, QStringLiteral("dflt")), token);
    // FetchToken changed text in place, so comparing it with rest checks the remainder.
    QCOMPARE(text, rest);
}

void TestStringRoutines::lastPos_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Positions count from 1, and 0 means not found. The last "ab" in "abxab" starts at the fourth
    // character, so the result is 4; an "a" at the very start gives 1.
    QTest::newRow("last of several") << "ab"
                                     << "abxab" << 4;
    QTest::newRow("at the start") << "a"
                                  << "abc" << 1;
    QTest::newRow("missing") << "z"
                             << "abc" << 0;
    QTest::newRow("case matters") << "A"
                                  << "abc" << 0;
    // An empty part counts as not found; it does not match at some position.
    QTest::newRow("empty part") << ""
                                << "abc" << 0;
}

void TestStringRoutines::lastPos()
{
    QFETCH(QString, part);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(LastPos(part, text), expected);
}

void TestStringRoutines::replaceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    // The search ignores case, and the flag chooses between replacing every match and only the
    // first.
    QTest::newRow("all, any case") << "Foo foo FOO" << true << "x x x";
    QTest::newRow("first only") << "Foo foo" << false << "x foo";
    QTest::newRow("none") << "bar" << true << "bar";
}

void TestStringRoutines::replaceText()
{
    QFETCH(QString, text);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    // The search text "foo" and the replacement "x" are fixed; the rows vary only the text and the
    // flag.
    QCOMPARE(ReplaceText(text, QStringLiteral("foo"), QStringLiteral("x"), all), expected);
    // A replacement that holds the searched text is not replaced again.
    QCOMPARE(ReplaceText(QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aa"), true),
             QStringLiteral("aaaa"));
}

void TestStringRoutines::textToList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");
    // A separator leaves an empty entry between the parts around it: "a|b" gives "a", "", "b".
    QTest::newRow("empty entry between parts") << "a|b"
                                               << "|" << QStringList{"a", "", "b"};
    // The separator is matched without regard to case, so both "XY" and "xy" split.
    QTest::newRow("separator case ignored") << "aXYbxyc"
                                            << "xy" << QStringList{"a", "", "b", "", "c"};
    // A trailing separator gives a single empty entry after "a".
    QTest::newRow("trailing separator") << "a|"
                                        << "|" << QStringList{"a", ""};
    QTest::newRow("no separator") << "abc"
                                  << "|" << QStringList{"abc"};
    // A CR LF already in the text splits without an empty entry, unlike a separator.
    QTest::newRow("existing line ends") << "a\r\nb|c"
                                        << "|" << QStringList{"a", "b", "", "c"};
}

void TestStringRoutines::textToList()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, expected);
    QCOMPARE(TextToList(text, separator), expected);
}

void TestStringRoutines::textToPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("plain") << "12,34" << QPoint(12, 34);
    // Blanks anywhere are dropped before parsing, so " 1 2 , 3 " reads as 12 and 3.
    QTest::newRow("blanks removed") << " 1 2 , 3 " << QPoint(12, 3);
    QTest::newRow("negative") << "-5,7" << QPoint(-5, 7);
    // A missing or non-numeric part becomes 0, and the other part is kept.
    QTest::newRow("missing y") << "9" << QPoint(9, 0);
    QTest::newRow("invalid x") << "x,4" << QPoint(0, 4);
    QTest::newRow("invalid y") << "4,y" << QPoint(4, 0);
    QTest::newRow("empty") << "" << QPoint(0, 0);
}

void TestStringRoutines::textToPoint()
{
    QFETCH(QString, text);
    QFETCH(QPoint, expected);
    QCOMPARE(TextToPoint(text), expected);
}

void TestStringRoutines::pointToText()
{
    QCOMPARE(PointToText(QPoint(3, 17)), QStringLiteral("3,17"));
    // A negative point converted to text and back comes out unchanged.
    QCOMPARE(TextToPoint(PointToText(QPoint(-2, 40))), QPoint(-2, 40));
}

void TestStringRoutines::splitBoardLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // A final line end adds no empty last entry.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    // A lone LF and a lone CR each end a line as well.
    QTest::newRow("lone LF and CR") << "a\nb\rc" << QStringList{"a", "b", "c"};
    QTest::newRow("empty lines kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    // LF followed by CR is one line end, so no empty line appears between a and b.
    QTest::newRow("LF CR is one end") << "a\n\rb" << QStringList{"a", "b"};
    // Empty text gives no lines at all, while a lone line end gives one empty line.
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("only a line end") << "\r\n" << QStringList{""};
}

void TestStringRoutines::splitBoardLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitBoardLines(text), expected);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestStringRoutines)
#include "tst_stringroutines.moc"

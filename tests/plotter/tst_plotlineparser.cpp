/*
 * Lists the lines TPlotLineParser::parse must accept, with the values and legend names it returns,
 * and the lines it must reject by returning an empty optional. Accepted lines are tuples, bare
 * numbers split by commas, blanks or tabs, and name:value pairs, each optionally after a single
 * prompt. Rejected lines include text, malformed numbers or separators, non-finite or overflowing
 * values, and lines past MaxValues or MaxLineLength.
 */
#include "plotter/plotlineparser.h"

#include <QtTest>
#include <optional>

using TValues = QList<double>;

// The line forms the plotter takes, and the lines it must leave to the console.
class TestPlotLineParser : public QObject
{
    Q_OBJECT
private slots:
    void acceptedForms_data();
    void acceptedForms();
    void ignoredLines_data();
    void ignoredLines();
};

void TestPlotLineParser::acceptedForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<TValues>("values");
    QTest::addColumn<QStringList>("names");

    const TValues pair{21.5, 1006.2};
    // Python tuples, as MicroPython prints them.
    QTest::newRow("tuple") << "(21.5, 1006.2)" << pair << QStringList();
    QTest::newRow("tuple without blanks") << "(21.5,1006.2)" << pair << QStringList();
    // A one-element tuple keeps Python's trailing comma; outside a tuple, a trailing comma is
    // refused.
    QTest::newRow("tuple of one") << "(7,)" << TValues{7} << QStringList();
    QTest::newRow("tuple of integers and negatives")
        << "(1, -2, +3)" << TValues{1, -2, 3} << QStringList();
    // Bare numbers, separated by commas, blanks or tabs.
    QTest::newRow("commas") << "21.5,1006.2" << pair << QStringList();
    QTest::newRow("comma and blank") << "21.5, 1006.2" << pair << QStringList();
    QTest::newRow("blanks") << "21.5 1006.2" << pair << QStringList();
    QTest::newRow("tabs") << "21.5\t1006.2" << pair << QStringList();
    QTest::newRow("one number") << "42" << TValues{42} << QStringList();
    // Leading blanks and a trailing CR are ignored.
    QTest::newRow("line end and indent") << "  21.5 1006.2\r" << pair << QStringList();
    // The forms .5 and 3. count as numbers, and the exponent's sign and letter case may vary: 1e3
    // is 1000 and -2.5E-1 is -0.25.
    QTest::newRow("exponents and bare fractions")
        << "1e3 -2.5E-1 .5 3." << TValues{1000, -0.25, 0.5, 3} << QStringList();
    // name:value pairs: the names become the legend.
    QTest::newRow("pairs") << "t:21.5 p:1006.2" << pair << QStringList{"t", "p"};
    QTest::newRow("pairs with commas") << "t:21.5,p:1006.2" << pair << QStringList{"t", "p"};
    QTest::newRow("pairs with blanks after the colon")
        << "temp: 21.5, pressure_hPa: 1006.2" << pair << QStringList{"temp", "pressure_hPa"};
    // Names may hold digits after their first character; "1t:5" below is refused.
    QTest::newRow("names with digits")
        << "a1:1\tb2:-2" << TValues{1, -2} << QStringList{"a1", "b2"};

    // A program's first line after the prompt it was started from.
    QTest::newRow("after the NodeMCU prompt") << "> (21.5, 1006.2)" << pair << QStringList();
    QTest::newRow("after the MicroPython prompt")
        << ">>> t:21.5 p:1006.2" << pair << QStringList{"t", "p"};

    TValues many;
    QStringList words;
    // Exactly MaxValues numbers, 0 up to MaxValues - 1, are still accepted.
    for (int i = 0; i < TPlotLineParser::MaxValues; ++i) {
        many.append(i);
        words.append(QString::number(i));
    }
    QTest::newRow("as many values as allowed") << words.join(' ') << many << QStringList();
}

void TestPlotLineParser::acceptedForms()
{
    QFETCH(QString, line);
    QFETCH(TValues, values);
    QFETCH(QStringList, names);
    const std::optional<TPlotLine> parsed = TPlotLineParser::parse(line);
    QVERIFY(parsed);
    QCOMPARE(parsed->values, values);
    QCOMPARE(parsed->names, names);
}

void TestPlotLineParser::ignoredLines_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << " \t ";
    QTest::newRow("text") << "Temperature 25.08 C, pressure 1006.53 hPa";
    QTest::newRow("half a number") << "12abc";
    QTest::newRow("number then word") << "12 abc";
    QTest::newRow("word then number") << "abc 12";
    QTest::newRow("two signs") << "--5";
    // A sign is taken only at the start of a number, so "1-2" and the date below are refused
    // rather than split.
    QTest::newRow("dash between numbers") << "1-2";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("lone comma") << ",";
    QTest::newRow("leading comma") << ",1,2";
    QTest::newRow("trailing comma") << "1,2,";
    QTest::newRow("double comma") << "1,,2";
    QTest::newRow("hexadecimal") << "0x1f";
    QTest::newRow("nan and inf") << "nan inf";
    // 1e999 overflows a double and is refused.
    QTest::newRow("too large for a double") << "1e999";
    QTest::newRow("unclosed tuple") << "(1, 2";
    QTest::newRow("empty tuple") << "()";
    QTest::newRow("tuple with text") << "(1, 'a')";
    QTest::newRow("nested tuple") << "((1, 2), 3)";
    QTest::newRow("tuple followed by text") << "(1, 2) ok";
    QTest::newRow("a list") << "[1, 2]";
    // Every name needs a value, and once any pair appears, every value needs a name.
    QTest::newRow("name without value") << "t: p:2";
    QTest::newRow("value without name") << ":5";
    QTest::newRow("names mixed with bare numbers") << "t:1 2";
    QTest::newRow("name starting with a digit") << "1t:5";
    QTest::newRow("MicroPython prompt") << ">>> ";
    // A prompt counts only with a blank after it, and only once.
    QTest::newRow("prompt without a blank") << ">5";
    QTest::newRow("two prompts") << "> > 5";
    QTest::newRow("a date") << "2024-02-29";
    // Refused like "1t:5", since the part before a colon is not a name.
    QTest::newRow("a time") << "12:30:15";

    QStringList tooMany;
    // i runs up to MaxValues inclusive, which gives one value more than allowed.
    for (int i = 0; i <= TPlotLineParser::MaxValues; ++i)
        tooMany.append(QString::number(i));
    QTest::newRow("more values than allowed") << tooMany.join(',');
    QTest::newRow("tuple of more values than allowed") << "(" + tooMany.join(',') + ")";
    // Within the value limit, but longer than a plot line may be.
    QTest::newRow("overlong line")
        << "1" + QString(TPlotLineParser::MaxLineLength, QLatin1Char(' ')) + "2";
}

void TestPlotLineParser::ignoredLines()
{
    QFETCH(QString, line);
    QVERIFY(!TPlotLineParser::parse(line));
}

QTEST_GUILESS_MAIN(TestPlotLineParser)
#include "tst_plotlineparser.moc"

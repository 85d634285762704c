/*
 * Checks that TAnsiText turns board output carrying ANSI escape sequences into runs of text, each
 * with one colour and a bold flag. feed passes each row's pieces in order to one decoder. The
 * current colour and any unfinished sequence must therefore carry over between calls. The second
 * test cuts one output at every position and requires the same text and per-character colours as
 * feeding it whole.
 */
#include "device/ansitext.h"

#include <QtTest>

using TRuns = QList<TAnsiText::TRun>;
Q_DECLARE_METATYPE(TRuns)

namespace
{

// Builds an expected run; left at its defaults it is plain, unbolded text in the decoder's default
// colour.
TAnsiText::TRun run(const QString &text, int colour = TAnsiText::DefaultColour, bool bold = false)
{
    return {text, colour, bold};
}

} // namespace

// Board output with ANSI colours: runs of one colour, other sequences gone, pieces cut anywhere.
class TestAnsiText : public QObject
{
    Q_OBJECT
private slots:
    void feed_data();
    void feed();
    void cutAnywhereGivesTheSameRuns();
};

void TestAnsiText::feed_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<TRuns>("runs");
    QTest::newRow("plain") << QStringList{"heap 41234\n"} << TRuns{run("heap 41234\n")};
    QTest::newRow("red, then reset")
        << QStringList{"\x1b[31mERROR\x1b[0m ok"} << TRuns{run("ERROR", 1), run(" ok")};
    // 92 is a bright foreground, expected as colour 10; 22 ends bold but keeps the colour until 39
    // restores the default.
    QTest::newRow("bright and bold") << QStringList{"\x1b[1;92mPASS\x1b[22m!\x1b[39m."}
                                     << TRuns{run("PASS", 10, true), run("!", 10), run(".")};
    QTest::newRow("empty parameters reset")
        << QStringList{"\x1b[33ma\x1b[mb"} << TRuns{run("a", 3), run("b")};
    QTest::newRow("cursor and erase sequences dropped")
        << QStringList{"\x1b[2J\x1b[H\x1b[Kready"} << TRuns{run("ready")};
    QTest::newRow("background codes ignored") << QStringList{"\x1b[44mx"} << TRuns{run("x")};
    QTest::newRow("colour lasts into the next piece")
        << QStringList{"\x1b[36mone\n", "two"} << TRuns{run("one\n", 6), run("two", 6)};
    // The sequence is split between feeds, so its first half must be held back and never come out
    // as text.
    QTest::newRow("sequence cut at the piece's end")
        << QStringList{"a\x1b[3", "2mb"} << TRuns{run("a"), run("b", 2)};
    QTest::newRow("escape alone at the end")
        << QStringList{"a\x1b", "[35mb"} << TRuns{run("a"), run("b", 5)};
    // Forty parameter digits is too long to be taken as a sequence, so the whole input returns
    // unchanged as one plain run.
    QTest::newRow("unfinished sequence too long stays text")
        << QStringList{"\x1b[" + QString(40, '1') + "x"}
        << TRuns{run("\x1b[" + QString(40, '1') + "x")};
}

void TestAnsiText::feed()
{
    QFETCH(QStringList, pieces);
    QFETCH(TRuns, runs);
    TAnsiText ansi;
    TRuns found;
    for (const QString &piece : pieces)
        found += ansi.feed(piece);
    QCOMPARE(found.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(found[i].text, runs[i].text);
        QCOMPARE(found[i].colour, runs[i].colour);
        QCOMPARE(found[i].bold, runs[i].bold);
    }
}

// The same output cut at every place: the same text in the same colours.
void TestAnsiText::cutAnywhereGivesTheSameRuns()
{
    const QString output =
        QStringLiteral("\x1b[32m>>> \x1b[0mtemp \x1b[1;91m31.5\x1b[0m C\r\n\x1b[Kdone");
    QString whole;
    QList<int> colours;
    {
        TAnsiText ansi;
        for (const TAnsiText::TRun &r : ansi.feed(output)) {
            whole += r.text;
            // One colour entry per character, so the comparison still passes when cuts split the
            // text into different runs, as long as every character keeps its colour.
            colours += QList<int>(r.text.size(), r.colour);
        }
    }
    QCOMPARE(whole, QStringLiteral(">>> temp 31.5 C\r\ndone"));
    for (qsizetype cut = 1; cut < output.size(); ++cut) {
        TAnsiText ansi;
        QString text;
        QList<int> cutColours;
        for (const QString &piece : {output.left(cut), output.mid(cut)}) {
            for (const TAnsiText::TRun &r : ansi.feed(piece)) {
                text += r.text;
                cutColours += QList<int>(r.text.size(), r.colour);
            }
        }
        QCOMPARE(text, whole);
        QCOMPARE(cutColours, colours);
    }
}

QTEST_GUILESS_MAIN(TestAnsiText)
#include "tst_ansitext.moc"

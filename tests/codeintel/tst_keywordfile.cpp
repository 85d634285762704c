/*
 * Tests ParseProposalLine, which turns one keyword entry into a TProposalItem. An entry marks the
 * kind with <k>, the word with <w>, parameters with <p> and the hint with <h>, and the item holds
 * the text to insert, a two-column styled item text and a hint. prettyColumnText and
 * parsePrettyText read the styled text back. TKeywordFile::loadKeywords appends one key of a
 * section, and its numbered continuations, to TProposalLists. TLuaEnvironment::build turns a
 * file's object sections into a Lua stub script, and load also writes it to a cache file. The
 * shipped-file tests need ZARVEX_DATA_DIR to point at the data folder.
 */
#include "codeintel/keywordfile.h"
#include "codeintel/luaenvironment.h"
#include "codeintel/prettytext.h"
#include "codeintel/proposallists.h"
#include "platform/apppaths.h"
#include "support/testfolders.h"

#include <QtTest>

// Keyword files: one entry becoming a popup item, keys with numbered continuations, and the
// stub script the Lua check builds from a file's objects.
class TstKeywordFile : public QObject
{
    Q_OBJECT
private slots:
    void entryToItem_data();
    void entryToItem();
    void itemColumnsAndColours();
    void continuationsAndDuplicates();
    void stubScript();
    void shippedFilesLoad_data();
    void shippedFilesLoad();
};

void TstKeywordFile::entryToItem_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("addParams");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word"); // the plain text of the word column
    QTest::addColumn<QString>("hint");

    // Without tags the entry is inserted as it stands, with no kind and no hint.
    QTest::newRow("plain word") << "print" << false << "print"
                                << ""
                                << "print"
                                << "";
    QTest::newRow("marked up") << "<k>function</k><w>node.restart()</w><h>H</h>" << false
                               << "node.restart()"
                               << "function"
                               << "node.restart()"
                               << "H";
    // Without addParams the text inside <p> is left out of the insert text but is still shown in
    // the word column.
    QTest::newRow("parameters left out")
        << "<k>function</k><w>gpio.mode(<p>pin, mode</p>)</w>" << false << "gpio.mode()"
        << "function"
        << "gpio.mode(pin, mode)"
        << "";
    QTest::newRow("parameters put in")
        << "<k>function</k><w>gpio.mode(<p>pin, mode</p>)</w>" << true << "gpio.mode(pin, mode)"
        << "function"
        << "gpio.mode(pin, mode)"
        << "";
    // Markup is recognised only by a lower-case <w>. With upper-case tags the whole entry becomes
    // the insert text and the word.
    QTest::newRow("upper-case word tag is no markup")
        << "<K>x</K><W>word</W>" << false << "<K>x</K><W>word</W>"
        << ""
        << "<K>x</K><W>word</W>"
        << "";
    // Once a lower-case <w> makes the entry markup, the <K> and <H> tags are read whatever their
    // case.
    QTest::newRow("other tags in any case once marked up")
        << "<K>field</K><w>OUTPUT</w><H>help</H>" << false << "OUTPUT"
        << "field"
        << "OUTPUT"
        << "help";
    // The {\n} mark is passed into the hint unchanged.
    QTest::newRow("line break mark kept in help") << "<w>x</w><h>one{\\n}two</h>" << false << "x"
                                                  << ""
                                                  << "x"
                                                  << "one{\\n}two";
    // <k> has no </k> here, so the kind is empty, yet <w> is still found and read.
    QTest::newRow("missing closing tag gives empty content")
        << "<k>function<w>f()</w>" << false << "f()"
        << ""
        << "f()"
        << "";
}

void TstKeywordFile::entryToItem()
{
    QFETCH(QString, entry);
    QFETCH(bool, addParams);
    TProposalStyle style;
    style.addParams = addParams;
    const TProposalItem item = ParseProposalLine(entry, style);
    QTEST(item.insertText, "insert");
    // Column 0 is trimmed because the kind is written with a trailing space, as in "function "
    // below.
    QTEST(prettyColumnText(item.itemText, 0).trimmed(), "kind");
    QTEST(prettyColumnText(item.itemText, 1), "word");
    QTEST(item.hintText, "hint");
}

void TstKeywordFile::itemColumnsAndColours()
{
    TProposalStyle style;
    style.kindColour = 0x563412; // red 0x12, green 0x34, blue 0x56
    style.wordColour = 0;
    const TProposalItem item =
        ParseProposalLine(QStringLiteral("<k>function</k><w>mode(<p>pin</p>)</w>"), style);
    // The kind carries the kind colour and is followed by \column{}. The word is bold, and the
    // bold is switched off around the italic parameters.
    QCOMPARE(item.itemText,
             QStringLiteral("\\color{$563412}function \\column{}\\style{+B}\\color{$0000}"
                            "mode(\\style{-B}\\style{+I}pin\\style{-I}\\style{+B})\\style{-B}"));
    // A new run starts at each style change: "function ", "mode(", "pin" and ")". The last one
    // lies in the second column.
    const QList<TPrettyRun> runs = parsePrettyText(item.itemText);
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs.at(0).colour, QColor(0x12, 0x34, 0x56));
    QCOMPARE(runs.at(0).column, 0);
    QVERIFY(runs.at(1).bold && !runs.at(1).italic);
    QVERIFY(!runs.at(2).bold && runs.at(2).italic);
    QCOMPARE(runs.at(2).text, QStringLiteral("pin"));
    QCOMPARE(runs.at(3).column, 1);
}

void TstKeywordFile::continuationsAndDuplicates()
{
    TTestFolders folders;
    const QString path = folders.root() + QStringLiteral("/test.syntax");
    // A "|" puts several entries on one line. Continuations are numbered from .0 after the plain
    // key.
    writeTextFile(path, "[main]\n"
                        "keywords=alpha|<k>function</k><w>beta()</w><h>first</h>\n"
                        "keywords.0=gamma|<k>function</k><w>BETA()</w><h>second</h>\n"
                        "keywords.2=delta\n"
                        "[object-node]\n"
                        "fields=<k>constant</k><w>A</w>\n"
                        "methods.0=<w>restart()</w>\n");
    const TKeywordFile file(path);
    TProposalLists lists;
    file.loadKeywords(lists, QStringLiteral("main"), QStringLiteral("keywords"), {});
    // keywords.2 is not read: keywords.1 is missing. BETA() is beta() again: the first wins.
    QCOMPARE(lists.insertList, QStringList({"alpha", "beta()", "gamma"}));
    // The hint at index 1 is that of beta(), taken from the entry loaded first.
    QCOMPARE(lists.hintList.at(1), QStringLiteral("first"));
    QCOMPARE(lists.itemList.size(), 3);

    TProposalLists members;
    file.loadKeywords(members, QStringLiteral("object-node"), QStringLiteral("fields"), {});
    // A second loadKeywords into the same lists appends to what the first one loaded.
    file.loadKeywords(members, QStringLiteral("object-node"), QStringLiteral("methods"), {});
    QCOMPARE(members.insertList, QStringList({"A", "restart()"}));

    TProposalLists none;
    // A file that does not exist makes loadKeywordsOneKey return false and add nothing.
    QVERIFY(!TKeywordFile(path + QStringLiteral(".missing"))
                 .loadKeywordsOneKey(none, QStringLiteral("main"), QStringLiteral("keywords"), {}));
    QCOMPARE(none.count(), 0);
}

void TstKeywordFile::stubScript()
{
    TTestFolders folders;
    const QString path = folders.root() + QStringLiteral("/lua.syntax");
    // The fixture covers several cases. The plain methods key gives no function. Dotted and colon
    // names make sub-tables. The entry "plain", which has no <w>, gives nothing. The wifi-sta
    // section is not listed in objects.
    writeTextFile(path, "[main]\nobjects=net\n"
                        "[object-net]\n"
                        "methods=<w>ignored()</w>\n"
                        "methods.0=<w>open()</w>|<w>connect(<p>...</p>)</w>\n"
                        "methods.1=<w>dns.resolve(<p>host</p>)</w>|<w>sock:send()</w>|plain\n"
                        "[object-wifi-sta]\nmethods.0=<w>config()</w>\n");
    const QString script = TLuaEnvironment::build(TKeywordFile(path));
    // Each function takes "..." whatever its parameters were, and is defined only when the name is
    // still nil. A colon name becomes a method definition. The "-" in a section name becomes "_".
    // Each object ends with an extra CR.
    QCOMPARE(
        script,
        QStringLiteral(
            "net=net or {}; net.dns=net.dns or {}; net.sock=net.sock or {}; "
            " if net.open==nil then function net.open(...) return _STUB end end;\r"
            " if net.connect==nil then function net.connect(...) return _STUB end end;\r"
            " if net.dns.resolve==nil then function net.dns.resolve(...) return _STUB end end;\r"
            " if net.sock.send==nil then function net.sock:send(...) return _STUB end end;\r"
            "\r"
            "wifi_sta=wifi_sta or {};  if wifi_sta.config==nil then function "
            "wifi_sta.config(...) return _STUB end end;\r\r"));

    // The cache beside the keyword file holds the script with CR LF line ends.
    QCOMPARE(TLuaEnvironment::cacheFileFor(path), folders.root() + QStringLiteral("/lua.gobj"));
    TLuaEnvironment::reset();
    // load gives the same script that build produced and puts it in the cache file.
    QCOMPARE(TLuaEnvironment::load(path), script);
    // The cache file holds the UTF-8 bytes of the script.
    QCOMPARE(readFileBytes(folders.root() + QStringLiteral("/lua.gobj")),
             QString(script).replace(QLatin1Char('\r'), QStringLiteral("\r\n")).toUtf8());
    TLuaEnvironment::reset();
}

void TstKeywordFile::shippedFilesLoad_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("member");
    // "wifi.sta" names the section "object-wifi.sta", as the concatenations below show.
    QTest::newRow("Lua") << "Lua"
                         << "node"
                         << "restart()";
    QTest::newRow("Lua nested table") << "Lua"
                                      << "wifi.sta"
                                      << "config()";
    QTest::newRow("Python") << "Python"
                            << "machine"
                            << "Pin()";
    QTest::newRow("Python class") << "Python"
                                  << "Pin"
                                  << "value()";
}

void TstKeywordFile::shippedFilesLoad()
{
    QFETCH(QString, language);
    QFETCH(QString, object);
    QFETCH(QString, member);
    // The trailing slash is needed because the paths built from programFolder add no separator of
    // their own.
    appPaths().programFolder = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/');
    const TKeywordFile file(TKeywordFile::pathFor(language));
    QVERIFY(file.exists());
    TProposalLists objects;
    file.loadKeywords(objects, QStringLiteral("main"), QStringLiteral("objects"), {});
    // On failure, the message lists every object name that was loaded.
    QVERIFY2(objects.holds(object), qPrintable(objects.insertList.join(' ')));
    TProposalLists members;
    file.loadKeywords(members, QStringLiteral("object-") + object, QStringLiteral("fields"), {});
    file.loadKeywords(members, QStringLiteral("object-") + object, QStringLiteral("methods"), {});
    QVERIFY2(members.holds(member), qPrintable(members.insertList.join(' ')));
    // Every object listed has a section with members.
    for (const QString &name : objects.insertList) {
        TProposalLists entries;
        file.loadKeywords(entries, QStringLiteral("object-") + name, QStringLiteral("fields"), {});
        file.loadKeywords(entries, QStringLiteral("object-") + name, QStringLiteral("methods"), {});
        QVERIFY2(entries.count() > 0, qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TstKeywordFile)
#include "tst_keywordfile.moc"

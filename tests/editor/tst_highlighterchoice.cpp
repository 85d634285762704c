/*
 * Checks the highlighter table and everything derived from it. That covers the kind chosen for a
 * file name, the open-dialog filter built from every entry, the save-dialog filter for one kind,
 * and the conversion of bar-separated filter strings into Qt name filters. Each check is
 * data-driven: a _data slot declares columns and adds rows, and the slot of the same name runs
 * once per row and reads it through QFETCH.
 */
#include "editor/highlighterchoice.h"
#include "platform/filefilters.h"

#include <QtTest>

// Registers THighlighterKind as a metatype so it can be used as a QTest column type and read back
// with QFETCH.
Q_DECLARE_METATYPE(THighlighterKind)

class TestHighlighterChoice : public QObject
{
    Q_OBJECT
private slots:
    void highlighters_data();
    void highlighters();
    void choiceByFileName_data();
    void choiceByFileName();
    void openDialogFilter();
    void saveDialogFilter_data();
    void saveDialogFilter();
    void nameFilters_data();
    void nameFilters();
};

// Each row gives the entry expected at one position of the table, so the order of rows must follow
// the table. Rows 3 and 4 share the same HTML filter and extensions and differ only in kind and
// language name.
void TestHighlighterChoice::highlighters_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<THighlighterKind>("kind");
    QTest::addColumn<QString>("languageName");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("extensions");

    QTest::newRow("C#") << 0 << hlCSharp << "C#"
                        << "C# Files (*.cs)|*.cs" << QStringList{".cs"};
    QTest::newRow("C/C++") << 1 << hlCpp << "C/C++"
                           << "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp; *.ino"
                           << QStringList{".cpp", ".h", ".hpp", ".ino"};
    QTest::newRow("CSS") << 2 << hlCss << "Cascading Style Sheet"
                         << "Cascading Stylesheets (*.css)|*.css" << QStringList{".css"};
    QTest::newRow("HTML with embedded parts")
        << 3 << hlHtmlEmbedded << "General Multi-Highlighter"
        << "HTML Documents (*.htm;*.html)|*.htm;*.html" << QStringList{".htm", ".html"};
    QTest::newRow("HTML") << 4 << hlHtml << "HTML"
                          << "HTML Documents (*.htm;*.html)|*.htm;*.html"
                          << QStringList{".htm", ".html"};
    QTest::newRow("JavaScript") << 5 << hlJavaScript << "JavaScript"
                                << "Javascript Files (*.js)|*.js" << QStringList{".js"};
    QTest::newRow("Lua") << 6 << hlLua << "Lua"
                         << "Lua files (*.lua)|*.lua" << QStringList{".lua"};
    QTest::newRow("Perl") << 7 << hlPerl << "Perl"
                          << "Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi"
                          << QStringList{".pl", ".pm", ".cgi"};
    QTest::newRow("Python") << 8 << hlPython << "Python"
                            << "Python Files (*.py)|*.py" << QStringList{".py"};
}

void TestHighlighterChoice::highlighters()
{
    QFETCH(int, index);
    QFETCH(THighlighterKind, kind);
    QFETCH(QString, languageName);
    QFETCH(QString, filter);
    QFETCH(QStringList, extensions);
    const QList<THighlighterInfo> &list = THighlighterChoice::highlighters();
    // The table size is checked on every row, so adding or removing an entry fails every row, not
    // only the rows whose index shifts.
    QCOMPARE(list.size(), 9);
    const THighlighterInfo &entry = list.at(index);
    QCOMPARE(int(entry.kind), int(kind));
    QCOMPARE(entry.languageName, languageName);
    QCOMPARE(entry.filter, filter);
    QCOMPARE(entry.extensions, extensions);
    // Lookup by kind must agree with lookup by position, so info() and the list check each other.
    QCOMPARE(THighlighterChoice::info(kind).languageName, languageName);
}

// The kind comes from the text after the last dot of the file name, compared without case, and it
// must equal a listed extension exactly. The ".htm" and ".html" rows expect the embedded-HTML kind
// at index 3, not plain HTML at index 4, although both entries list them. No entry lists ".c", so
// it gives hlNone.
void TestHighlighterChoice::choiceByFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<THighlighterKind>("kind");

    QTest::newRow("code.ino") << "/p/code.ino" << hlCpp;
    QTest::newRow("CODE.INO") << "/p/CODE.INO" << hlCpp;
    QTest::newRow("page.htm") << "/p/page.htm" << hlHtmlEmbedded;
    QTest::newRow("page.html") << "/p/page.html" << hlHtmlEmbedded;
    QTest::newRow("PAGE.HTML") << "/p/PAGE.HTML" << hlHtmlEmbedded;
    QTest::newRow("Page.Htm") << "/p/Page.Htm" << hlHtmlEmbedded;
    QTest::newRow("notes.txt") << "/p/notes.txt" << hlNone;
    QTest::newRow("main.c") << "/p/main.c" << hlNone;
    QTest::newRow("MAIN.C") << "/p/MAIN.C" << hlNone;
    QTest::newRow("x.cs") << "x.cs" << hlCSharp;
    QTest::newRow("x.cpp") << "x.cpp" << hlCpp;
    QTest::newRow("x.h") << "x.h" << hlCpp;
    QTest::newRow("X.HPP") << "X.HPP" << hlCpp;
    QTest::newRow("x.css") << "x.css" << hlCss;
    QTest::newRow("x.js") << "x.js" << hlJavaScript;
    QTest::newRow("init.lua") << "/p/init.lua" << hlLua;
    QTest::newRow("INIT.LUA") << "/p/INIT.LUA" << hlLua;
    QTest::newRow("x.pl") << "x.pl" << hlPerl;
    QTest::newRow("x.pm") << "x.pm" << hlPerl;
    QTest::newRow("x.cgi") << "x.cgi" << hlPerl;
    QTest::newRow("main.py") << "/p/main.py" << hlPython;
    // Only the last extension counts: "backup.lua.py" ends in ".py" and so is Python.
    QTest::newRow("last extension counts") << "/p/backup.lua.py" << hlPython;
    // The dot belongs to the folder "v1.lua", and the file name "readme" has no extension, so no
    // highlighter is chosen.
    QTest::newRow("dots in the folder") << "/p/v1.lua/readme" << hlNone;
    // A partial match is not enough: ".hp" is only the start of ".hpp", and ".pyc" is longer than
    // ".py".
    QTest::newRow("prefix of a pattern: .hp") << "x.hp" << hlNone;
    QTest::newRow("prefix of a pattern: .in") << "x.in" << hlNone;
    QTest::newRow("prefix of a pattern: .p") << "x.p" << hlNone;
    QTest::newRow("longer than a pattern: .pyc") << "x.pyc" << hlNone;
    QTest::newRow("longer than a pattern: .luac") << "x.luac" << hlNone;
    QTest::newRow("no extension") << "/p/Makefile" << hlNone;
    QTest::newRow("ending in a dot") << "/p/file." << hlNone;
    QTest::newRow("empty") << "" << hlNone;
}

void TestHighlighterChoice::choiceByFileName()
{
    QFETCH(QString, path);
    QFETCH(THighlighterKind, kind);
    // Both kinds are cast to int, so QCOMPARE compares plain integers.
    QCOMPARE(int(THighlighterChoice::GetHighlighterForFile(path)), int(kind));
}

void TestHighlighterChoice::openDialogFilter()
{
    const QString filter = THighlighterChoice::openDialogFilter();
    // The expected string has every entry's filter in table order, each followed by a bar, so the
    // shared HTML filter appears twice. It ends with "All files|*.*|".
    QCOMPARE(filter, QStringLiteral("C# Files (*.cs)|*.cs|"
                                    "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp; *.ino|"
                                    "Cascading Stylesheets (*.css)|*.css|"
                                    "HTML Documents (*.htm;*.html)|*.htm;*.html|"
                                    "HTML Documents (*.htm;*.html)|*.htm;*.html|"
                                    "Javascript Files (*.js)|*.js|"
                                    "Lua files (*.lua)|*.lua|"
                                    "Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi|"
                                    "Python Files (*.py)|*.py|"
                                    "All files|*.*|"));
    // Ten name filters come back: nine highlighters plus "All files". The last one gets its "*.*"
    // pattern appended in parentheses.
    const QStringList entries = fileFiltersToNameFilters(filter);
    QCOMPARE(entries.size(), 10);
    QCOMPARE(entries.at(6), QStringLiteral("Lua files (*.lua)"));
    QCOMPARE(entries.last(), QStringLiteral("All files (*.*)"));
}

// A path with no highlighter, whether untitled or a ".txt" file, gets the all-files filter with
// its trailing bar. A known kind gets only its own filter, with no trailing bar. "index.html" maps
// to the embedded-HTML kind, which carries the same filter string as plain HTML.
void TestHighlighterChoice::saveDialogFilter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filter");
    QTest::newRow("untitled") << ""
                              << "All files|*.*|";
    QTest::newRow("plain text") << "/p/notes.txt"
                                << "All files|*.*|";
    QTest::newRow("Lua") << "/p/init.lua"
                         << "Lua files (*.lua)|*.lua";
    QTest::newRow("HTML") << "/p/index.html"
                          << "HTML Documents (*.htm;*.html)|*.htm;*.html";
}

void TestHighlighterChoice::saveDialogFilter()
{
    QFETCH(QString, path);
    QFETCH(QString, filter);
    QCOMPARE(THighlighterChoice::saveDialogFilter(THighlighterChoice::GetHighlighterForFile(path)),
             filter);
}

void TestHighlighterChoice::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // A description's own list of patterns is not shown twice; the patterns that apply are.
    QTest::newRow("one entry without a final bar")
        << "Lua files (*.lua)|*.lua" << QStringList{"Lua files (*.lua)"};
    // The pattern half is split on ';' and the blank before "*.ino" is dropped. The four patterns
    // are joined by single spaces and replace the description's own "(*.cpp,*.h,*.hpp)".
    QTest::newRow("patterns with blanks") << "C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp; *.ino"
                                          << QStringList{"C++ files (*.cpp *.h *.hpp *.ino)"};
    QTest::newRow("list with semicolons") << "HTML Documents (*.htm;*.html)|*.htm;*.html"
                                          << QStringList{"HTML Documents (*.htm *.html)"};
    // Parentheses in the middle of a description are kept, and the patterns are appended after it.
    QTest::newRow("parentheses inside a description stay")
        << "Scripts (Lua) for the board|*.lua"
        << QStringList{"Scripts (Lua) for the board (*.lua)"};
    // Descriptions and patterns alternate between bars. The bar after the last pair adds no
    // further entry.
    QTest::newRow("two entries") << "Zarvex Project file|*.esp|All Files|*.*|"
                                 << QStringList{"Zarvex Project file (*.esp)", "All Files (*.*)"};
    // An empty filter string gives an empty list, not a list with one empty entry.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestHighlighterChoice::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(fileFiltersToNameFilters(filter), expected);
}

QTEST_GUILESS_MAIN(TestHighlighterChoice)
#include "tst_highlighterchoice.moc"

#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/testdialecthost.h"
#include "support/testfolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace
{

const QString fixtures = QStringLiteral(ZARVEX_FIXTURES "/helpconversion/");
const QString pathToHelp = QStringLiteral("/opt/zarvex/help/nodemcu/");

QString fixtureText(const QString &name)
{
    return QString::fromUtf8(readFileBytes(fixtures + name));
}

} // namespace

// Help pages as the viewer gets them: each input file of the fixtures beside the HTML page it
// must become.
class TestHelpConversion : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void captions_data();
    void captions();
    void baseDropsOnlyBarLines();

private:
    std::unique_ptr<TMyESPLanguage> dialect(TESPLanguage language);
    TTestDialectHost fHost;
};

std::unique_ptr<TMyESPLanguage> TestHelpConversion::dialect(TESPLanguage language)
{
    if (language == lngPython)
        return std::make_unique<TPythonLanguage>(fHost);
    return std::make_unique<TLuaLanguage>(fHost);
}

void TestHelpConversion::pages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("input");
    // Title line, table rows dropped, inline code, raw HTML passing through.
    QTest::newRow("lua page") << int(lngLua) << "lua_page.md";
    // Fences that survive classic Markdown marked, "lua" in any case.
    QTest::newRow("lua fences") << int(lngLua) << "lua_fences.md";
    // module, synopsis, function, data, class and method directives.
    QTest::newRow("python directives") << int(lngPython) << "py_directives.rst";
    // ".. only::" blocks of other ports dropped up to the first unindented line.
    QTest::newRow("python ports") << int(lngPython) << "py_ports.rst";
    // :mod: references, directives left inside a line, images and labels, inline code.
    QTest::newRow("python inline") << int(lngPython) << "py_inline.rst";
}

void TestHelpConversion::pages()
{
    QFETCH(int, language);
    QFETCH(QString, input);
    QStringList lines = fixtureText(input).split(QLatin1Char('\n'));
    dialect(TESPLanguage(language))->help_Parse(lines, pathToHelp);
    const QString expected = fixtureText(QFileInfo(input).completeBaseName() + ".html");
    QCOMPARE(lines.join(QLatin1Char('\n')), expected);
    QCOMPARE(lines.first(), QStringLiteral("<link rel=\"stylesheet\" "
                                           "href=\"/opt/zarvex/help/nodemcu/styles/tarn.css\">"));
}

void TestHelpConversion::captions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("lua heading") << int(lngLua) << "# file Module\n\nText\n"
                                 << "file Module";
    QTest::newRow("lua no heading mark") << int(lngLua) << "#file Module\n"
                                         << "#file Module";
    QTest::newRow("lua second-level heading") << int(lngLua) << "## Notes\n"
                                              << "## Notes";
    QTest::newRow("lua empty file") << int(lngLua) << ""
                                    << "";
    QTest::newRow("python :mod:")
        << int(lngPython)
        << ".. _machine:\n\n:mod:`machine` --- functions related to the `hardware`\n"
        << "machine --- functions related to the hardware";
    QTest::newRow("python currentmodule and class")
        << int(lngPython)
        << ".. currentmodule:: machine\n.. _machine.Pin:\n\nclass Pin -- control I/O pins\n"
        << "machine.Pin -- control I/O pins";
    QTest::newRow("python class alone") << int(lngPython) << "\nclass Timer -- timers\n"
                                        << "Timer -- timers";
    QTest::newRow("python first plain line")
        << int(lngPython) << ".. _quickref:\n\nQuick reference for the ESP8266\n=====\n"
        << "Quick reference for the ESP8266";
    QTest::newRow("python class after line 11")
        << int(lngPython) << ".. x\n\nGeneral notes\n\n\n\n\n\n\n\n\nclass Late -- too far down\n"
        << "General notes";
}

void TestHelpConversion::captions()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.txt"));
    writeTextFile(path, text.toUtf8());
    QCOMPARE(dialect(TESPLanguage(language))->help_GetFileItemName(path), caption);
}

void TestHelpConversion::baseDropsOnlyBarLines()
{
    // The base dialect: the file name for the tree, and only the lines beginning with "|"
    // dropped from a page.
    const auto lua = dialect(lngLua);
    QCOMPARE(lua->TMyESPLanguage::help_GetFileItemName(QStringLiteral("/a/b/gpio.md")),
             QStringLiteral("gpio.md"));
    QStringList lines{"|removeme", "text | with bar", " |indented", "|--removeme--", ""};
    lua->TMyESPLanguage::help_Parse(lines, pathToHelp);
    QCOMPARE(lines, (QStringList{"text | with bar", " |indented", ""}));
}

QTEST_GUILESS_MAIN(TestHelpConversion)
#include "tst_helpconversion.moc"

#include "dialects/boardfilelist.h"
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/testdialecthost.h"

#include <QtTest>

// What the dialects send, checked without a board.
class TestDialectCommands : public QObject
{
    Q_OBJECT
private slots:
    void luaUpload_data();
    void luaUpload();
    void pythonUpload_data();
    void pythonUpload();
    void pythonUploadOfManyLines();
    void dialectFields();
    void selectionTests_data();
    void selectionTests();
    void readMarker();
    void hexDumpScript();
    void boardFileList();

private:
    TTestDialectHost fHost;
};

namespace
{

QString writeline(const QString &text)
{
    return QStringLiteral("file.writeline([==[") + text + QStringLiteral("]==]);");
}

const QString luaOpen = QStringLiteral("file.open(\"t.lua\",\"w+\")");
const QString luaClose = QStringLiteral("file.close()");

} // namespace

void TestDialectCommands::luaUpload_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("finalLineBreak");
    QTest::addColumn<QStringList>("middle");
    const QString ten = QStringLiteral("0123456789");
    const QString eighty(80, QLatin1Char('a'));
    const QString four = QStringLiteral("abcd");
    QTest::newRow("three short lines in one command of 87 characters")
        << QStringList{four, four, four} << true
        << QStringList{writeline(four) + writeline(four) + writeline(four)};
    QTest::newRow("a group stays under 100 characters")
        << QStringList{ten, ten, ten} << true
        << QStringList{writeline(ten) + writeline(ten), writeline(ten)};
    QTest::newRow("80 characters: one writeline")
        << QStringList{eighty} << true << QStringList{writeline(eighty)};
    QTest::newRow("81 characters: write then writeline")
        << QStringList{eighty + QLatin1Char('b')} << true
        << QStringList{QStringLiteral("file.write([==[") + eighty + QStringLiteral("]==]);"),
                       writeline(QStringLiteral("b"))};
    const QString seventySix(76, QLatin1Char('c'));
    QTest::newRow("76 characters with nothing pending: no empty command first")
        << QStringList{seventySix, ten} << true
        << QStringList{writeline(seventySix), writeline(ten)};
    QTest::newRow("short line, then a long one flushes it")
        << QStringList{ten, eighty + eighty} << true
        << QStringList{writeline(ten),
                       QStringLiteral("file.write([==[") + eighty + QStringLiteral("]==]);"),
                       writeline(eighty)};
    QTest::newRow("empty lines") << QStringList{QString(), QString()} << true
                                 << QStringList{writeline(QString()) + writeline(QString())};
    QTest::newRow("closing bracket in the line takes a higher level")
        << QStringList{QStringLiteral("s = [==[x]==]")} << true
        << QStringList{QStringLiteral("file.writeline([===[s = [==[x]==]]===]);")};
    QTest::newRow("both closing brackets in the line")
        << QStringList{QStringLiteral("]==] ]===]")} << true
        << QStringList{QStringLiteral("file.writeline([====[]==] ]===]]====]);")};
    QTest::newRow("line ending in part of the closing bracket")
        << QStringList{QStringLiteral("x]==")} << true
        << QStringList{QStringLiteral("file.writeline([===[x]==]===]);")};
    QTest::newRow("no final line break: the last line is written without one")
        << QStringList{ten, ten} << false
        << QStringList{writeline(ten) + QStringLiteral("file.write([==[") + ten +
                       QStringLiteral("]==]);")};
}

void TestDialectCommands::luaUpload()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, finalLineBreak);
    QFETCH(QStringList, middle);
    const TLuaLanguage lua(fHost);
    const QStringList commands =
        lua.uploadCommands(QStringLiteral("t.lua"), {lines, finalLineBreak});
    QCOMPARE(commands, QStringList{luaOpen} + middle + QStringList{luaClose});
}

void TestDialectCommands::pythonUpload_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "print(1)"
                           << "f.write('print(1)\\n');";
    QTest::newRow("two single quotes") << "print('a', 'b')"
                                       << "f.write('print(\\'a\\', \\'b\\')\\n');";
    QTest::newRow("empty line") << ""
                                << "f.write('\\n');";
    QTest::newRow("backslash kept as a backslash") << "s = 'a\\nb'"
                                                   << "f.write('s = \\'a\\\\nb\\'\\n');";
    QTest::newRow("tab and other control characters") << "a\tb\x01"
                                                      << "f.write('a\\x09b\\x01\\n');";
    QTest::newRow("double quotes unchanged") << "\"x\""
                                             << "f.write('\"x\"\\n');";
    QTest::newRow("non-ASCII as escapes") << "café €😀"
                                          << "f.write('caf\\xe9 \\u20ac\\U0001f600\\n');";
}

void TestDialectCommands::pythonUpload()
{
    QFETCH(QString, line);
    QFETCH(QString, command);
    const TPythonLanguage python(fHost);
    const QStringList commands = python.uploadCommands(QStringLiteral("t.py"), {{line}, true});
    QCOMPARE(commands, (QStringList{QStringLiteral("f=open('t.py','w+')"), command,
                                    QStringLiteral("f.close()")}));
}

void TestDialectCommands::pythonUploadOfManyLines()
{
    const TPythonLanguage python(fHost);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QString(i % 7 == 0 ? 150 : 5, QLatin1Char('x')));
    QCOMPARE(python.uploadCommands(QStringLiteral("big.py"), {lines, true}).size(), 202);
    const QStringList noBreak = python.uploadCommands(QStringLiteral("t.py"), {{"a", "b"}, false});
    QCOMPARE(noBreak.at(2), QStringLiteral("f.write('b');"));
}

void TestDialectCommands::dialectFields()
{
    const TLuaLanguage lua(fHost);
    QCOMPARE(lua.prompt, QStringLiteral(">"));
    QCOMPARE(lua.title, QStringLiteral("Lua"));
    QCOMPARE(lua.commands_file, QStringLiteral("lua.cmds"));
    QVERIFY(lua.can_format);
    QCOMPARE(lua.language, lngLua);
    const TPythonLanguage python(fHost);
    QCOMPARE(python.prompt, QStringLiteral(">>>"));
    QCOMPARE(python.title, QStringLiteral("Python"));
    QCOMPARE(python.commands_file, QStringLiteral("python.cmds"));
    QVERIFY(!python.can_format);
    QCOMPARE(python.language, lngPython);
}

void TestDialectCommands::selectionTests_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("luaCompile");
    QTest::addColumn<bool>("luaRun");
    QTest::addColumn<bool>("pythonRun");
    QTest::newRow("lua file") << "init.lua" << true << true << false;
    QTest::newRow("compiled lua") << "init.lc" << false << true << false;
    QTest::newRow("python file") << "boot.py" << false << false << true;
    QTest::newRow("both, joined") << "init.lua|boot.py" << true << true << true;
    QTest::newRow("text file") << "readme.txt" << false << false << false;
}

void TestDialectCommands::selectionTests()
{
    QFETCH(QString, selection);
    QFETCH(bool, luaCompile);
    QFETCH(bool, luaRun);
    QFETCH(bool, pythonRun);
    const TLuaLanguage lua(fHost);
    const TPythonLanguage python(fHost);
    QCOMPARE(lua.canCompileSelectedFiles(selection), luaCompile);
    QCOMPARE(lua.canExecuteSelectedFiles(selection), luaRun);
    QCOMPARE(python.canExecuteSelectedFiles(selection), pythonRun);
    QVERIFY(!python.canCompileSelectedFiles(selection));
}

void TestDialectCommands::readMarker()
{
    const QString first = TMyESPLanguage::readMarker();
    const QString second = TMyESPLanguage::readMarker();
    QVERIFY(first != second);
    QVERIFY(first.startsWith(QStringLiteral("-=cut")) && first.endsWith(QStringLiteral("cut=-")));
    QVERIFY(!first.contains(QLatin1Char('%')));
    // The command never holds the marker in one piece, so the echo cannot end the wait.
    const TLuaLanguage lua(fHost);
    const TPythonLanguage python(fHost);
    QVERIFY(!lua.readCommand(QStringLiteral("a.lua"), first).contains(first));
    QVERIFY(!python.readCommand(QStringLiteral("a.py"), first).contains(first));
    QVERIFY(python.readCommand(QStringLiteral("a.py"), first)
                .startsWith(QStringLiteral("file=open(\"a.py\", \"r\"); print(file.read()); "
                                           "file.close(); print(\"-=cut")));
}

void TestDialectCommands::hexDumpScript()
{
    const QStringList script = TLuaLanguage::hexDumpScript(QStringLiteral("init.lua"));
    QCOMPARE(script.size(), 34);
    QCOMPARE(script.at(1), QStringLiteral("   if file.open('init.lua', 'r') then"));
    QCOMPARE(script.last(), QStringLiteral(" _dump=nil"));
}

void TestDialectCommands::boardFileList()
{
    const QList<TBoardFileEntry> files =
        ParseBoardFileList(QStringLiteral("init.lua|1234\r\n\r\nno bar here\r\ndata.txt|x\r\n"));
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].name, QStringLiteral("init.lua"));
    QCOMPARE(files[0].size, 1234);
    QCOMPARE(files[1].name, QStringLiteral("data.txt"));
    QCOMPARE(files[1].size, 0); // a size that is no number
}

QTEST_GUILESS_MAIN(TestDialectCommands)
#include "tst_dialectcommands.moc"

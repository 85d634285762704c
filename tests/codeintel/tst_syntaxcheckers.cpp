/*
 * Tests the Lua and Python checkers through their shared TInterpreter interface. The check helper
 * fills in the text, file name and three callbacks, then calls ParseCodeText. That call runs the
 * whole check before it returns, so the problems and the start and finish counts can be read right
 * after. ParseError is tested on its own, turning engine messages into a line, a word and a hint.
 * luaTopLevelStatements and pythonTopLevelPieces split a source into top-level units.
 * createInterpreterFor picks a checker by file extension. initTestCase must run first, because the
 * Lua checker reads lua.syntax from programFolder.
 */
#include "codeintel/interpreterchoice.h"
#include "codeintel/luaenvironment.h"
#include "codeintel/luainterpreter.h"
#include "codeintel/luastatements.h"
#include "codeintel/pythoninterpreter.h"
#include "codeintel/pythonpieces.h"
#include "platform/apppaths.h"
#include "support/testfolders.h"

#include <QtTest>
#include <sys/stat.h>

// The Lua and Python checks on texts as the editor hands them over (lines joined by CR LF):
// the problems reported, their lines, words and messages, and what a script may not do.
class TstSyntaxCheckers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void luaProblems_data();
    void luaProblems();
    void luaScriptStaysAwayFromTheDesktop();
    void luaReadsOnlyItsOwnFolder();
    void luaParseError_data();
    void luaParseError();
    void pythonParseError_data();
    void pythonParseError();
    void pythonCheck_data();
    void pythonCheck();
    void pythonNulByte();
    void luaTopLevelStatements_data();
    void luaTopLevelStatements();
    void pythonTopLevelPieces_data();
    void pythonTopLevelPieces();
    void checkerByExtension_data();
    void checkerByExtension();

private:
    // Everything one check reported: its problems in order, and how often the start and finish
    // callbacks fired.
    struct TReported {
        QList<TProblemRecord> problems;
        int starts = 0;
        int finishes = 0;
    };
    static TReported check(TInterpreter &checker, const QStringList &lines,
                           const QString &fileName = {});
};

void TstSyntaxCheckers::initTestCase()
{
    appPaths().programFolder = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/');
}

TstSyntaxCheckers::TReported
TstSyntaxCheckers::check(TInterpreter &checker, const QStringList &lines, const QString &fileName)
{
    TReported reported;
    // Lines are joined with CR LF, as the editor hands its text over.
    checker.CodeText = lines.join(QStringLiteral("\r\n"));
    checker.FFileName = fileName;
    // The lambdas fill reported while ParseCodeText runs.
    checker.FOnErrorAdd = [&](const TProblemRecord &problem) { reported.problems.append(problem); };
    checker.FOnStart = [&] { ++reported.starts; };
    checker.FOnFinish = [&] { ++reported.finishes; };
    checker.ParseCodeText();
    return reported;
}

using TExpectedProblems = QList<QPair<int, QString>>; // line, end of the message

void TstSyntaxCheckers::luaProblems_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TExpectedProblems>("expected");

    QTest::newRow("clean") << QStringList{"local a = 1", "print(a)"} << TExpectedProblems{};
    // Only the line that holds the syntax error is reported.
    QTest::newRow("syntax error on line 3 of five")
        << QStringList{"local a = 1", "local b = 2", "local c = = 3", "local d = 4", "print(d)"}
        << TExpectedProblems{{3, "unexpected symbol near '='"}};
    // A syntax error is the compiler's first one; nothing after it runs.
    QTest::newRow("syntax errors on lines 2 and 5")
        << QStringList{"local a = 1", "x = = 2", "local b = 3", "local c = 4", "y = = 5"}
        << TExpectedProblems{{2, "unexpected symbol near '='"}};
    // Run-time errors do not end the check: each failing statement gives its own problem.
    QTest::newRow("run-time errors on lines 2 and 5")
        << QStringList{"local a = 1", "nod.restart()", "local b = 3", "local c = 4", "foo()"}
        << TExpectedProblems{{2, "attempt to index a nil value (global 'nod')"},
                             {5, "attempt to call a nil value (global 'foo')"}};
    // The run after an error goes on from the next whole statement, with the top level's
    // local names as they were, and the names the failed statement declares as stand-ins.
    QTest::newRow("locals kept after an error")
        << QStringList{"local t = {}",    "nod.restart()", "t.x = 1",
                       "local y = foo()", "y.z = 2",       "t.x.y.z = 3"}
        << TExpectedProblems{{2, "attempt to index a nil value (global 'nod')"},
                             {4, "attempt to call a nil value (global 'foo')"},
                             {6, "attempt to index a number value (field 'x')"}};
    QTest::newRow("no run from inside a block")
        << QStringList{"function f()",  "  nod.restart()",
                       "  local a = 1", "  if a then",
                       "  end",         "end",
                       "f()",           "x = 1"}
        << TExpectedProblems{{2, "attempt to index a nil value (global 'nod')"}};
    QTest::newRow("multi-line statement skipped whole")
        << QStringList{"local t = {", "  a = nod.x,", "  b = 2,", "}", "t.c = 3"}
        << TExpectedProblems{{2, "attempt to index a nil value (global 'nod')"}};
    // An endless loop gives two problems on its own line: the loop hint and the line limit.
    QTest::newRow("endless loop on line 6")
        << QStringList{"local n = 0", "local a = 1", "local b = 2",
                       "local c = 3", "local d = 4", "while true do n = n + 1 end"}
        << TExpectedProblems{{6, TLuaInterpreter::loopStopHint}, {6, "Too Many Lines Error"}};
    QTest::newRow("endless loop after an error; the line limit ends the check")
        << QStringList{"nod.x()", "local b = 2", "b = b * 2", "while true do b = b + 1 end",
                       "foo()"}
        << TExpectedProblems{{1, "attempt to index a nil value (global 'nod')"},
                             {4, TLuaInterpreter::loopStopHint},
                             {4, "Too Many Lines Error"}};
    QTest::newRow("library error in tail position")
        << QStringList{"return string.rep()"}
        << TExpectedProblems{{1, "bad argument #1 to 'rep' (string expected, got no value)"}};
    QTest::newRow("library error inside a function")
        << QStringList{"local function f()", "  return math.floor('x')", "end", "f()"}
        << TExpectedProblems{{2, "bad argument #1 to 'floor' (number expected, got string)"}};
    QTest::newRow("a loaded chunk's line is no line of the text")
        << QStringList{"local f = load(('\\n'):rep(40) .. 'error(\"deep\")')", "f()"}
        << TExpectedProblems{{2, "deep"}};
    // The NUL does not end the text: the syntax error after it is still found.
    QTest::newRow("NUL byte in the text")
        << QStringList{QStringLiteral("a = 1") + QChar(0) + QStringLiteral("local b = = 2")}
        << TExpectedProblems{{1, "unexpected symbol"}};
    // These firmware calls run against the stubs built from lua.syntax and give no problem.
    QTest::newRow("firmware functions run their stubs")
        << QStringList{"gpio.mode(4, gpio.OUTPUT)",
                       "node.restart()",
                       "local t = tmr.create()",
                       "t:alarm(500, tmr.ALARM_AUTO, function() end)",
                       "wifi.sta.config({ssid = 'x', pwd = 'y'})",
                       "print('heap ' .. node.heap())",
                       "print(string.format('%d %.1f', adc.read(0), math.floor(adc.read(0) / 3)))",
                       "for _, v in ipairs(wifi.sta.getap()) do print(v) end"}
        << TExpectedProblems{};
    QTest::newRow("misspelled firmware function")
        << QStringList{"gpio.mode(4, gpio.OUTPUT)", "nod.restart()"}
        << TExpectedProblems{{2, "attempt to index a nil value (global 'nod')"}};
    // A file name found on no line: the problem is placed on the line that ran.
    QTest::newRow("cannot open a name found on no line")
        << QStringList{"local name = 'mis' .. 'sing.lua'", "dofile(name)", "nod.restart()"}
        << TExpectedProblems{{2, "cannot open missing.lua: No such file or directory"},
                             {3, "attempt to index a nil value (global 'nod')"}};
    QTest::newRow("too long a string") << QStringList{"local s = ('x'):rep(1e15)"}
                                       << TExpectedProblems{{1, "resulting string too large"}};
    // Beyond the engine's memory cap: the line fails at once and the check goes on.
    QTest::newRow("memory-hungry line")
        << QStringList{"local s = ('x'):rep(1e9)", "nod.restart()"}
        << TExpectedProblems{{1, "not enough memory for buffer allocation"},
                             {2, "attempt to index a nil value (global 'nod')"}};
    QTest::newRow("catastrophic pattern refused")
        << QStringList{"local s = ('a'):rep(5000)", "local r = s:find('.-.-.-.-b')"}
        << TExpectedProblems{{2, "pattern too costly to check on the desktop"}};
}

void TstSyntaxCheckers::luaProblems()
{
    QFETCH(QStringList, lines);
    QFETCH(TExpectedProblems, expected);
    TLuaInterpreter checker(appPaths().programFolder + QStringLiteral("lua.syntax"));
    const TReported reported = check(checker, lines);
    // Every check fires start once and finish once, whatever it finds.
    QCOMPARE(reported.starts, 1);
    QCOMPARE(reported.finishes, 1);
    QStringList got;
    for (const TProblemRecord &problem : reported.problems)
        got.append(QStringLiteral("%1:%2").arg(problem.lineNumber).arg(problem.hint));
    // On a mismatch, the message lists every problem found as "line:hint".
    QVERIFY2(reported.problems.size() == expected.size(), qPrintable(got.join(" | ")));
    for (int n = 0; n < expected.size(); ++n) {
        QCOMPARE(reported.problems.at(n).lineNumber, expected.at(n).first);
        // endsWith is used because a hint may carry text before the engine's message, such as the
        // leading space that luaParseError shows.
        QVERIFY2(reported.problems.at(n).hint.endsWith(expected.at(n).second),
                 qPrintable(got.join(" | ")));
    }
}

void TstSyntaxCheckers::luaScriptStaysAwayFromTheDesktop()
{
    TTestFolders folders;
    const QString victim = folders.root() + QStringLiteral("/keep.txt");
    writeTextFile(victim, "precious");
    TLuaInterpreter checker(appPaths().programFolder + QStringLiteral("lua.syntax"));
    const QString quoted = QStringLiteral("'") + victim + QStringLiteral("'");
    // The script tries to delete a file, overwrite it, run a shell command and load a C library.
    // Each of the four calls must fail with a problem of its own.
    const TReported reported =
        check(checker,
              {QStringLiteral("os.remove(%1)").arg(quoted),
               QStringLiteral("local f = io.open(%1, 'w') f:write('gone') f:close()").arg(quoted),
               QStringLiteral("os.execute('rm ' .. %1)").arg(quoted),
               QStringLiteral("package.loadlib('libc.so.6', 'system')")});
    // The file still holds its first content, so none of the calls reached the disk.
    QCOMPARE(readFileBytes(victim), QByteArray("precious"));
    QCOMPARE(reported.problems.size(), 4);
    QVERIFY(reported.problems.at(0).hint.contains(QLatin1String("remove")));
    QVERIFY(reported.problems.at(1).hint.contains(QLatin1String("io")));
}

void TstSyntaxCheckers::luaReadsOnlyItsOwnFolder()
{
    TTestFolders folders;
    const QString project = folders.root() + QStringLiteral("/project/");
    QDir().mkpath(project + QStringLiteral("lib"));
    writeTextFile(project + QStringLiteral("lib/helper.lua"),
                  "return { twice = function(x) return 2 * x end }\n");
    writeTextFile(project + QStringLiteral("broken.lua"), "local = 1\n");
    writeTextFile(folders.root() + QStringLiteral("/outside.lua"), "leaked = true\n");
    // A FIFO would block the read forever.
    QCOMPARE(::mkfifo(QFile::encodeName(project + QStringLiteral("fifo.lua")).constData(), 0600),
             0);
    TLuaInterpreter checker(appPaths().programFolder + QStringLiteral("lua.syntax"));
    // The script's file name is init.lua in project, so require and dofile resolve from that
    // folder.
    const TReported reported =
        check(checker,
              {"local helper = require('lib.helper')", "assert(helper.twice(2) == 4)",
               "dofile('../outside.lua')", "require('broken')", "dofile('fifo.lua')"},
              project + QStringLiteral("init.lua"));
    QCOMPARE(reported.problems.size(), 3);
    QCOMPARE(reported.problems.at(0).lineNumber, 3);
    // The word of a refused path is the path just as the script wrote it.
    QCOMPARE(reported.problems.at(0).word, QStringLiteral("../outside.lua"));
    QVERIFY(reported.problems.at(0).hint.contains(QLatin1String("outside the script's folder")));
    QCOMPARE(reported.problems.at(1).lineNumber, 4);
    QCOMPARE(reported.problems.at(1).word, QStringLiteral("broken"));
    // A module with a syntax error is reported on the require line, with the module name as its
    // word.
    QVERIFY(
        reported.problems.at(1).hint.startsWith(QLatin1String("error loading module 'broken'")));
    QCOMPARE(reported.problems.at(2).lineNumber, 5);
    QVERIFY(reported.problems.at(2).hint.contains(QLatin1String("not a regular file")));
}

void TstSyntaxCheckers::luaParseError_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("hint");
    // The code is searched for module and file names in messages that carry no line of their own.
    const QString code = QStringLiteral("a = 1\r\nrequire('mod')\r\ndofile('x.lua')");
    // The line comes from the number after the chunk name. The word is the chunk name up to its
    // CR, and the hint is the rest after the colon, leading space included.
    QTest::newRow("engine message")
        << "[string \"a = 1\r...\"]:2: unexpected symbol near '='" << code << 2 << "a = 1"
        << " unexpected symbol near '='";
    // The colon inside the quoted chunk name does not end it: the line is read after the closing
    // bracket.
    QTest::newRow("colon inside the chunk name")
        << "[string \"t = {a:b}\"]:7: oops" << code << 7 << "t = {a:b}"
        << " oops";
    QTest::newRow("chunk without quotes") << "init.lua:12: boom" << code << 12 << "init.lua"
                                          << " boom";
    QTest::newRow("module") << "error loading module 'mod' from file 'mod.lua':\n\tx" << code << 2
                            << "mod"
                            << "error loading module 'mod' from file 'mod.lua':\n\tx";
    // "x.lua" appears in the third line of the code, so the problem is placed there.
    QTest::newRow("cannot open") << "cannot open x.lua: No such file" << code << 3 << "x.lua"
                                 << "cannot open x.lua: No such file";
    QTest::newRow("no position") << "not enough memory" << code << 0 << ""
                                 << "";
}

void TstSyntaxCheckers::luaParseError()
{
    QFETCH(QString, message);
    QFETCH(QString, code);
    TLuaInterpreter checker(QString{});
    const TProblemRecord problem = checker.ParseError(message, code);
    QTEST(problem.lineNumber, "line");
    QTEST(problem.word, "word");
    QTEST(problem.hint, "hint");
    // The raw message is always kept in error.
    QCOMPARE(problem.error, message);
}

void TstSyntaxCheckers::pythonParseError_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("word");
    // The line, the offset and the quoted word come from the "(line L, offset O): 'text'" part,
    // and the whole message becomes the hint.
    QTest::newRow("syntax error") << "SyntaxError: invalid syntax (line 3, offset 5): 'x = = 1'"
                                  << 3 << 5 << "x = = 1";
    // Without a position part, line and offset are -1 and the word is empty.
    QTest::newRow("no line") << "NameError: name 'x' is not defined" << -1 << -1 << "";
    // The ")" inside "unmatched ')'" comes before the position part and does not stop the position
    // from being read.
    QTest::newRow("bracket in the message")
        << "SyntaxError: unmatched ')' (line 2, offset 1): ')'" << 2 << 1 << ")";
    // A line that is not a number gives -1, while the offset is still read.
    QTest::newRow("line no number") << "E: m (line x, offset 2): 'y'" << -1 << 2 << "y";
}

void TstSyntaxCheckers::pythonParseError()
{
    QFETCH(QString, message);
    TPythonInterpreter checker(QString{});
    const TProblemRecord problem = checker.ParseError(message, QString());
    QTEST(problem.lineNumber, "line");
    QTEST(problem.offset, "offset");
    QTEST(problem.word, "word");
    QCOMPARE(problem.hint, message);
}

void TstSyntaxCheckers::pythonCheck_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected"); // the one problem's message, or empty

    QTest::newRow("clean") << QStringList{"from machine import Pin", "p = Pin(2, Pin.OUT)",
                                          "p.value(1)"}
                           << "";
    QTest::newRow("x = = 1 on line 3")
        << QStringList{"a = 1", "b = 2", "x = = 1"}
        << "SyntaxError: invalid syntax (line 3, offset 5): 'x = = 1'";
    // A coding comment naming another codec gives no problem.
    QTest::newRow("coding declaration ignored") << QStringList{"# coding: punycode", "x = 1"} << "";
    QTest::newRow("bad indentation")
        << QStringList{"def f():", "return 1"}
        << "IndentationError: expected an indented block after function definition on line 1 "
           "(line 2, offset 1): 'return 1'";
}

void TstSyntaxCheckers::pythonCheck()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    TPythonInterpreter checker(QString{});
    // The check needs the Python library; without it there is nothing to check.
    QVERIFY(checker.LibraryLoaded());
    const TReported reported = check(checker, lines);
    QCOMPARE(reported.finishes, 1);
    if (expected.isEmpty()) {
        QCOMPARE(reported.problems.size(), 0);
        return;
    }
    QCOMPARE(reported.problems.size(), 1);
    QCOMPARE(reported.problems.at(0).hint, expected);

    // A script with side effects is compiled, never run.
    TTestFolders folders;
    const QString marker = folders.root() + QStringLiteral("/ran");
    const TReported quiet =
        check(checker, {QStringLiteral("open(%1, 'w').write('ran')").arg('"' + marker + '"')});
    QCOMPARE(quiet.problems.size(), 0);
    QVERIFY(!QFile::exists(marker));
}

// The engine would stop reading at a NUL: the NUL is a problem, and the rest is compiled.
void TstSyntaxCheckers::pythonNulByte()
{
    TPythonInterpreter checker(QString{});
    const TReported reported =
        check(checker, {"a = 1", QStringLiteral("b = 2") + QChar(0), "x = = 1"});
    QCOMPARE(reported.problems.size(), 2);
    QCOMPARE(reported.problems.at(0).lineNumber, 2);
    QCOMPARE(reported.problems.at(0).hint, TPythonInterpreter::nulByteHint);
    QCOMPARE(reported.problems.at(1).lineNumber, 3);
}

void TstSyntaxCheckers::luaTopLevelStatements_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected"); // line, "+" when it starts the line, locals

    QTest::newRow("one per line") << QByteArray("a = 1\nlocal b, c = 2\nprint(b)\n")
                                  << QStringList{"1+", "2+ b c", "3+"};
    QTest::newRow("two on a line")
        << QByteArray("a = 1 b = 2\nc()\n") << QStringList{"1+", "1", "2+"};
    // The function with its nested if, the while loop and the repeat block each count as one
    // statement, on the line where they begin.
    QTest::newRow("blocks are one statement")
        << QByteArray("function f()\n  local x = 1\n  if x then\n    x = 2\n  end\nend\n"
                      "while true do break end\nrepeat\n  y = 1\nuntil y\nz = 1\n")
        << QStringList{"1+", "7+", "8+", "11+"};
    QTest::newRow("local function")
        << QByteArray("local function g() end\ng()\n") << QStringList{"1+ g", "2+"};
    QTest::newRow("tables and calls over lines")
        << QByteArray("t = {\n  a = 1,\n  f = function() end,\n}\nprint(\n  t\n)\nx = t\n(f)()\n")
        << QStringList{"1+", "5+", "8+"};
    // Keywords inside quoted strings, long strings, long comments and line comments do not open or
    // close blocks.
    QTest::newRow("strings and comments hide keywords")
        << QByteArray("s = 'end' .. \"function\" .. [[\nend\n]]\n--[==[\nfunction\n]==]\n"
                      "-- end\nu = 1\n")
        << QStringList{"1+", "8+"};
    QTest::newRow("labels and goto")
        << QByteArray("::top::\ngoto top\n") << QStringList{"1+", "2+"};
    QTest::newRow("function values and keywords after expressions")
        << QByteArray("f = function()\n  return 1\nend\nlocal a = 1 if a then end\n")
        << QStringList{"1+", "4+ a", "4"};
}

void TstSyntaxCheckers::luaTopLevelStatements()
{
    QFETCH(QByteArray, source);
    QStringList got;
    for (const TLuaStatement &statement : ::luaTopLevelStatements(source))
        got.append((QString::number(statement.line) + (statement.startsLine ? "+ " : " ") +
                    statement.localNames.join(' '))
                       .trimmed());
    QTEST(got, "expected");
}

void TstSyntaxCheckers::pythonTopLevelPieces_data()
{
    QTest::addColumn<QByteArray>("source");
    // The pieces come from pythonTopLevelPieces called with 1 as the smallest piece size.
    QTest::addColumn<QList<int>>("lines"); // where pieces start, with the smallest piece size

    QTest::newRow("statements") << QByteArray("a = 1\nb = 2\n\nc = 3\n") << QList<int>{1, 2, 4};
    // The blank line and the comment start no piece. The else, elif, except and finally parts stay
    // with the block they follow.
    QTest::newRow("blocks stay whole")
        << QByteArray("def f():\n    return 1\n\n# note\nclass C:\n    pass\n"
                      "if a:\n    pass\nelif b:\n    pass\nelse:\n    pass\n"
                      "try:\n    pass\nexcept E:\n    pass\nfinally:\n    pass\n")
        << QList<int>{1, 5, 7, 13};
    QTest::newRow("decorators stay with their function")
        << QByteArray("@a\n@b\ndef f():\n    pass\nx = 1\n") << QList<int>{1, 5};
    // The lines inside the triple-quoted string and the brackets, and the line after a backslash,
    // start no piece. Brackets inside quotes are not counted.
    QTest::newRow("brackets, strings and continued lines")
        << QByteArray("t = [\n1,\n]\ns = '''\nx = 1\n'''\nu = 1 + \\\n2\nd = {'a': \"(\"}\n"
                      "e = 1\n")
        << QList<int>{1, 4, 7, 9, 10};
    QTest::newRow("CR LF") << QByteArray("a = (1,\r\n2)\r\nb = 2\r\n") << QList<int>{1, 3};
}

void TstSyntaxCheckers::pythonTopLevelPieces()
{
    QFETCH(QByteArray, source);
    QList<int> got;
    for (const TPythonPiece &piece : ::pythonTopLevelPieces(source, 1))
        got.append(piece.line);
    QTEST(got, "lines");
}

void TstSyntaxCheckers::checkerByExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("kind");
    QTest::newRow("lua") << "/p/init.lua"
                         << "lua";
    QTest::newRow("py") << "/p/main.py"
                        << "python";
    // Extensions match only in lower case, so INIT.LUA gets no checker.
    QTest::newRow("capital extension") << "/p/INIT.LUA"
                                       << "";
    QTest::newRow("other") << "/p/readme.txt"
                           << "";
    QTest::newRow("untitled") << ""
                              << "";
}

void TstSyntaxCheckers::checkerByExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, kind);
    // createInterpreterFor may return no checker; dynamic_cast on a null pointer gives null, so
    // got stays empty then.
    const std::unique_ptr<TInterpreter> checker = createInterpreterFor(fileName);
    QString got;
    if (dynamic_cast<TLuaInterpreter *>(checker.get()))
        got = QStringLiteral("lua");
    else if (dynamic_cast<TPythonInterpreter *>(checker.get()))
        got = QStringLiteral("python");
    QCOMPARE(got, kind);
}

QTEST_GUILESS_MAIN(TstSyntaxCheckers)
#include "tst_syntaxcheckers.moc"

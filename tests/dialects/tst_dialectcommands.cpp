/*
 * Checks, without a board, the command text that the Lua and MicroPython dialects (TLuaLanguage
 * and TPythonLanguage, both used as TMyESPLanguage) build, and the board answers they parse. An
 * upload opens a temporary file beside its target, writes lines or blocks, then closes it,
 * compares the written size and renames it into place; the helpers in the unnamed namespace
 * rebuild the expected open and close commands. Further tests cover name literals and refusals,
 * error lines, the choice between text and binary, read markers, the hex-dump script and the
 * file-list parsers. One TTestDialectHost serves all tests, and a code page set on its serial link
 * stays for the tests that follow.
 */
#include "dialects/boardanswer.h"
#include "dialects/boardfilelist.h"
#include "dialects/boardtext.h"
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
    void pythonUploadIntoAFolder_data();
    void pythonUploadIntoAFolder();
    void nameLiterals_data();
    void nameLiterals();
    void nameRefusals_data();
    void nameRefusals();
    void boardErrors_data();
    void boardErrors();
    void textOrBinary_data();
    void textOrBinary();
    void binaryCommands();
    void dialectFields();
    void selectionTests_data();
    void selectionTests();
    void readMarker();
    void hexDumpScript();
    void boardFileList();
    void boardFileLines_data();
    void boardFileLines();

private:
    // Shared by every test; its serial code page decides how names and lines are encoded and
    // counted in bytes.
    TTestDialectHost fHost;
};

namespace
{

QString writeline(const QString &text)
{
    // The expected _w call, in a level-2 long bracket, the level used when the line holds nothing
    // that would close it.
    return QStringLiteral("_w[==[") + text + QStringLiteral("]==]");
}

QString write(const QString &text)
{
    // The same bracket, but _v writes without a line break; it carries the pieces of a long line
    // and an unbroken last line.
    return QStringLiteral("_v[==[") + text + QStringLiteral("]==]");
}

// The temporary file of board file t, as a string literal of both firmwares.
QString temporaryLiteral(const QString &name)
{
    // Double quotes delimit strings in both Lua and Python.
    return '"' + TMyESPLanguage::temporaryName(name) + '"';
}

QString luaOpen()
{
    // The expected first Lua command removes a leftover temporary, opens it with "w+" inside
    // assert, and defines _w and _v so that a failed write raises "cannot write".
    const QString temporary = temporaryLiteral(QStringLiteral("t.lua"));
    return QStringLiteral("file.remove(") + temporary + QStringLiteral(") assert(file.open(") +
           temporary +
           QStringLiteral(",\"w+\"),\"cannot open\") "
                          "_w=function(s) assert(file.writeline(s),\"cannot write\") end "
                          "_v=function(s) assert(file.write(s),\"cannot write\") end");
}

// The rename happens only when the temporary file holds size bytes.
QString luaClose(qint64 size)
{
    // Sizes come from file.list: on a match the old file is removed and the temporary renamed, and
    // the new size is printed; otherwise the temporary is removed and its own size printed.
    return QStringLiteral("file.close() _w,_v=nil local t,n,l=") +
           temporaryLiteral(QStringLiteral("t.lua")) +
           QStringLiteral(",\"t.lua\",file.list local s=l()[t] if s==%1 then file.remove(n) "
                          "assert(file.rename(t,n),\"cannot rename\") s=l()[n] else "
                          "file.remove(t) end print(s)")
               .arg(size);
}

QString pythonClose(const QString &temporary, const QString &name, qint64 size)
{
    // os.stat()[6] is the file size; arg(temporary, name) fills %1 and %2 and the next arg fills
    // %3; it prints the final size on a match, otherwise the temporary's size after removing it.
    return QStringLiteral("f.close();import os;_s=os.stat('%1')[6];(os.rename('%1','%2') if "
                          "_s==%3 else os.remove('%1'));print(os.stat('%2')[6] if _s==%3 else _s)")
        .arg(temporary, name)
        .arg(size);
}

} // namespace

void TestDialectCommands::luaUpload_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("finalLineBreak");
    QTest::addColumn<QStringList>("middle");
    const QString ten = QStringLiteral("0123456789");
    const QString seventy(70, QLatin1Char('s'));
    const QString eighty(80, QLatin1Char('a'));
    const QString four = QStringLiteral("abcd");
    // Each writeline here is 14 characters, so three joined by spaces make 44, which fits one
    // command.
    QTest::newRow("three short lines in one command")
        << QStringList{four, four, four} << true
        << QStringList{writeline(four) + ' ' + writeline(four) + ' ' + writeline(four)};
    // Each writeline is 80 characters; two and a space make 161, and a third would reach 242, so
    // it starts the next command.
    QTest::newRow("a group stays within 230 bytes")
        << QStringList{seventy, seventy, seventy} << true
        << QStringList{writeline(seventy) + ' ' + writeline(seventy), writeline(seventy)};
    QTest::newRow("80 characters: one writeline")
        << QStringList{eighty} << true << QStringList{writeline(eighty)};
    // A line is cut after 80 characters: those go through write, and the rest, "b", through
    // writeline.
    QTest::newRow("81 characters: write then writeline")
        << QStringList{eighty + QLatin1Char('b')} << true
        << QStringList{write(eighty) + ' ' + writeline(QStringLiteral("b"))};
    // The 80th UTF-16 unit would split the emoji's surrogate pair, so the cut falls after 79.
    QTest::newRow("a character outside the BMP at the cut stays whole")
        << QStringList{QString(79, QLatin1Char('a')) + QStringLiteral("😀x")} << true
        << QStringList{write(QString(79, QLatin1Char('a'))) + ' ' +
                       writeline(QStringLiteral("😀x"))};
    // The 160-character line becomes a write of 80 and a writeline of 80, joined with the short
    // one: 20 + 90 + 90 plus two spaces is 202.
    QTest::newRow("short line, then a long one")
        << QStringList{ten, eighty + eighty} << true
        << QStringList{writeline(ten) + ' ' + write(eighty) + ' ' + writeline(eighty)};
    QTest::newRow("empty lines") << QStringList{QString(), QString()} << true
                                 << QStringList{writeline(QString()) + ' ' + writeline(QString())};
    // The line holds "]==]", so level 3 "[===[" keeps it inside.
    QTest::newRow("closing bracket in the line takes a higher level")
        << QStringList{QStringLiteral("s = [==[x]==]")} << true
        << QStringList{QStringLiteral("_w[===[s = [==[x]==]]===]")};
    // Both "]==]" and "]===]" appear, so level 4 is needed.
    QTest::newRow("both closing brackets in the line")
        << QStringList{QStringLiteral("]==] ]===]")} << true
        << QStringList{QStringLiteral("_w[====[]==] ]===]]====]")};
    // "x]==" followed by "]==]" would hold "]==]" one character early and end the string there, so
    // level 3 is used.
    QTest::newRow("line ending in part of the closing bracket")
        << QStringList{QStringLiteral("x]==")} << true
        << QStringList{QStringLiteral("_w[===[x]==]===]")};
    QTest::newRow("no final line break: the last line is written without one")
        << QStringList{ten, ten} << false << QStringList{writeline(ten) + ' ' + write(ten)};
}

void TestDialectCommands::luaUpload()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, finalLineBreak);
    QFETCH(QStringList, middle);
    // UTF-8 makes the expected size the UTF-8 byte count of the lines.
    fHost.serial.setCodePage(65001);
    const TLuaLanguage lua(fHost);
    const QStringList commands =
        lua.uploadCommands(QStringLiteral("t.lua"), {lines, finalLineBreak});
    // One byte per line break: every line has one when finalLineBreak is set, otherwise all but
    // the last; three "abcd" lines with a final break give 12 + 3 = 15.
    qint64 size = finalLineBreak ? lines.size() : lines.size() - 1;
    for (const QString &line : lines)
        size += line.toUtf8().size();
    QCOMPARE(commands, QStringList{luaOpen()} + middle + QStringList{luaClose(size)});
}

void TestDialectCommands::pythonUpload_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("command");
    // Python lines go as single-quoted literals ending in \n.
    QTest::newRow("plain") << "print(1)"
                           << "f.write('print(1)\\n')";
    QTest::newRow("two single quotes") << "print('a', 'b')"
                                       << "f.write('print(\\'a\\', \\'b\\')\\n')";
    QTest::newRow("empty line") << ""
                                << "f.write('\\n')";
    // A backslash in the line is doubled, so "\n" in the source stays two characters on the board.
    QTest::newRow("backslash kept as a backslash") << "s = 'a\\nb'"
                                                   << "f.write('s = \\'a\\\\nb\\'\\n')";
    // Control characters become \xNN; a tab is 0x09.
    QTest::newRow("tab and other control characters") << "a\tb\x01"
                                                      << "f.write('a\\x09b\\x01\\n')";
    QTest::newRow("double quotes unchanged") << "\"x\""
                                             << "f.write('\"x\"\\n')";
    QTest::newRow("non-ASCII as escapes") << "café €😀"
                                          << "f.write('caf\\xe9 \\u20ac\\U0001f600\\n')";
}

void TestDialectCommands::pythonUpload()
{
    QFETCH(QString, line);
    QFETCH(QString, command);
    const TPythonLanguage python(fHost);
    // One line with a final break gives three commands: open, one write, close.
    const QStringList commands = python.uploadCommands(QStringLiteral("t.py"), {{line}, true});
    const QString temporary = TMyESPLanguage::temporaryName(QStringLiteral("t.py"));
    // The expected size is the line's UTF-8 bytes plus its line break; "café €😀" is 13 bytes, so
    // 14.
    QCOMPARE(commands, (QStringList{QStringLiteral("f=open('%1','w')").arg(temporary), command,
                                    pythonClose(temporary, QStringLiteral("t.py"),
                                                line.toUtf8().size() + 1)}));
}

void TestDialectCommands::pythonUploadOfManyLines()
{
    const TPythonLanguage python(fHost);
    QStringList lines;
    QString text;
    for (int i = 0; i < 200; ++i) {
        // i = 0, 7, …, 196 gives 29 lines of 250 characters and 171 lines of 5.
        lines.append(QString(i % 7 == 0 ? 250 : 5, QLatin1Char('x')));
        // "\\n" is the two-character escape the commands carry, so text is the payload exactly as
        // the writes must hold it.
        text += lines.last() + QStringLiteral("\\n");
    }
    const QStringList commands = python.uploadCommands(QStringLiteral("big.py"), {lines, true});
    // Lines grouped into writes the board's editor takes, nothing lost; a line longer than a
    // write goes in pieces.
    QString written;
    for (const QString &command : commands.mid(1, commands.size() - 2)) {
        QVERIFY(command.startsWith(QStringLiteral("f.write('")) &&
                command.endsWith(QStringLiteral("')")));
        QVERIFY2(command.size() <= 230, qPrintable(command));
        // mid(9, size - 11) drops the 9 characters of "f.write('" and the 2 of "')".
        written += command.mid(9, command.size() - 11);
    }
    QCOMPARE(written, text);
    // A payload of 29 × 252 + 171 × 7 = 8505 characters, at most 219 per write, needs at least 39
    // writes; the bound shows lines are grouped rather than sent one per command.
    QVERIFY(commands.size() < 120);
    const QStringList noBreak = python.uploadCommands(QStringLiteral("t.py"), {{"a", "b"}, false});
    // Without a final break the last line ends with no \n.
    QCOMPARE(noBreak.at(1), QStringLiteral("f.write('a\\nb')"));
}

void TestDialectCommands::pythonUploadIntoAFolder_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("text") << false;
    QTest::newRow("bytes") << true;
}

// The folders come first, then the file is written beside its place and renamed into it.
void TestDialectCommands::pythonUploadIntoAFolder()
{
    QFETCH(bool, binary);
    const TPythonLanguage python(fHost);
    const QString name = QStringLiteral("lib/drivers/d.py");
    // The temporary lies in the target's own folder, so the rename stays within one folder.
    const QString temporary =
        QStringLiteral("lib/drivers/") + TMyESPLanguage::temporaryName(QStringLiteral("d.py"));
    const QStringList commands = binary ? python.binaryUploadCommands(name, "x")
                                        : python.uploadCommands(name, {{"x"}, true});
    QCOMPARE(commands.first(), python.makeFolderCommand(QStringLiteral("lib/drivers")));
    // Only the mode's leading "w" is matched, so the text and bytes forms may differ after it.
    QVERIFY2(commands.at(1).contains(QStringLiteral("f=open('%1','w").arg(temporary)),
             qPrintable(commands.at(1)));
    // The bytes "x" are 1 byte; the text line "x" plus its break is 2.
    QCOMPARE(commands.last(), pythonClose(temporary, name, binary ? 1 : 2));
    // A file in the root makes no folder.
    QVERIFY(python.uploadCommands(QStringLiteral("t.py"), {{"x"}, true})
                .first()
                .startsWith(QStringLiteral("f=open(")));
}

void TestDialectCommands::nameLiterals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lua");
    QTest::addColumn<QString>("python");
    // Lua literals use double quotes and escape " and \; Python literals use single quotes and
    // escape ' and \.
    QTest::newRow("plain") << "init.lua"
                           << "\"init.lua\""
                           << "'init.lua'";
    QTest::newRow("both quotes and a backslash") << "a'b\"c\\d"
                                                 << "\"a'b\\\"c\\\\d\""
                                                 << "'a\\'b\"c\\\\d'";
    // Every quote in the name is escaped, so the whole name stays one literal and none of it runs
    // as code.
    QTest::newRow("Lua injection") << "x\",\"w+\") file.remove(\"victim.lua\") --"
                                   << "\"x\\\",\\\"w+\\\") file.remove(\\\"victim.lua\\\") --\""
                                   << "'x\",\"w+\") file.remove(\"victim.lua\") --'";
    QTest::newRow("Python injection")
        << "x','w+');import os;os.remove('victim.py');f=open('y"
        << "\"x','w+');import os;os.remove('victim.py');f=open('y\""
        << "'x\\',\\'w+\\');import os;os.remove(\\'victim.py\\');f=open(\\'y'";
    // Lua gets each UTF-8 byte as a decimal escape (é is 195 169, 日 is 230 151 165); Python gets
    // code points.
    QTest::newRow("non-ASCII in UTF-8") << "é日.py"
                                        << "\"\\195\\169\\230\\151\\165.py\""
                                        << "'\\xe9\\u65e5.py'";
    // A Lua decimal escape reads at most three digits, and \169 already has three, so the
    // following "1" stays a plain digit.
    QTest::newRow("digit after an escape") << "é1"
                                           << "\"\\195\\1691\""
                                           << "'\\xe91'";
}

void TestDialectCommands::nameLiterals()
{
    QFETCH(QString, name);
    QFETCH(QString, lua);
    QFETCH(QString, python);
    fHost.serial.setCodePage(65001);
    QCOMPARE(TLuaLanguage(fHost).nameLiteral(name), lua);
    QCOMPARE(TPythonLanguage(fHost).nameLiteral(name), python);
}

void TestDialectCommands::nameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("luaRefuses");
    QTest::addColumn<bool>("pythonRefuses");
    // A non-empty refusal text means the name is refused.
    QTest::newRow("empty") << "" << 65001 << true << true;
    QTest::newRow("31 bytes") << QString(31, QLatin1Char('n')) << 65001 << false << false;
    // Lua refuses 32 bytes in the link's code page and passes 31; MicroPython sets no such limit
    // here.
    QTest::newRow("32 bytes") << QString(32, QLatin1Char('n')) << 65001 << true << false;
    // "é" is two bytes in UTF-8, so 31 characters make 32 bytes and Lua refuses.
    QTest::newRow("31 characters, 32 bytes in UTF-8")
        << QString(30, QLatin1Char('n')) + QStringLiteral("é") << 65001 << true << false;
    // In 1252 the same "é" is one byte, so Lua accepts.
    QTest::newRow("31 characters, 31 bytes in 1252")
        << QString(30, QLatin1Char('n')) + QStringLiteral("é") << 1252 << false << false;
    QTest::newRow("a line break") << "a\nb.lua" << 65001 << true << true;
    // Only Lua refuses a character the link's code page cannot encode.
    QTest::newRow("a character code page 1252 lacks") << "日.lua" << 1252 << true << false;
    QTest::newRow("spaces at both ends") << " a b " << 1252 << false << false;
    // MicroPython names are paths below the root; NodeMCU keeps any of them as one name.
    QTest::newRow("a path") << "lib/drivers/d.py" << 65001 << false << false;
    // MicroPython refuses a step that is "..", "." or empty, and a leading or trailing slash.
    QTest::newRow("up a folder") << "../x.py" << 65001 << false << true;
    QTest::newRow("up inside a path") << "lib/../../x.py" << 65001 << false << true;
    QTest::newRow("absolute") << "/lib/x.py" << 65001 << false << true;
    QTest::newRow("an empty step") << "lib//x.py" << 65001 << false << true;
    QTest::newRow("a trailing slash") << "lib/" << 65001 << false << true;
    QTest::newRow("a dot step") << "./x.py" << 65001 << false << true;
    // Only whole steps count, so "a..b" and "..c" are plain names.
    QTest::newRow("dots inside a name") << "a..b/..c" << 65001 << false << false;
}

void TestDialectCommands::nameRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, codePage);
    QFETCH(bool, luaRefuses);
    QFETCH(bool, pythonRefuses);
    fHost.serial.setCodePage(codePage);
    QCOMPARE(!TLuaLanguage(fHost).nameRefusal(name).isEmpty(), luaRefuses);
    QCOMPARE(!TPythonLanguage(fHost).nameRefusal(name).isEmpty(), pythonRefuses);
}

void TestDialectCommands::boardErrors_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    // An empty error means the answer reports no failure.
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("a size") << "1234\r\n"
                            << "";
    QTest::newRow("Lua error") << "stdin:1: cannot write\r\n"
                               << "stdin:1: cannot write";
    // A line that is exactly "nil" counts as an error.
    QTest::newRow("nil from open") << "nil\r\n"
                                   << "nil";
    // Of a traceback, only the last line before the ">>> " prompt is kept.
    QTest::newRow("MicroPython traceback")
        << "Traceback (most recent call last):\r\n  File \"<stdin>\", line 1, in <module>\r\n"
           "OSError: [Errno 28] ENOSPC\r\n>>> "
        << "OSError: [Errno 28] ENOSPC";
    // "nil" inside a longer line is no error.
    QTest::newRow("a line that only mentions nil") << "nil is fine\r\n"
                                                   << "";
}

void TestDialectCommands::boardErrors()
{
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QCOMPARE(boardErrorMessage(answer), error);
}

void TestDialectCommands::textOrBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("linkCodePage");
    QTest::addColumn<bool>("text");
    QTest::newRow("ASCII Lua") << QByteArray("print(1)\n") << "a.lua" << 1252 << true;
    // Text only when the bytes can travel over the link's code page; UTF-8 goes to a UTF-8 board
    // as it is.
    QTest::newRow("UTF-8 to a UTF-8 board")
        << QByteArray("-- 日本 😀\n") << "a.lua" << 65001 << true;
    // 日本 has no 1252 form, so it goes as binary; é has one, so the next row stays text.
    QTest::newRow("UTF-8 that 1252 cannot carry")
        << QByteArray("-- 日本\n") << "a.lua" << 1252 << false;
    QTest::newRow("UTF-8 that 1252 can carry") << QByteArray("-- é\n") << "a.lua" << 1252 << true;
    // NUL bytes, CR LF line ends and byte order marks make a file binary, whatever its extension.
    QTest::newRow("a NUL byte") << QByteArray("a\0b", 3) << "a.txt" << 65001 << false;
    QTest::newRow("CR LF line ends") << QByteArray("a\r\nb\r\n") << "a.txt" << 65001 << false;
    // .lc and .png files are binary by name; "A.PNG" shows the extension is matched without regard
    // to case.
    QTest::newRow("compiled Lua") << QByteArray("abc") << "a.lc" << 65001 << false;
    QTest::newRow("a picture") << QByteArray("abc") << "A.PNG" << 65001 << false;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFx\n") << "a.lua" << 65001 << false;
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEx\n") << "a.lua" << 65001 << false;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFFx\n") << "a.lua" << 65001 << false;
    // Tab and form feed are allowed in text.
    QTest::newRow("tab and form feed") << QByteArray("a\tb\f\n") << "a.lua" << 65001 << true;
}

void TestDialectCommands::textOrBinary()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(int, linkCodePage);
    QFETCH(bool, text);
    QCOMPARE(isBoardText(bytes, name, linkCodePage, 1252), text);
}

void TestDialectCommands::binaryCommands()
{
    QByteArray bytes;
    // Every byte value 0 to 255, then 0 to 43 again, so the blocks carry bytes that need escaping.
    for (int i = 0; i < 300; ++i)
        bytes += char(i % 256);
    fHost.serial.setCodePage(65001);
    const TLuaLanguage lua(fHost);
    const TPythonLanguage python(fHost);
    for (const TMyESPLanguage *dialect : {static_cast<const TMyESPLanguage *>(&lua),
                                          static_cast<const TMyESPLanguage *>(&python)}) {
        const QStringList commands = dialect->binaryUploadCommands(QStringLiteral("b.bin"), bytes);
        // 300 bytes in blocks of 120 make 120, 120 and 60.
        QCOMPARE(commands.size(), 2 + 3); // open, three blocks of 120 bytes, close
        for (const QString &command : commands) {
            // Each command stays below 255 characters and holds printable ASCII only.
            QVERIFY2(command.size() < 255, qPrintable(command));
            for (const QChar c : command)
                QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7f);
        }
    }
    // What the board prints for a read decodes to the bytes; anything else is refused.
    const QString hexLines = QString::fromLatin1(bytes.left(120).toHex().toUpper()) +
                             QStringLiteral("\r\n") +
                             QString::fromLatin1(bytes.mid(120).toHex().toUpper());
    // Lua reads come back as uppercase hex lines split after 120 bytes, which decode to the
    // original bytes.
    QCOMPARE(lua.binaryBytes(hexLines), std::optional<QByteArray>(bytes));
    // A line that is not hex makes the whole answer refused.
    QCOMPARE(lua.binaryBytes(QStringLiteral("stdin:1: oops")), std::nullopt);
    // Python reads come back as base64 lines, split after 120 bytes as well.
    const QString base64Lines =
        QString::fromLatin1(bytes.left(120).toBase64()) + QStringLiteral("\r\n") +
        QString::fromLatin1(bytes.mid(120).toBase64()) + QStringLiteral("\r\n");
    QCOMPARE(python.binaryBytes(base64Lines), std::optional<QByteArray>(bytes));
    QCOMPARE(python.binaryBytes(QStringLiteral("OSError: [Errno 2] ENOENT")), std::nullopt);
}

void TestDialectCommands::dialectFields()
{
    const TLuaLanguage lua(fHost);
    // Fixed properties each dialect reports, compared literally.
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
    // Lua compiles only .lua and runs .lua or .lc; Python runs .py.
    QTest::newRow("lua file") << "init.lua" << true << true << false;
    QTest::newRow("compiled lua") << "init.lc" << false << true << false;
    QTest::newRow("python file") << "boot.py" << false << false << true;
    // Names are joined by "|"; this selection holds a name of each kind and is accepted by both
    // dialects.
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
    // MicroPython never allows compiling, for any row.
    QVERIFY(!python.canCompileSelectedFiles(selection));
}

void TestDialectCommands::readMarker()
{
    const QString first = TMyESPLanguage::readMarker();
    const QString second = TMyESPLanguage::readMarker();
    // Two calls give different markers.
    QVERIFY(first != second);
    QVERIFY(first.startsWith(QStringLiteral("-=cut")) && first.endsWith(QStringLiteral("cut=-")));
    QVERIFY(!first.contains(QLatin1Char('%')));
    // The command never holds the marker in one piece, so the echo cannot end the wait.
    const TLuaLanguage lua(fHost);
    const TPythonLanguage python(fHost);
    QVERIFY(!lua.readCommand(QStringLiteral("a.lua"), first).contains(first));
    QVERIFY(!python.readCommand(QStringLiteral("a.py"), first).contains(first));
    // The Python read prints the file's content and then starts printing the marker.
    QVERIFY(python.readCommand(QStringLiteral("a.py"), first)
                .startsWith(QStringLiteral("file=open('a.py'); print(file.read()); "
                                           "file.close(); print(\"-=cut")));
    // The list commands, for the root and for "lib", and the binary read commands never hold the
    // marker whole either.
    for (const QString &command :
         {lua.listCommand(QString(), first), python.listCommand(QString(), first),
          python.listCommand("lib", first), lua.binaryReadCommand("a", first),
          python.binaryReadCommand("a", first)})
        QVERIFY(!command.contains(first));
}

void TestDialectCommands::hexDumpScript()
{
    // The argument is already a Lua literal and goes into file.open unchanged.
    const QStringList script = TLuaLanguage::hexDumpScript(QStringLiteral("\"init.lua\""));
    QCOMPARE(script.size(), 34);
    QCOMPARE(script.at(1), QStringLiteral("   if file.open(\"init.lua\", 'r') then"));
    // The script's last line clears the global _dump.
    QCOMPARE(script.last(), QStringLiteral(" _dump=nil"));
}

void TestDialectCommands::boardFileList()
{
    // "init.lua|1234" is kept; the blank line, "no bar here" and "data.txt|x" are dropped;
    // "a|b.lua|7" is split at its last bar; ">x.lua|0" keeps its ">".
    const QList<TBoardFileEntry> files =
        ParseBoardFileList(QStringLiteral("init.lua|1234\r\n\r\nno bar here\r\ndata.txt|x\r\n"
                                          "a|b.lua|7\r\n>x.lua|0\r\n"));
    // A line without a number after its last "|" is no file; a name may hold "|" or ">".
    QCOMPARE(files.size(), 3);
    QCOMPARE(files[0].name, QStringLiteral("init.lua"));
    QCOMPARE(files[0].size, 1234);
    QCOMPARE(files[1].name, QStringLiteral("a|b.lua"));
    QCOMPARE(files[1].size, 7);
    QCOMPARE(files[2].name, QStringLiteral(">x.lua"));
    QCOMPARE(files[2].size, 0);
}

void TestDialectCommands::boardFileLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("folder");
    // A file line is a name and a size.
    QTest::newRow("a file") << "main.py|120" << true << "main.py" << qint64(120) << false;
    // A folder line adds a third field "dir" after the size.
    QTest::newRow("a folder") << "lib|0|dir" << true << "lib" << qint64(0) << true;
    // The name runs up to the size field, so it can hold "|".
    QTest::newRow("a folder holding a bar") << "a|b|0|dir" << true << "a|b" << qint64(0) << true;
    // "x|dir|5" ends in a number, so it is a file named "x|dir".
    QTest::newRow("a file whose name ends in the folder mark")
        << "x|dir|5" << true << "x|dir" << qint64(5) << false;
    // A folder line needs its size; without one there is no entry.
    QTest::newRow("a folder without a size") << "lib|dir" << false << "" << qint64(0) << false;
    // A folder name must be one step of a path: a walk never leaves the folder listed.
    QTest::newRow("a folder named ..") << "..|0|dir" << false << "" << qint64(0) << false;
    QTest::newRow("a folder named .") << ".|0|dir" << false << "" << qint64(0) << false;
    QTest::newRow("a folder without a name") << "|0|dir" << false << "" << qint64(0) << false;
    // A "/" inside a folder name is refused as well.
    QTest::newRow("a folder holding /") << "a/b|0|dir" << false << "" << qint64(0) << false;
    QTest::newRow("an error line")
        << "OSError: [Errno 2] ENOENT" << false << "" << qint64(0) << false;
}

void TestDialectCommands::boardFileLines()
{
    QFETCH(QString, line);
    QFETCH(bool, entry);
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(bool, folder);
    const std::optional<TBoardFileEntry> parsed = ParseBoardFileLine(line);
    // parsed holds a value exactly when the row expects an entry, and only then are its fields
    // compared.
    QCOMPARE(parsed.has_value(), entry);
    if (!entry)
        return;
    QCOMPARE(parsed->name, name);
    QCOMPARE(parsed->size, size);
    QCOMPARE(parsed->folder, folder);
}

QTEST_GUILESS_MAIN(TestDialectCommands)
#include "tst_dialectcommands.moc"

// The NodeMCU board's prompt and modules, driven without a pty: bytes in, bytes out.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

#include "linediscipline.h"
#include "luaboard.h"
#include "nodemcu_board.h"

namespace
{

// The same boot text as in the port tests, compared byte for byte.
const QByteArray banner = "\r\nZarvex virtual NodeMCU board, firmware 3.0.0 (Lua 5.3)\r\n"
                          "chip id 0x00c0ffee, flash 4096 KB, file system 3072 KB\r\n";

class StringConsole : public Console
{
public:
    // Appends every piece, so output holds all that was written since the last clear.
    void write(std::string_view piece) override { output.append(piece.data(), piece.size()); }
    QByteArray output;
};

// A booted board whose flash is a temporary folder.
class Rig
{
public:
    // Members are built in declaration order: the folder exists before the board gets its path,
    // and the console before the board and discipline that write to it.
    Rig() : board(console, folder.path().toStdString()), discipline(board, console)
    {
        board.boot();
        // Drops the boot output, so each type() sees only its own reply.
        console.output.clear();
    }

    // What the board answers to `input`.
    QByteArray type(const QByteArray &input)
    {
        // Cleared first, so the result is only this input's reply; anything written earlier is
        // lost.
        console.output.clear();
        discipline.feed(std::string_view(input.constData(), input.size()));
        return console.output;
    }

    // Lets the board idle, firing alarms, until its output contains `expected`.
    QByteArray idleUntil(const QByteArray &expected,
                         std::chrono::seconds limit = std::chrono::seconds(5))
    {
        console.output.clear();
        const auto until = Clock::now() + limit;
        while (!console.output.contains(expected) && Clock::now() < until) {
            // Sleeps until the board's next timer is due, or 10 ms when none is, and never past
            // the limit.
            const auto due = board.nextDue().value_or(Clock::now() + std::chrono::milliseconds(10));
            std::this_thread::sleep_until(std::min(due, until));
            // When runDue reports true the line discipline is reset, which is how a half-typed
            // chunk is forgotten after a timer restarts the board (see restartStartsOver).
            if (board.runDue())
                discipline.reset();
        }
        return console.output;
    }

    QByteArray hostFile(const QString &name) const
    {
        QFile file(folder.filePath(name));
        // "<missing>" stands for an absent file, so a test compares a single value in both cases.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    StringConsole console;
    LuaBoard board;
    LineDiscipline discipline;
};

// The board's answer to one line: echo, what it printed, prompt.
QByteArray answer(const QByteArray &line, const QByteArray &printed)
{
    // For example answer("print(2)", "2\r\n") gives "print(2)\r\n2\r\n> ".
    return line + "\r\n" + printed + "> ";
}

} // namespace

class TestVboardPrompt : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void modules_data();
    void modules();
    void fileRoundTrip();
    void invalidNamesStayInFlash_data();
    void invalidNamesStayInFlash();
    void compiledFilesRun();
    void restartStartsOver();
    void timersFireWhileIdle_data();
    void timersFireWhileIdle();
    void watchdogResetsRunawayCode();
    void uartOnTakesInput_data();
    void uartOnTakesInput();
    void deepSleepEndsInAWakeReset();
};

void TestVboardPrompt::answers_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("print") << QByteArray("print(1)\r\n") << QByteArray("print(1)\r\n1\r\n> ");
    QTest::newRow("empty line") << QByteArray("\r\n") << QByteArray("\r\n> ");
    QTest::newRow("LF ends a line") << QByteArray("print(2)\n") << answer("print(2)", "2\r\n");
    QTest::newRow("CR ends a line") << QByteArray("print(3)\r") << answer("print(3)", "3\r\n");
    // Two lines in one input get two full replies in a row.
    QTest::newRow("two lines at once")
        << QByteArray("a=5\rprint(a)\n") << answer("a=5", "") + answer("print(a)", "5\r\n");
    // "\r\r\n\n" ends three lines: the first CR, then the CR LF pair as one end, then the lone LF,
    // hence three prompts.
    QTest::newRow("empty lines CR CR and LF LF")
        << QByteArray("\r\r\n\n") << QByteArray("\r\n> \r\n> \r\n> ");
    QTest::newRow("tabs between values")
        << QByteArray("print(1, nil, 'x')\r\n") << answer("print(1, nil, 'x')", "1\tnil\tx\r\n");
    // print turns the LF inside the string into CR LF.
    QTest::newRow("printed LF becomes CR LF")
        << QByteArray("print('a\\nb')\r\n") << answer("print('a\\nb')", "a\r\nb\r\n");
    // uart.write is raw: the LF stays bare and the number 65 goes out as the byte 'A'.
    QTest::newRow("uart.write is raw") << QByteArray("uart.write(0, 'a\\nb', 65)\r\n")
                                       << answer("uart.write(0, 'a\\nb', 65)", "a\nbA");
    // Incomplete lines get ">> " prompts, and the chunk runs only once it is complete.
    QTest::newRow("multi-line chunk")
        << QByteArray("for i=1,3 do\r\nprint(i)\r\nend\r\n")
        << QByteArray("for i=1,3 do\r\n>> print(i)\r\n>> end\r\n1\r\n2\r\n3\r\n> ");
    // A long bracket drops the line break right after its opening, so s is "x ]] y" plus one
    // newline: 7.
    QTest::newRow("long bracket string over lines")
        << QByteArray("s = [==[\r\nx ]] y\r\n]==] print(#s)\r\n")
        << QByteArray("s = [==[\r\n>> x ]] y\r\n>> ]==] print(#s)\r\n7\r\n> ");
    QTest::newRow("syntax error") << QByteArray("x = = 1\r\n")
                                  << answer("x = = 1", "stdin:1: unexpected symbol near '='\r\n");
    // The bad second line ends the pending chunk with its error, and print(4) then runs as a fresh
    // chunk.
    QTest::newRow("syntax error ends a chunk")
        << QByteArray("if true then\r\n)\r\nprint(4)\r\n")
        << QByteArray("if true then\r\n>> )\r\nstdin:2: unexpected symbol near ')'\r\n> ") +
               answer("print(4)", "4\r\n");
    QTest::newRow("runtime error")
        << QByteArray("foo()\r\n")
        << answer("foo()", "stdin:1: attempt to call a nil value (global 'foo')\r\n");
    QTest::newRow("board survives an error")
        << QByteArray("error('boom')\r\nprint(6)\r\n")
        << answer("error('boom')", "stdin:1: boom\r\n") + answer("print(6)", "6\r\n");
    // An error value that is not a string is reported by its type.
    QTest::newRow("error object") << QByteArray("error({})\r\n")
                                  << answer("error({})", "(error object is a table value)\r\n");
    QTest::newRow("failing __tostring")
        << QByteArray("=setmetatable({}, {__tostring = function() error('no') end})\r\n")
        << answer("=setmetatable({}, {__tostring = function() error('no') end})",
                  "stdin:1: no\r\n");
    QTest::newRow("= prints values")
        << QByteArray("=1+1, 'x'\r\n") << answer("=1+1, 'x'", "2\tx\r\n");
    QTest::newRow("string.format")
        << QByteArray("print(string.format('%05.1f|%s', 3.14159, ('abc'):sub(2)))\r\n")
        << answer("print(string.format('%05.1f|%s', 3.14159, ('abc'):sub(2)))", "003.1|bc\r\n");
    // debug as on the board, without sethook: the board's own hook stays.
    QTest::newRow("no io, os; debug without sethook")
        << QByteArray("=io, os, package, type(debug.getregistry), debug.sethook\r\n")
        << answer("=io, os, package, type(debug.getregistry), debug.sethook",
                  "nil\tnil\tnil\tfunction\tnil\r\n");
}

void TestVboardPrompt::answers()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    Rig rig;
    // Each row gets a fresh board, so no row sees another's globals or files.
    QCOMPARE(rig.type(input), expected);
}

void TestVboardPrompt::modules_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QByteArray>("printed");

    QTest::newRow("node.info") << QByteArray("=node.info()")
                               << QByteArray("3\t0\t0\t12648430\t1458400\t4096\t0\t40000000");
    QTest::newRow("node numbers") << QByteArray("=math.type(node.heap()), node.heap() > 20000, "
                                                "node.chipid(), math.type(node.flashid())")
                                  << QByteArray("integer\ttrue\t12648430\tinteger");
    // tmr.wdclr returns nothing, so only two values are printed.
    QTest::newRow("tmr clocks") << QByteArray("=math.type(tmr.now()), tmr.time(), tmr.wdclr()")
                                << QByteArray("integer\t0");
    // The clock read after the delay must have moved on by at least the delay.
    QTest::newRow("tmr.delay waits") << QByteArray("t=tmr.now() tmr.delay(20000) "
                                                   "print(tmr.now() - t >= 20000)")
                                     << QByteArray("true");
    // Pin 5 was never set and reads 0.
    QTest::newRow("gpio output reads back")
        << QByteArray("gpio.mode(4, gpio.OUTPUT) gpio.write(4, gpio.HIGH) "
                      "print(gpio.read(4), gpio.read(5))")
        << QByteArray("1\t0");
    QTest::newRow("gpio pin checked")
        << QByteArray("gpio.write(13, 1)")
        << QByteArray("stdin:1: bad argument #1 to 'write' (no such pin)");
    QTest::newRow("wifi station")
        << QByteArray("=wifi.getmode() == wifi.STATION, wifi.sta.status(), wifi.sta.getip()")
        << QByteArray("true\t5\t192.168.1.57\t255.255.255.0\t192.168.1.1");
    // With wifi off, getip returns a single nil.
    QTest::newRow("wifi off")
        << QByteArray("=wifi.setmode(wifi.NULLMODE), wifi.sta.status(), wifi.sta.getip()")
        << QByteArray("0\t0\tnil");
    QTest::newRow("wifi scan")
        << QByteArray("wifi.sta.getap(function(t) n=0 for k in pairs(t) do n=n+1 end print(n, "
                      "t.Workshop) end)")
        << QByteArray("3\t4,-63,02:5a:76:00:00:02,11");
    // Pin 3 accepts a trigger and 'none' removes it; pin 0 refuses one, so pcall's first value is
    // false.
    QTest::newRow("gpio.trig on interrupt pins")
        << QByteArray("gpio.mode(3, gpio.INT, gpio.PULLUP) gpio.trig(3, 'down', print) "
                      "gpio.trig(3, 'none') print((pcall(gpio.trig, 0, 'up', print)))")
        << QByteArray("false");
    // The sensor at 0x76 answers with a BME280's chip id; nothing else is on the bus.
    QTest::newRow("i2c register read")
        << QByteArray("i2c.setup(0, 2, 1, i2c.SLOW) i2c.start(0) "
                      "a = i2c.address(0, 0x76, i2c.TRANSMITTER) i2c.write(0, 0xD0) i2c.stop(0) "
                      "i2c.start(0) i2c.address(0, 0x76, i2c.RECEIVER) "
                      "print(a, i2c.read(0, 1):byte(), i2c.address(0, 0x77, i2c.RECEIVER))")
        << QByteArray("true\t96\tfalse");
    // Each reading of the sensor's results moves on; the first is the data sheet's example.
    QTest::newRow("i2c sensor readings drift")
        << QByteArray("i2c.setup(0, 2, 1, i2c.SLOW) function rd() i2c.start(0) "
                      "i2c.address(0, 0x76, i2c.TRANSMITTER) i2c.write(0, 0xF7) i2c.stop(0) "
                      "i2c.start(0) i2c.address(0, 0x76, i2c.RECEIVER) return i2c.read(0, 6) end "
                      "print(rd():byte(1, 6)) print(rd():byte(1, 6)) print(rd():byte(1, 6))")
        << QByteArray("101\t90\t192\t126\t237\t0\r\n101\t89\t16\t126\t243\t160\r\n"
                      "101\t87\t96\t126\t250\t80");
    QTest::newRow("i2c needs setup")
        << QByteArray("i2c.start(0)")
        << QByteArray("stdin:1: i2c bus 0 is not set up; call i2c.setup() first");
    QTest::newRow("adc") << QByteArray("=adc.read(0) >= 740 and adc.read(0) < 745, "
                                       "adc.force_init_mode(adc.INIT_ADC)")
                         << QByteArray("true\tfalse");
    QTest::newRow("rtctime unset, then set")
        << QByteArray("print(rtctime.get()) rtctime.set(1735689600) "
                      "c = rtctime.epoch2cal(rtctime.get()) print(c.year, c.mon, c.day, c.wday)")
        << QByteArray("0\t0\t0\r\n2025\t1\t1\t4");
    // A second listen on port 80 fails with "address in use"; after close, getaddr gives two nils.
    QTest::newRow("net server takes its port once")
        << QByteArray("s = net.createServer(30) s:listen(80, print) print(s:getaddr()) "
                      "print(pcall(s.listen, net.createServer(), 80, print)) "
                      "s:close() print(s:getaddr())")
        << QByteArray("80\t192.168.1.57\r\nfalse\taddress in use\r\nnil\tnil");
    QTest::newRow("uart.setup") << QByteArray("=uart.setup(0, 9600, 8, uart.PARITY_NONE, "
                                              "uart.STOPBITS_1, 1)")
                                << QByteArray("9600");
    // SPIFFS holds names of at most 31 bytes: a longer one opens nothing and is no rename target.
    QTest::newRow("file names of 31 and 32 bytes")
        << QByteArray("=file.open(string.rep('n', 31), 'w') ~= nil, file.open(string.rep('n', 32), "
                      "'w'), file.rename(string.rep('n', 31), string.rep('m', 32))")
        << QByteArray("true\tnil\tfalse");
    QTest::newRow("file.rename moves a file")
        << QByteArray("file.putcontents('a', 'x') print(file.rename('a', 'b'), file.exists('a'), "
                      "file.getcontents('b'))")
        << QByteArray("true\tfalse\tx");
    // bit works on 32 bits and answers with signed 32-bit numbers, as the firmware does.
    QTest::newRow("bit logic")
        << QByteArray("=bit.band(0xF0F0, 0xFF00, 0xF000), bit.bor(1, 2, 4), bit.bxor(5, 3), "
                      "bit.bnot(0), bit.bnot(-1)")
        << QByteArray("61440\t7\t6\t-1\t0");
    // lshift(1, 31) sets the sign bit. rshift(-1, 28) gives 0xFFFFFFFF >> 28 = 15.
    // lshift(0x1FFFFFFFF, 4) first cuts to 0xFFFFFFFF, giving 0xFFFFFFF0 = -16.
    QTest::newRow("bit shifts")
        << QByteArray("=bit.lshift(1, 31), bit.rshift(-1, 28), bit.arshift(-16, 2), "
                      "bit.lshift(0x1FFFFFFFF, 4)")
        << QByteArray("-2147483648\t15\t-4\t-16");
    // set(1, 3, 5) = 1 | 8 | 32 = 41; clear(255, 0, 7) = 255 - 1 - 128 = 126.
    QTest::newRow("bit positions")
        << QByteArray("=bit.bit(4), bit.set(1, 3, 5), bit.clear(255, 0, 7), bit.isset(8, 3), "
                      "bit.isclear(8, 3)")
        << QByteArray("16\t41\t126\ttrue\tfalse");
    // A shift of 32 or more is refused instead of wrapping.
    QTest::newRow("bit shift out of range")
        << QByteArray("bit.lshift(1, 32)")
        << QByteArray("stdin:1: bad argument #2 to 'lshift' (shift out of range)");
}

void TestVboardPrompt::modules()
{
    QFETCH(QByteArray, expression);
    QFETCH(QByteArray, printed);
    Rig rig;
    // The expected reply is the echo, the printed values with CR LF, and the prompt.
    QCOMPARE(rig.type(expression + "\r\n"), answer(expression, printed + "\r\n"));
}

void TestVboardPrompt::fileRoundTrip()
{
    Rig rig;
    const auto run = [&rig](const QByteArray &line) {
        const QByteArray output = rig.type(line + "\r\n");
        // Drops the echo (the line plus CR LF, line.size() + 2 bytes) and the closing two-byte
        // prompt.
        return output.mid(line.size() + 2).chopped(2); // drop echo and prompt
    };

    QCOMPARE(run("f = file.open('data.txt', 'w') print(f ~= nil)"), "true\r\n");
    // file.writeline and file.write act on the file opened last; the number 3 is written as "3".
    QCOMPARE(run("=f:write('one\\n'), file.writeline('two'), file.write(3)"),
             "true\ttrue\ttrue\r\n");
    QCOMPARE(run("file.close()"), "");
    QCOMPARE(rig.hostFile("data.txt"), "one\ntwo\n3");
    // 'a+' appends. close returns nothing, so the and-chain prints nil even though the append
    // worked, as the host file shows.
    QCOMPARE(run("=file.open('data.txt', 'a+') and file.write('\\nfour') and file.close()"),
             "nil\r\n");
    QCOMPARE(rig.hostFile("data.txt"), "one\ntwo\n3\nfour");

    // The board sees files put into the flash folder from outside.
    QFile outside(rig.folder.filePath("host.lua"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("x=1\n");
    outside.close();
    QCOMPARE(run("t = {} for k, v in pairs(file.list()) do t[#t + 1] = k .. '=' .. v end "
                 "table.sort(t) print(table.concat(t, ' '))"),
             "data.txt=14 host.lua=4\r\n");
    QCOMPARE(run("=file.exists('host.lua'), file.exists('nothing')"), "true\tfalse\r\n");
    // 3145710 + 18 = 3145728: the first value is the total less the 18 bytes used by the two
    // files.
    QCOMPARE(run("=file.fsinfo()"), "3145710\t18\t3145728\r\n");

    // readline keeps the "\n"; read() takes a count, a stop character or nothing.
    QCOMPARE(run("=file.open('data.txt', 'r') ~= nil"), "true\r\n");
    // readline returns "one\n"; its LF becomes CR LF, followed by print's own CR LF.
    QCOMPARE(run("=file.readline()"), "one\r\n\r\n");
    // read(2) gives "tw"; read('\n') reads up to and including the LF, "o\n"; read() gives the
    // rest, "3\nfour".
    QCOMPARE(run("=file.read(2), file.read('\\n'), file.read()"), "tw\to\r\n\t3\r\nfour\r\n");
    // At the end of the file both return nil.
    QCOMPARE(run("=file.read(), file.readline()"), "nil\tnil\r\n");
    // seek returns the new offset 4, where "two" begins.
    QCOMPARE(run("=file.seek('set', 4), file.read(3)"), "4\ttwo\r\n");
    // With no file open, module-level read raises an error.
    QCOMPARE(run("file.close() print(file.read())"), "stdin:1: no file is open\r\n");
    // Neither 'r' nor 'r+' creates a missing file.
    QCOMPARE(run("=file.open('missing.txt'), file.open('missing.txt', 'r+')"), "nil\tnil\r\n");

    // A rename onto an existing name is refused; one onto a free name succeeds.
    QCOMPARE(run("=file.rename('data.txt', 'host.lua'), file.rename('data.txt', 'new.txt')"),
             "false\ttrue\r\n");
    QCOMPARE(run("file.remove('host.lua') print(file.getcontents('new.txt'))"),
             "one\r\ntwo\r\n3\r\nfour\r\n");
    QVERIFY(!QFile::exists(rig.folder.filePath("host.lua")));
    QCOMPARE(run("file.format() print(next(file.list()))"), "nil\r\n");
    // file.format empties the flash folder on the host as well.
    QCOMPARE(QDir(rig.folder.path()).entryList(QDir::Files), QStringList());

    // Without a count, read() takes at most 1024 bytes at a time.
    QCOMPARE(run("file.putcontents('big.txt', ('b'):rep(3000)) file.open('big.txt') "
                 "print(#file.read(), #file.read(2000), file.read())"),
             "1024\t1976\tnil\r\n");
}

void TestVboardPrompt::invalidNamesStayInFlash_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QStringList>("flashFiles");

    // The board's file system is flat: "/" and ".." are ordinary characters of a name, which
    // the flash folder keeps encoded, so nothing lands outside it.
    const QByteArray invalid = "(invalid file name)\r\n";
    QTest::newRow("open parent") << QByteArray("file.open('../escape.txt', 'w') file.close()")
                                 << QByteArray() << QStringList{"..%2Fescape.txt", "inside.txt"};
    QTest::newRow("open folder") << QByteArray("file.open('sub/escape.txt', 'w') file.close()")
                                 << QByteArray() << QStringList{"inside.txt", "sub%2Fescape.txt"};
    QTest::newRow("open absolute")
        << QByteArray("file.open('/tmp/escape.txt', 'w') file.close()") << QByteArray()
        << QStringList{"%2Ftmp%2Fescape.txt", "inside.txt"};
    QTest::newRow("open empty") << QByteArray("file.open('', 'w')")
                                << "stdin:1: bad argument #1 to 'open' " + invalid
                                << QStringList{"inside.txt"};
    QTest::newRow("put contents") << QByteArray("file.putcontents('..', 'x')") << QByteArray()
                                  << QStringList{"%2E%2E", "inside.txt"};
    QTest::newRow("percent kept apart") << QByteArray("file.putcontents('%2F', 'x')")
                                        << QByteArray() << QStringList{"%252F", "inside.txt"};
    QTest::newRow("rename out") << QByteArray("file.rename('inside.txt', '../escape.txt')")
                                << QByteArray() << QStringList{"..%2Fescape.txt"};
    QTest::newRow("remove outside")
        << QByteArray("file.remove('../outside.txt')") << QByteArray() << QStringList{"inside.txt"};
    QTest::newRow("exists says no") << QByteArray("=file.exists('../outside.txt')")
                                    << QByteArray("false\r\n") << QStringList{"inside.txt"};
    QTest::newRow("listed as they are")
        << QByteArray("file.putcontents('a/b', 'xy') for k,v in pairs(file.list()) do "
                      "if k ~= 'inside.txt' then print(k, v) end end")
        << QByteArray("a/b\t2\r\n") << QStringList{"a%2Fb", "inside.txt"};
}

void TestVboardPrompt::invalidNamesStayInFlash()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, printed);
    QFETCH(QStringList, flashFiles);

    // The flash is a folder inside a folder that holds a file the board must not touch.
    QTemporaryDir outer;
    QVERIFY(QDir(outer.path()).mkdir("flash"));
    QFile outside(outer.filePath("outside.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();

    StringConsole console;
    // Built directly without boot(), unlike Rig; inside.txt is written first so the rename and
    // listing rows have a file to work with.
    LuaBoard board(console, outer.filePath("flash").toStdString());
    LineDiscipline discipline(board, console);
    discipline.feed("file.putcontents('inside.txt', 'x')\r\n");
    console.output.clear();
    discipline.feed((line + "\r\n").toStdString());

    QCOMPARE(console.output, answer(line, printed));
    // The outer folder still holds only outside.txt, so nothing was written outside the flash
    // folder.
    QCOMPARE(QDir(outer.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"outside.txt"});
    // Sorted by name. The folder shows each "/" as %2F, "%" as %25, and ".." alone as %2E%2E.
    QCOMPARE(QDir(outer.filePath("flash")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             flashFiles);
    // An absolute name must not reach the real /tmp.
    QVERIFY(!QFile::exists("/tmp/escape.txt"));
}

void TestVboardPrompt::compiledFilesRun()
{
    Rig rig;
    // The script prints its first argument, or "there" when it has none, and returns 42.
    rig.type("file.putcontents('greet.lua', 'local who = ... print(\"hi \" .. (who or \"there\")) "
             "return 42')\r\n");
    QCOMPARE(rig.type("node.compile('greet.lua')\r\n"), answer("node.compile('greet.lua')", ""));
    // Lua bytecode begins with ESC followed by "Lua".
    QVERIFY(rig.hostFile("greet.lc").startsWith("\x1bLua"));

    // The bytecode runs on its own, through dofile and through require.
    QFile::remove(rig.folder.filePath("greet.lua"));
    QCOMPARE(rig.type("=dofile('greet.lc')\r\n"),
             answer("=dofile('greet.lc')", "hi there\r\n42\r\n"));
    // require passes the module name, hence "hi greet"; the second require returns the cached 42
    // without running the file again, so "hi" appears once.
    QCOMPARE(rig.type("=require('greet'), require('greet')\r\n"),
             answer("=require('greet'), require('greet')", "hi greet\r\n42\t42\r\n"));

    // A file that does not compile raises its error at the prompt.
    rig.type("file.putcontents('bad.lua', 'x = = 1')\r\n");
    QCOMPARE(rig.type("node.compile('bad.lua')\r\n"),
             answer("node.compile('bad.lua')", "bad.lua:1: unexpected symbol near '='\r\n"));
    // A missing source is reported as "cannot open".
    QCOMPARE(rig.type("node.compile('none.lua')\r\n"),
             answer("node.compile('none.lua')", "cannot open none.lua\r\n"));
    // A failed compile leaves no .lc file.
    QCOMPARE(rig.hostFile("bad.lc"), "<missing>");
}

void TestVboardPrompt::restartStartsOver()
{
    Rig rig;
    rig.type("file.putcontents('init.lua', 'print(\"init ran\", seen)')\r\n");
    // A global and a repeating timer, both to be wiped by the restart.
    rig.type(
        "seen = 1 t = tmr.create() t:alarm(20, tmr.ALARM_AUTO, function() print('tick') end)\r\n");
    // The rest of the line still runs before the restart; then come the banner and init.lua, which
    // sees seen as nil.
    QCOMPARE(rig.type("node.restart() print('rest of line')\r\n"),
             "node.restart() print('rest of line')\r\nrest of line\r\n" + banner +
                 "init ran\tnil\r\n> ");
    // Globals and timers are gone.
    QCOMPARE(rig.type("=seen, t\r\n"), answer("=seen, t", "nil\tnil\r\n"));
    // After the restart no timer is due.
    QVERIFY(!rig.board.nextDue());

    // A chunk half typed before a restart from a timer is forgotten.
    rig.type("tmr.create():alarm(10, tmr.ALARM_SINGLE, node.restart)\r\n");
    QCOMPARE(rig.type("if true then\r\n"), "if true then\r\n>> ");
    // idleUntil lets the 10 ms alarm restart the board; the half chunk is dropped, so print(7)
    // afterwards runs alone.
    QCOMPARE(rig.idleUntil("> "), banner + "init ran\tnil\r\n> ");
    QCOMPARE(rig.type("print(7)\r\n"), answer("print(7)", "7\r\n"));
}

void TestVboardPrompt::timersFireWhileIdle_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QByteArray>("fired");
    QTest::addColumn<QByteArray>("check");
    QTest::addColumn<QByteArray>("checked");

    QTest::newRow("single fires once")
        << QByteArray("t = tmr.create() t:alarm(10, tmr.ALARM_SINGLE, function(tm) "
                      "print('single', tm == t) end)")
        << QByteArray("single\ttrue\r\n") << QByteArray("=t:state()") << QByteArray("nil");
    // The auto alarm repeats until its callback stops it on the third run.
    QTest::newRow("auto repeats until stopped")
        << QByteArray("n = 0 t = tmr.create() t:alarm(5, tmr.ALARM_AUTO, function(tm) n = n + 1 "
                      "if n == 3 then tm:stop() print('three') end end)")
        << QByteArray("three\r\n") << QByteArray("=n, t:state()") << QByteArray("3\tfalse\t2");
    // A semi alarm fires once per start; the callback starts it again once, so it fires twice.
    QTest::newRow("semi waits for start")
        << QByteArray("n = 0 t = tmr.create() t:register(5, tmr.ALARM_SEMI, function(tm) n = n + 1 "
                      "if n < 2 then tm:start() else print('twice') end end) t:start()")
        << QByteArray("twice\r\n") << QByteArray("=n, t:state()") << QByteArray("2\tfalse\t1");
    QTest::newRow("callback error is printed")
        << QByteArray("tmr.create():alarm(5, tmr.ALARM_SINGLE, function() nope() end)")
        << QByteArray("stdin:1: attempt to call a nil value (global 'nope')\r\n")
        << QByteArray("=1") << QByteArray("1");
    QTest::newRow("wifi events after config")
        << QByteArray("wifi.eventmon.register(wifi.eventmon.STA_CONNECTED, function(T) "
                      "print('connected', T.SSID) end) wifi.sta.config({ssid = 'lab', pwd = "
                      "'secret12', got_ip_cb = function(T) print('ip', T.IP) end})")
        << QByteArray("connected\tlab\r\nip\t192.168.1.57\r\n") << QByteArray("=wifi.sta.status()")
        << QByteArray("5");
    QTest::newRow("mqtt message to a subscriber")
        << QByteArray("m = mqtt.Client('id', 60) m:on('message', function(c, t, p) print(t, p, "
                      "c == m) end) m:connect('broker', 1883, false, function(c) "
                      "c:subscribe('a/+', 0, function() c:publish('a/b', 'hi', 0, 0) end) end)")
        << QByteArray("a/b\thi\ttrue\r\n") << QByteArray("=m:publish('c/d', 'x', 0, 0)")
        << QByteArray("true");
    QTest::newRow("printed lines end in CR LF")
        << QByteArray("tmr.create():alarm(5, tmr.ALARM_SINGLE, function() print('a\\nb') end)")
        << QByteArray("a\r\nb\r\n") << QByteArray("=2") << QByteArray("2");
}

void TestVboardPrompt::timersFireWhileIdle()
{
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, fired);
    QFETCH(QByteArray, check);
    QFETCH(QByteArray, checked);
    Rig rig;
    QCOMPARE(rig.type(setup + "\r\n"), answer(setup, ""));
    // Exactly what the callback printed: no prompt is reprinted after it.
    QCOMPARE(rig.idleUntil(fired), fired);
    QCOMPARE(rig.type(check + "\r\n"), answer(check, checked + "\r\n"));
}

// uart.on("data", ...) as the fast upload uses it: received bytes go to the callback in pieces,
// with run_input 0 never to the prompt, until uart.on("data") gives them back; a build without
// raw input refuses run_input 0.
void TestVboardPrompt::uartOnTakesInput_data()
{
    QTest::addColumn<bool>("rawInput");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const QByteArray show = "function(d) uart.write(0, '<'..d..'>') end";
    // With a count of 3, the seven bytes "a\0b\r\n=1" give "a\0b" and "\r\n=", while "1" waits for
    // more; nothing is echoed.
    QTest::newRow("pieces of a count, any byte, no echo")
        << true << "uart.on('data', 3, " + show + ", 0)" << QByteArray("a\0b\r\n=1\r", 7)
        << QByteArray("<a\0b><\r\n=>", 10);
    // With ';' as the end character, "ab;c;" arrives as "ab;" and "c;".
    QTest::newRow("pieces up to an end character")
        << true << "uart.on('data', ';', " + show + ", 0)" << QByteArray("ab;c;")
        << QByteArray("<ab;><c;>");
    // The first two bytes go to the callback, which calls uart.on('data') to give input back;
    // "=6*7\r" then reaches the prompt.
    QTest::newRow("given back to the prompt")
        << true
        << QByteArray("uart.on('data', 2, function(d) uart.write(0, '<'..d..'>') "
                      "uart.on('data') end, 0)")
        << QByteArray("xy=6*7\r") << QByteArray("<xy>=6*7\r\n42\r\n> ");
    // Without raw input, pcall returns false with a message, and later input still reaches the
    // prompt.
    QTest::newRow("a build without raw input refuses run_input 0")
        << false << QByteArray("print(pcall(uart.on, 'data', 1, print, 0))") << QByteArray("=1\r")
        << QByteArray("=1\r\n1\r\n> ");
}

void TestVboardPrompt::uartOnTakesInput()
{
    QFETCH(bool, rawInput);
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QTemporaryDir folder;
    StringConsole console;
    // The third argument chooses whether run_input 0 is accepted.
    NodeMcuBoard board(console, folder.path().toStdString(), rawInput);
    board.start();
    console.output.clear();
    // The setup ends with a lone CR, which ends a line.
    board.input(setup.toStdString() + "\r");
    if (rawInput)
        QCOMPARE(console.output, answer(setup, ""));
    else
        QVERIFY2(console.output.contains("false\t") &&
                     console.output.contains("run_input 0 is not supported"),
                 console.output.constData());
    console.output.clear();
    board.input(std::string_view(input.constData(), input.size()));
    QCOMPARE(console.output, output);
}

void TestVboardPrompt::watchdogResetsRunawayCode()
{
    Rig rig;
    // Even a pcall inside the loop does not keep it alive.
    const QByteArray line = "while true do pcall(function() while true do end end) end";
    // The watchdog message, banner and prompt all come in the reply to that same line.
    QCOMPARE(rig.type(line + "\r\n"),
             line + "\r\nwatchdog reset: the code ran too long without returning to the board\r\n" +
                 banner + "> ");
    // After the watchdog reset the board answers again.
    QCOMPARE(rig.type("print(8)\r\n"), answer("print(8)", "8\r\n"));
}

void TestVboardPrompt::deepSleepEndsInAWakeReset()
{
    Rig rig;
    rig.type("file.putcontents('init.lua', 'print(\"woke\", node.bootreason())')\r\n");
    // The boot reason before any sleep.
    QCOMPARE(rig.type("=node.bootreason()\r\n"), answer("=node.bootreason()", "1\t0\r\n"));
    rig.type("rtctime.set(1000) tmr.create():alarm(5, tmr.ALARM_AUTO, print) "
             "node.dsleep(200000)\r\n");
    // The board is asleep as soon as the dsleep line has run.
    QVERIFY(rig.board.asleep());
    // Nothing runs in deep sleep, not even a timer: the wake-up reset comes first.
    QCOMPARE(rig.idleUntil("> "), banner + "woke\t2\t5\r\n> ");
    QVERIFY(!rig.board.asleep());
    // The real-time clock went on through the sleep.
    QCOMPARE(rig.type("=rtctime.get() >= 1000\r\n"), answer("=rtctime.get() >= 1000", "true\r\n"));
}

QTEST_GUILESS_MAIN(TestVboardPrompt)
#include "tst_vboard_prompt.moc"

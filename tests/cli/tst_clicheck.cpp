/*
 * Runs the built "zarvex-cli check" on script files written into a fresh test folder, and compares
 * its standard output and exit code with each data row. check_data gives the rows: files as
 * name=content pairs, the expected compiler-style lines, the exit code, and options placed before
 * the command. check calls makeFiles to write the files and collect the names to pass, then starts
 * the program in that folder. When the exit code is not zero, check also requires text on standard
 * error.
 */
#include "support/testfolders.h"

#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

// "zarvex-cli check": the built program on script files, its output in the form compilers use
// and its exit code.
class TstCliCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();

private:
    // Makes the files of name=content pairs in folder; "<fifo>" as content makes a FIFO, and a
    // name starting with "!" is made but not checked. Returns the names to check.
    static QStringList makeFiles(const QString &folder, const QStringList &files);
};

QStringList TstCliCheck::makeFiles(const QString &folder, const QStringList &files)
{
    QStringList names;
    for (const QString &file : files) {
        // Takes the text before the first '='; for an entry such as "gone.lua" with no '=', the
        // whole entry is the name.
        QString name = file.section(QLatin1Char('='), 0, 0);
        const bool checked = !name.startsWith(QLatin1Char('!'));
        if (!checked)
            name.remove(0, 1);
        // Takes everything after the first '=', so the content may itself hold '=' signs, as in "x
        // = x()".
        const QString content = file.section(QLatin1Char('='), 1);
        const QString path = folder + QLatin1Char('/') + name;
        if (content == QLatin1String("<fifo>"))
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
        else if (file.contains(QLatin1Char('=')))
            writeTextFile(path, content.toUtf8());
        // A name given as "!fifo.lua" is created but left out of the arguments, so that file is
        // reached only through reader.lua's dofile.
        if (checked)
            names.append(name);
    }
    return names;
}

void TstCliCheck::check_data()
{
    QTest::addColumn<QStringList>("files"); // name=content pairs; "-" stands for no file
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("options"); // before the command

    QTest::newRow("clean files")
        << QStringList{"init.lua=gpio.mode(4, gpio.OUTPUT)\ntmr.create():alarm(100, "
                       "tmr.ALARM_SINGLE, function() end)\n",
                       "main.py=from machine import Pin\nPin(2, Pin.OUT).on()\n"}
        << "" << 0 << QStringList{};
    QTest::newRow("problems in two files")
        << QStringList{"a.lua=local x = 1\nx = x()\nprint(x)\nnod.restart()\n",
                       "b.py=import time\n\ndef f(:\n    pass\n"}
        << "a.lua:2: attempt to call a number value (local 'x')\n"
           "a.lua:4: attempt to index a nil value (global 'nod')\n"
           "b.py:3: SyntaxError: invalid syntax (line 3, offset 7): 'def f(:'\n"
        << 1 << QStringList{};
    QTest::newRow("CR LF file") << QStringList{"w.lua=a = 1\r\nb = = 2\r\n"}
                                << "w.lua:2: unexpected symbol near '='\n"
                                << 1 << QStringList{};
    // A file that is not a script gives exit code 2 and no output lines, unlike a script with
    // problems, which gives 1.
    QTest::newRow("not a script") << QStringList{"notes.txt=hello\n"} << "" << 2 << QStringList{};
    // No '=' here, so makeFiles writes nothing but still passes the name, and the program meets a
    // path that does not exist.
    QTest::newRow("missing file") << QStringList{"gone.lua"} << "" << 1 << QStringList{};

    // Scripts that would run forever, read a FIFO or hide problems behind a NUL: each check
    // ends by its time limit or reports its lines.
    const QStringList limit{QStringLiteral("--time-limit"), QStringLiteral("1")};
    // Each row from here on passes limit, so every expected stop message names 1 s.
    QTest::newRow("repeat nothing") << QStringList{"rep.lua=local s = string.rep('', 1e15)\n"}
                                    << "rep.lua:1: Check stopped after 1 s\n"
                                    << 1 << limit;
    QTest::newRow("endless finalizer")
        << QStringList{"gc.lua=x = 1\nsetmetatable({}, {__gc = function() while true do end "
                       "end})\n"}
        << "gc.lua:2: Check stopped after 1 s\n"
        << 1 << limit;
    QTest::newRow("backtracking pattern")
        << QStringList{"p.lua=local n = ('a'):rep(3000):find('%a*%a*%a*%a*b')\n"}
        << "p.lua:1: Check stopped after 1 s\n"
        << 1 << limit;
    QTest::newRow("a script reads a FIFO")
        << QStringList{"!fifo.lua=<fifo>", "reader.lua=dofile('fifo.lua')\n"}
        << "reader.lua:1: cannot open fifo.lua: not a regular file\n"
        << 1 << limit;
    QTest::newRow("a FIFO to check") << QStringList{"fifo.lua=<fifo>"} << "" << 1 << limit;
    QTest::newRow("NUL in Lua") << QStringList{QStringLiteral("nul.lua=a = 1") + QChar(0) +
                                               QStringLiteral("local b = = 2\n")}
                                << "nul.lua:1: unexpected symbol\n"
                                << 1 << limit;
    QTest::newRow("NUL in Python")
        << QStringList{QStringLiteral("nul.py=a = 1\nb = 2") + QChar(0) +
                       QStringLiteral("\nc = = 3\n")}
        << "nul.py:2: source holds a NUL byte\n"
           "nul.py:3: SyntaxError: invalid syntax (line 3, offset 5): 'c = = 3'\n"
        << 1 << limit;
    QTest::newRow("library error in tail position")
        << QStringList{"tail.lua=return string.rep()\n"}
        << "tail.lua:1: bad argument #1 to 'rep' (string expected, got no value)\n"
        << 1 << limit;
}

void TstCliCheck::check()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, options);
    TTestFolders folders;
    // Options must come before "check"; the file names follow it.
    const QStringList arguments =
        options + QStringList{QStringLiteral("check")} + makeFiles(folders.root(), files);
    QProcess process;
    // Running in the folder lets plain file names work as arguments and makes them the prefixes of
    // the expected lines.
    process.setWorkingDirectory(folders.root());
    process.start(QStringLiteral(ZARVEX_CLI), arguments);
    // The 60 s wait is far above the 1 s time limits, so a stopped check finishes well within it.
    QVERIFY(process.waitForFinished(60000));
    QTEST(QString::fromUtf8(process.readAllStandardOutput()), "output");
    QTEST(process.exitCode(), "exitCode");
    // Only standard output is compared with the row; on failure, standard error must simply not be
    // empty.
    if (process.exitCode() != 0)
        QVERIFY(!process.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(TstCliCheck)
#include "tst_clicheck.moc"

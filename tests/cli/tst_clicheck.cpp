#include "support/testfolders.h"

#include <QProcess>
#include <QtTest>

// "zarvex-cli check": the built program on script files, its output in the form compilers use
// and its exit code.
class TstCliCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
};

void TstCliCheck::check_data()
{
    QTest::addColumn<QStringList>("files"); // name=content pairs; "-" stands for no file
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("clean files")
        << QStringList{"init.lua=gpio.mode(4, gpio.OUTPUT)\ntmr.create():alarm(100, "
                       "tmr.ALARM_SINGLE, function() end)\n",
                       "main.py=from machine import Pin\nPin(2, Pin.OUT).on()\n"}
        << "" << 0;
    QTest::newRow("problems in two files")
        << QStringList{"a.lua=local x = 1\nx = x()\nprint(x)\nnod.restart()\n",
                       "b.py=import time\n\ndef f(:\n    pass\n"}
        << "a.lua:2: attempt to call a number value (local 'x')\n"
           "a.lua:4: attempt to index a nil value (global 'nod')\n"
           "b.py:3: SyntaxError: invalid syntax (line 3, offset 7): 'def f(:'\n"
        << 1;
    QTest::newRow("CR LF file") << QStringList{"w.lua=a = 1\r\nb = = 2\r\n"}
                                << "w.lua:2: unexpected symbol near '='\n"
                                << 1;
    QTest::newRow("not a script") << QStringList{"notes.txt=hello\n"} << "" << 2;
    QTest::newRow("missing file") << QStringList{"gone.lua"} << "" << 1;
}

void TstCliCheck::check()
{
    QFETCH(QStringList, files);
    TTestFolders folders;
    QStringList arguments{QStringLiteral("check")};
    for (const QString &file : files) {
        const QString name = file.section(QLatin1Char('='), 0, 0);
        if (file.contains(QLatin1Char('=')))
            writeTextFile(folders.root() + QLatin1Char('/') + name,
                          file.section(QLatin1Char('='), 1).toUtf8());
        arguments.append(name);
    }
    QProcess process;
    process.setWorkingDirectory(folders.root());
    process.start(QStringLiteral(ZARVEX_CLI), arguments);
    QVERIFY(process.waitForFinished(60000));
    QTEST(QString::fromUtf8(process.readAllStandardOutput()), "output");
    QTEST(process.exitCode(), "exitCode");
    if (process.exitCode() != 0)
        QVERIFY(!process.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(TstCliCheck)
#include "tst_clicheck.moc"

/*
 * Tests TUpdateScript, which builds a /bin/sh install script out of numbered blocks, along with
 * the free functions updateInstructions and shellQuote. The block test checks the exact text that
 * addFile appends to batFile. Each round starts with start() and bumps lbl before every file. It
 * also checks how script() wraps that text with a wait on a process id, a restart and a
 * self-removal. The quoting test passes each quoted word through a real shell and compares what
 * printf prints. The last test writes a script for a folder full of shell-special names, runs it
 * against a live sleep process, and checks the replaced files, the restart and that no stray file
 * appears.
 */
#include "support/testfolders.h"
#include "updater/updatescript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The install script: its blocks and labels, and what /bin/sh makes of it.
class TestUpdateScript : public QObject
{
    Q_OBJECT
private slots:
    void blocksAndLabels();
    void updateInstructions();
    void shellQuote_data();
    void shellQuote();
    void scriptReplacesFilesOnceTheProgramHasEnded();
};

void TestUpdateScript::blocksAndLabels()
{
    TUpdateScript script;
    // start() leaves lbl at 10, and the caller increments it before each addFile, so the first
    // block is labelled lbl11.
    script.start();
    QCOMPARE(script.lbl, 10);
    ++script.lbl;
    // A true second argument wraps the move in an existence test between label lines, so a missing
    // .new file is skipped; false emits a bare mv, as blink.lua shows below.
    script.addFile(QStringLiteral("/p/lua.cmds"), true);
    ++script.lbl;
    // The apostrophe comes out as '\'' in the expected text: close the quote, add an escaped
    // quote, reopen the quote.
    script.addFile(QStringLiteral("/p/it's.lua"), true);
    ++script.lbl;
    script.addFile(QStringLiteral("/p/new/blink.lua"), false);
    // The label lines use the colon builtin, so they do nothing when run, and ": end" closes the
    // body after the last block.
    QCOMPARE(script.batFile, QStringLiteral(": lbl11\n"
                                            "if [ -e '/p/lua.cmds.new' ]; then\n"
                                            "    mv -f -- '/p/lua.cmds.new' '/p/lua.cmds'\n"
                                            "fi\n"
                                            ": lbl11end\n"
                                            ": lbl12\n"
                                            "if [ -e '/p/it'\\''s.lua.new' ]; then\n"
                                            "    mv -f -- '/p/it'\\''s.lua.new' '/p/it'\\''s.lua'\n"
                                            "fi\n"
                                            ": lbl12end\n"
                                            "mv -f -- '/p/new/blink.lua.new' '/p/new/blink.lua'\n"
                                            ": end\n"));
    // kill -0 4242 only probes whether pid 4242 still exists, so the loop sleeps a second at a
    // time until it is gone. After batFile the program is started again with -d in the background,
    // and then the script deletes itself.
    QCOMPARE(script.script(QStringLiteral("/p/zarvex"), 4242, QStringLiteral("/p/REMOVEME.sh")),
             QStringLiteral("#!/bin/sh\n"
                            "while kill -0 4242 2>/dev/null; do sleep 1; done\n") +
                 script.batFile +
                 QStringLiteral("\n'/p/zarvex' -d &\nrm -f -- '/p/REMOVEME.sh'\n"));
    // A second start() empties batFile and puts lbl back to 10, so one object can build several
    // scripts in turn.
    script.start();
    QCOMPARE(script.batFile, QString());
    QCOMPARE(script.lbl, 10);
}

void TestUpdateScript::updateInstructions()
{
    // With the old file present, the instructions delete it before renaming the .new copy to its
    // bare name. Without it, as in the second call, only the rename comes. Both end by silently
    // deleting the script and then running the program.
    QCOMPARE(::updateInstructions("/p/sub/a.lua", true, "/p/REMOVEME.sh", "/p/zarvex"),
             QStringLiteral("del|/p/sub/a.lua\nren|/p/sub/a.lua.new|a.lua\n"
                            "del|/p/REMOVEME.sh|silent\nrun|/p/zarvex\n"));
    QCOMPARE(::updateInstructions("/p/b.lua", false, "/p/REMOVEME.sh", "/p/zarvex"),
             QStringLiteral("ren|/p/b.lua.new|b.lua\ndel|/p/REMOVEME.sh|silent\nrun|/p/zarvex\n"));
}

void TestUpdateScript::shellQuote_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/p/lua.cmds";
    QTest::newRow("blanks") << "/p/my files/a b.lua";
    QTest::newRow("quotes") << "/p/it's \"x\".lua";
    // Both substitutions must reach printf as text; had the shell run one, a file named pwned
    // would appear in the working directory, which the test requires to stay empty.
    QTest::newRow("command substitution") << "/p/$(touch pwned)`touch pwned`.lua";
    QTest::newRow("separators and globs") << "/p/a;b|c&d>e<f*?[x]~{a,b}.lua";
    QTest::newRow("a line break") << "/p/a\nb";
    // The dash stays inside the word, and printf receives it after its format argument, so it is
    // printed and not read as an option.
    QTest::newRow("a leading dash") << "-rf";
    QTest::newRow("backslashes") << "/p/a\\'b\\";
    QTest::newRow("non-ASCII") << "/p/Grüße.lua";
}

void TestUpdateScript::shellQuote()
{
    QFETCH(QString, text);
    // The shell hands the quoted word back unchanged, as one word.
    QTemporaryDir dir;
    QProcess shell;
    // A fresh empty directory lets the emptiness check below catch any file that a misquoted word
    // creates.
    shell.setWorkingDirectory(dir.path());
    // printf '%s|' prints each argument followed by a bar, so a word split in two would print as
    // "a|b|" instead of the expected "a b|".
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf '%s|' ") + ::shellQuote(text)});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), text + QLatin1Char('|'));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestUpdateScript::scriptReplacesFilesOnceTheProgramHasEnded()
{
    QTemporaryDir root;
    // The folder name itself holds a quote and a command substitution, so every path the script
    // names must be quoted.
    const QString folder = root.path() + QStringLiteral("/it's $(touch pwned) program/");
    const QStringList names{QStringLiteral("lua.cmds"), QStringLiteral("`touch pwned2`; x.lua"),
                            QStringLiteral("new dir/it's new.lua")};
    QDir().mkpath(folder + QStringLiteral("new dir"));
    writeTextFile(folder + names[0], "old 0");
    writeTextFile(folder + names[1], "old 1");
    // Every name gets a .new copy, but only the first two have an old file, so the third is
    // handled by the unconditional mv.
    for (int i = 0; i < names.size(); ++i)
        writeTextFile(folder + names[i] + QStringLiteral(".new"), "new " + QByteArray::number(i));
    // The program started again records how.
    const QString program = folder + QStringLiteral("zar'vex");
    // The program is a shell script that writes its arguments to a file named started beside
    // itself, recording both that it ran and how.
    writeTextFile(program, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TUpdateScript script;
    script.start();
    for (const QString &name : names) {
        ++script.lbl;
        // The existence check is true for the first two names and false for the new one in "new
        // dir".
        script.addFile(folder + name, QFileInfo::exists(folder + name));
    }
    // The running program: the script waits for its end.
    QProcess running;
    // The pid of sleep 600 is what the script's kill -0 loop waits on.
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(running.waitForStarted());
    const QString scriptPath = folder + QStringLiteral("REMOVEME.sh");
    writeTextFile(scriptPath, script.script(program, running.processId(), scriptPath).toUtf8());
    QProcess install;
    install.setWorkingDirectory(folder);
    install.start(QStringLiteral("/bin/sh"), {scriptPath});
    QVERIFY(install.waitForStarted());
    // After 1.5 s the script must still be looping, and the old file must be untouched.
    QVERIFY(!install.waitForFinished(1500)); // still waiting for the program
    QCOMPARE(readFileBytes(folder + names[0]), QByteArray("old 0"));

    running.kill();
    QVERIFY(running.waitForFinished());
    // Once the pid is gone the loop ends within about a second, and then the moves run.
    QVERIFY(install.waitForFinished(10000));
    QCOMPARE(install.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(install.readAllStandardError()), QString());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(readFileBytes(folder + names[i]), "new " + QByteArray::number(i));
        QVERIFY(!QFileInfo::exists(folder + names[i] + QStringLiteral(".new")));
    }
    // The restart runs in the background, so started may appear only after the script has
    // finished. The second wait allows for the file existing before echo has written "-d" into it.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(folder + "started"); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return readFileBytes(folder + "started") == "-d\n"; }, 5000));
    QVERIFY(!QFileInfo::exists(scriptPath));
    // None of the quoted names may have run its command, whether in the root or in the program
    // folder.
    QVERIFY(!QFileInfo::exists(root.path() + QStringLiteral("/pwned")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("pwned")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("pwned2")));
}

QTEST_GUILESS_MAIN(TestUpdateScript)
#include "tst_updatescript.moc"

/*
 * Tests the update window and the start-up update check against a local update service from
 * TUpdateFixture. Some cases start the whole main form with TStartedMainForm and drive its modal
 * update window through timer-driven TUpdaterUser clickers, because the modal window blocks the
 * test's own code. Other cases build a TSoftwareUpdater directly and click through its pages.
 * TScriptedAnswerer catches message boxes, so the cases check their count and text. firstInstance
 * is process-wide: init sets it, and cases set it again after a main form starts.
 */
#include "platform/apppaths.h"
#include "platform/instancecheck.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"
#include "support/testfolders.h"
#include "updatefixture.h"
#include "updater/softwareupdater.h"
#include "updater/updateprocedure.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>
#include <csignal>
#include <unistd.h>

// The update window and the start-up's update check, against a service on 127.0.0.1.
class TestSoftwareUpdater : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Each _data slot fills the table that the test of the same name runs once per row.
    void startupChecksOnlyWhenAllowed_data();
    void startupChecksOnlyWhenAllowed();
    void failedUpdateStartsTheProgram_data();
    void failedUpdateStartsTheProgram();
    void installEndsTheProgramUnsaved();
    void fileListAndChanges();
    void refusedListStartsTheProgram_data();
    void refusedListStartsTheProgram();
    void anotherCopyRunning_data();
    void anotherCopyRunning();
    void wholeInstall();
};

namespace
{

// Returns null when no update window is visible, which later checks use to show that the window
// has closed.
TSoftwareUpdater *shownUpdater()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *updater = qobject_cast<TSoftwareUpdater *>(window);
        if (updater && updater->isVisible())
            return updater;
    }
    return nullptr;
}

bool onPage(TSoftwareUpdater &updater, const QString &page)
{
    // A page is known by the objectName of the widget currently shown.
    return updater.currentPage()->objectName() == page;
}

void click(TSoftwareUpdater &updater, const QString &button)
{
    auto *target = updater.findChild<QPushButton *>(button);
    // A failed check returns only from this helper; the test is marked failed but its following
    // lines still run.
    QVERIFY2(target && target->isVisible(), qPrintable(button));
    QTest::mouseClick(target, Qt::LeftButton);
}

// The user of an update window that the program shows modally: clicks a button once the
// window shows the page that holds it.
class TUpdaterUser : public QObject
{
public:
    // Polls instead of clicking directly: a timer still fires inside the modal window's event
    // loop, while the test's code waits for the window to close.
    TUpdaterUser(const QString &page, const QString &button) : fPage(page), fButton(button)
    {
        connect(&fTimer, &QTimer::timeout, this, [this] {
            TSoftwareUpdater *updater = shownUpdater();
            // Clicks at most once; later visits to the page are ignored.
            if (fClicked || !updater || !onPage(*updater, fPage))
                return;
            fClicked = true;
            click(*updater, fButton);
        });
        fTimer.start(20);
    }
    bool clicked() const { return fClicked; }

private:
    QTimer fTimer;
    QString fPage;
    QString fButton;
    bool fClicked = false;
};

// Turns the check on and uses the fixture's service address and public key; more is appended after
// them, so it can add further keys.
QByteArray settingsFor(const TUpdateFixture &fixture, const QByteArray &more = QByteArray())
{
    return "[Main]\nCheckForUpdates=1\nUpdateURL=" + fixture.setup().updateURL.toUtf8() +
           "\nUpdatePublicKey=" + fixture.setup().updatePublicKey.toUtf8() + "\n" + more;
}

} // namespace

void TestSoftwareUpdater::init()
{
    // A built-in serial port of the machine would be connected to at start-up.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    // Each case starts with firstInstance set, whatever an earlier case changed it to.
    firstInstance = true;
}

void TestSoftwareUpdater::startupChecksOnlyWhenAllowed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings"); // MORE: after CheckForUpdates and UpdateURL
    QTest::addColumn<int>("checks");
    // "MORE" is replaced by the fixture's full settings and "SERVICE" by the service address
    // alone.
    QTest::newRow("checks") << QStringList{} << QByteArray("MORE") << 1;
    QTest::newRow("-n first: the updater skips its check")
        << QStringList{"-n"} << QByteArray("MORE") << 0;
    // With "-n" after another switch, the check still runs and the program reports the unknown
    // switch.
    QTest::newRow("-n later is an unknown switch")
        << QStringList{"-u", "-n"} << QByteArray("MORE") << 1;
    QTest::newRow("-d") << QStringList{"-d"} << QByteArray("MORE") << 0;
    QTest::newRow("CheckForUpdates=0")
        << QStringList{} << QByteArray("[Main]\nCheckForUpdates=0\nUpdateURL=SERVICE\n") << 0;
    // No UpdateURL at all, so the program has no service to ask.
    QTest::newRow("no service") << QStringList{} << QByteArray("[Main]\nCheckForUpdates=1\n") << 0;
}

void TestSoftwareUpdater::startupChecksOnlyWhenAllowed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(int, checks);
    TScriptedAnswerer answerer;
    TTestFolders folders;
    TUpdateFixture fixture(folders.programFolder());
    // The service reports no new version, so the check ends without an update window.
    fixture.answer(QStringLiteral("No new version.\r\n"));
    settings.replace("MORE", settingsFor(fixture));
    settings.replace("SERVICE", fixture.setup().updateURL.toUtf8());
    TStartedMainForm form(folders, settings, arguments);
    QVERIFY(form.waitStarted(30000));
    QVERIFY(form->isVisible());
    // Counts the update queries that reached the service.
    QCOMPARE(fixture.checkRequests(), checks);
    // Only the "-u -n" row expects a message box, naming "-n".
    QCOMPARE(answerer.texts(), arguments.contains("-u")
                                   ? QStringList{"Unknown parameter found \"-n\""}
                                   : QStringList{});
}

void TestSoftwareUpdater::failedUpdateStartsTheProgram_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // how it starts; %1: the failing file's local path
    // Only the start of the message is compared: the download row's text goes on after "; " with a
    // reason that varies.
    QTest::newRow("download fails") << "404"
                                    << "Ooops. The file \"%1; ";
    QTest::newRow("missing .new") << "vanish"
                                  << "Ooops. The file \"%1\" is missing.";
    QTest::newRow("wrong size")
        << "size"
        << "Ooops. The file size of \"%1\" is different than the distribution file size.";
    QTest::newRow("wrong digest")
        << "digest"
        << "Ooops. The SHA-256 digest of \"%1\" is different than the distribution file digest.";
}

void TestSoftwareUpdater::failedUpdateStartsTheProgram()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TScriptedAnswerer answerer;
    TTestFolders folders;
    TUpdateFixture fixture(folders.programFolder());
    // Old files are installed and newer ones listed, so both files will need updating.
    fixture.install("lua.cmds", "old commands\n");
    fixture.install("help/index.md", "# old\n");
    fixture.list("lua.cmds", "new commands\n");
    const QByteArray content = "# new\n";
    const QString failing = fixture.path("help/index.md");
    // "7" is the listed size for a 6-byte body, so the size check fails. The digest row lists the
    // hash of other text, so the digest check fails.
    if (fault == QLatin1String("size"))
        fixture.list("help/index.md", content, QStringLiteral("7"));
    else if (fault == QLatin1String("digest"))
        fixture.list("help/index.md", content, QString(), TUpdateFixture::sha256("# evil\n"));
    else
        fixture.list("help/index.md", content);
    TTestHttpServer::Response response;
    response.body = content;
    if (fault == QLatin1String("404"))
        response.status = 404;
    if (fault == QLatin1String("vanish"))
        response.onRequest = [&] { QFile::remove(failing + QStringLiteral(".new")); };
    fixture.server.respond("/files/help/index.md", response);

    // Presses Update once the list of changed files is shown.
    TUpdaterUser user(QStringLiteral("ListPage"), QStringLiteral("UpdateButton"));
    TStartedMainForm form(folders, settingsFor(fixture));
    // The instance lock belongs to the first window this test program made: this one is the
    // only copy running all the same.
    firstInstance = true;
    QVERIFY(form.waitStarted(30000));
    QVERIFY(user.clicked());
    QVERIFY(form->isVisible());
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY2(answerer.shown.first().text.startsWith(message.arg(failing)),
             qPrintable(answerer.shown.first().text));
    // Both files keep their old bytes, including lua.cmds, whose download worked.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds")), QByteArray("old commands\n"));
    QCOMPARE(readFileBytes(failing), QByteArray("# old\n"));
    // No REMOVEME.sh was written, so no install step was set up.
    QVERIFY(!QFileInfo::exists(fixture.path("REMOVEME.sh")));
    QVERIFY(!shownUpdater());
}

void TestSoftwareUpdater::installEndsTheProgramUnsaved()
{
    TScriptedAnswerer answerer;
    TTestFolders folders;
    TUpdateFixture fixture(folders.programFolder());
    fixture.install("lua.cmds", "old commands\n");
    fixture.list("lua.cmds", "new commands\n");
    // An outside installer takes the place of the script (which would start this test again).
    const QString installer = fixture.path("update.exe");
    // The script writes its argument count into installer-ran beside itself; "0\n" below shows it
    // was started with no arguments.
    writeTextFile(installer, "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/installer-ran\"\n");
    // Only the owner may run it, which is enough for the test.
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TUpdaterUser update(QStringLiteral("ListPage"), QStringLiteral("UpdateButton"));
    // A second user presses Exec once the finished page appears.
    TUpdaterUser ok(QStringLiteral("FinishedPage"), QStringLiteral("ExecButton"));
    TStartedMainForm form(folders, settingsFor(fixture));
    firstInstance = true; // see failedUpdateStartsTheProgram
    QSignalSpy ending(form.get(), &TMainForm::updateInstallStarted);
    // Read after start-up and compared at the end: ending the program for the install does not
    // write the settings file.
    const QByteArray settings = readFileBytes(appPaths().mainIniFile);
    QVERIFY(QTest::qWaitFor([&] { return ending.size() == 1; }, 30000));
    QVERIFY(ok.clicked());
    QVERIFY(!shownUpdater());
    // The program stops before its start-up finishes and hides its window.
    QVERIFY(!form->startupFinished());
    QVERIFY(!form->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(fixture.path("installer-ran")); }));
    QVERIFY(QTest::qWaitFor([&] { return readFileBytes(fixture.path("installer-ran")) == "0\n"; }));
    QVERIFY(!QFileInfo::exists(fixture.path("REMOVEME.sh")));
    // The new file stays as .new in the program folder: the installer, not this program, would
    // move it into place.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds.new")), QByteArray("new commands\n"));
    QCOMPARE(readFileBytes(appPaths().mainIniFile), settings);
    QVERIFY(answerer.shown.isEmpty());
}

void TestSoftwareUpdater::fileListAndChanges()
{
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    // Two files carry an older date; old.lua gets the fixture's default date.
    fixture.install("newer.lua", "12345", QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
    fixture.install("nosize.lua", "12345", QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
    fixture.install("old.lua", "12345");
    fixture.list("newer.lua", "54321");
    // An empty size field for nosize.lua.
    fixture.list("nosize.lua", "12345", QLatin1String(""));
    fixture.list("old.lua", "12345");
    fixture.list("examples/new/blink.lua", "print(1)\n");
    TTestHttpServer::Response changes;
    changes.contentType = "text/html";
    changes.body = "<html><body><h1>What is new</h1><p>Faster uploads.</p></body></html>";
    // This route has a query, so it answers any request that begins with it.
    fixture.server.respond("/cgi-bin/su.cgi?action=files&software=Zarvex&get_info=yes", changes);

    TSoftwareUpdater updater(fixture.setup(), nullptr);
    QSignalSpy finished(&updater, &QDialog::finished);
    updater.open();
    QVERIFY(!onPage(updater, "ListPage")); // the about page while the check runs
    QVERIFY(QTest::qWaitFor([&] { return onPage(updater, "ListPage"); }, 10000));
    QStringList shown;
    auto *list = updater.findChild<QListWidget *>("FileList");
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->item(i)->text());
    // newer.lua differs in its bytes yet does not appear, so the list is built without comparing
    // contents. The order is the service's listing order.
    QCOMPARE(shown, (QStringList{"nosize.lua - different size", "old.lua - different date",
                                 "examples/new/blink.lua - missing file"}));

    click(updater, "WhatIsNewButton");
    QVERIFY(onPage(updater, "ChangesPage"));
    auto *view = updater.findChild<QTextBrowser *>("ChangesView");
    QVERIFY(QTest::qWaitFor([&] { return view->toPlainText().contains("Faster uploads."); }));
    // The loading indicator is hidden once the changes have loaded.
    QVERIFY(updater.findChild<QWidget *>("ChangesLoading")->isHidden());
    click(updater, "ChangesOk");
    QVERIFY(onPage(updater, "ListPage"));

    // Escape leaves without updating: the program starts as it is.
    QTest::keyClick(&updater, Qt::Key_Escape);
    QCOMPARE(finished.size(), 1);
    // Leaving with Escape still counts as Accepted.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // Nothing was downloaded, since no update was chosen.
    QCOMPARE(fixture.server.requestsFor("/files/examples/new/blink.lua").size(), 0);
    QVERIFY(answerer.shown.isEmpty());
}

void TestSoftwareUpdater::refusedListStartsTheProgram_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // what the status line says
    // One byte every 200 ms against a 2000 ms timeout cannot finish in time.
    QTest::newRow("a byte now and then") << "trickle"
                                         << "No complete answer in time";
    QTest::newRow("unsigned") << "unsigned"
                              << "The update list is not signed";
    // A 1 GB body with a Content-Length; the row expects the answer to be refused once it goes
    // past 1048576 bytes.
    QTest::newRow("a list of 1 GB") << "huge"
                                    << "The answer is longer than 1048576 bytes";
}

void TestSoftwareUpdater::refusedListStartsTheProgram()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.list("lua.cmds", "new commands\n");
    TTestHttpServer::Response response;
    // The signed listing is used as the body, or as the repeating pattern in the trickle and huge
    // rows.
    response.body = fixture.listed();
    if (fault == QLatin1String("trickle")) {
        response.trickleMs = 200;
        fixture.answer(response);
    } else if (fault == QLatin1String("huge")) {
        response.repeatedSize = qint64(1) << 30;
        fixture.answer(response);
    } else {
        TTestHttpServer::Response missing;
        missing.status = 404;
        // The "unsigned" row keeps the normal listing but answers the signature with 404.
        fixture.server.respond(TUpdateFixture::signaturePath(), missing);
    }

    // As at start-up: silent, behind the about box.
    TSoftwareUpdater updater(fixture.setup(), nullptr);
    updater.setSilentMode(true);
    // The first timeout is shortened to 2000 ms; the second keeps the procedure's own
    // downloadSilence.
    updater.procedure().setTimeouts(2000, TUpdateProcedure::downloadSilence);
    QSignalSpy status(&updater, &TSoftwareUpdater::statusChanged);
    QSignalSpy finished(&updater, &QDialog::finished);
    updater.open();
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    // Even a refused list ends as Accepted, so the program starts as it is.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(!onPage(updater, "ListPage"));
    QVERIFY2(status.last().first().toString().contains(reason),
             qPrintable(status.last().first().toString()));
    // Silent mode shows no message box; the reason reaches only the status line.
    QCOMPARE(answerer.texts(), QStringList());
    // No file was fetched from a refused list.
    QCOMPARE(fixture.server.requestsFor("/files/lua.cmds").size(), 0);
}

void TestSoftwareUpdater::anotherCopyRunning_data()
{
    QTest::addColumn<bool>("otherCopyStays");
    QTest::addColumn<QList<TModalResult>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("listShown");
    // With the other copy still running, Yes asks again and No gives up: two questions, and the
    // window closes.
    QTest::newRow("the user gives up")
        << true << QList<TModalResult>{TModalResult::Yes, TModalResult::No} << 2 << false;
    // The other copy is already gone, so one Yes leads straight on to the list.
    QTest::newRow("the other copy has ended")
        << false << QList<TModalResult>{TModalResult::Yes} << 1 << true;
}

void TestSoftwareUpdater::anotherCopyRunning()
{
    QFETCH(bool, otherCopyStays);
    QFETCH(QList<TModalResult>, answers);
    QFETCH(int, questions);
    QFETCH(bool, listShown);
    TScriptedAnswerer answerer;
    answerer.answers = answers;
    TUpdateFixture fixture;
    fixture.list("lua.cmds", "new commands\n");
    TUpdaterSetup setup = fixture.setup();
    // A name of its own per row, with spaces turned into "-", so the rows do not share a lock.
    setup.instanceName = QStringLiteral("zarvex-update-test-%1").arg(QTest::currentDataTag());
    setup.instanceName.replace(QLatin1Char(' '), QLatin1Char('-'));
    if (otherCopyStays)
        QVERIFY(IsFirstInstance(setup.instanceName, true)); // held until this test ends
    // Unlike the other cases, this process is not marked as the first copy.
    firstInstance = false;

    TSoftwareUpdater updater(setup, nullptr);
    QSignalSpy finished(&updater, &QDialog::finished);
    updater.open();
    QVERIFY(QTest::qWaitFor([&] { return !answerer.shown.isEmpty(); }, 10000));
    // Waits for either outcome: the window closing or the list appearing.
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty() || onPage(updater, "ListPage"); }));
    QCOMPARE(answerer.shown.size(), questions);
    QCOMPARE(answerer.shown.first().text,
             QStringLiteral("Warning,\rThe new version cannot be loaded because another copy "
                            "Zarvex is started.\rWould you like to try again?"));
    QCOMPARE(answerer.shown.first().buttons, TMsgDlgButtons::YesNo);
    QCOMPARE(onPage(updater, "ListPage"), listShown);
    // The window finishes only when the user gives up.
    QCOMPARE(finished.size(), listShown ? 0 : 1);
}

void TestSoftwareUpdater::wholeInstall()
{
    // The program folder beside the built program, so that the real program can be linked in.
    QTemporaryDir home(QCoreApplication::applicationDirPath() + "/update-install-XXXXXX");
    const QString folder = home.path() + QStringLiteral("/program/");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("zarvex");
    // A hard link fails across file systems; a copy is used instead.
    if (::link(ZARVEX_PROGRAM, QFile::encodeName(program).constData()) != 0)
        QVERIFY(QFile::copy(ZARVEX_PROGRAM, program));
    QTemporaryDir runtime; // where the started program's instance lock appears
    // Both variables stay set for the rest of this test program.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));

    TScriptedAnswerer answerer;
    TUpdateFixture fixture(folder);
    // Started without "-d" it would ask the service again.
    writeTextFile(folder + "zarvex.ini", settingsFor(fixture));
    fixture.install("lua.cmds", "old commands\n");
    fixture.list("lua.cmds", "=node.heap()\n");
    fixture.list("examples/new/blink.lua", "print('blink')\n");

    QProcess running; // the program being updated, until the test ends it
    // The sleep process plays the running program; its pid tells the install script what to wait
    // for.
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(running.waitForStarted());
    TUpdaterSetup setup = fixture.setup();
    setup.programPath = program;
    setup.programPid = running.processId();
    TSoftwareUpdater updater(setup, nullptr);
    QSignalSpy finished(&updater, &QDialog::finished);
    updater.open();
    QVERIFY(QTest::qWaitFor([&] { return onPage(updater, "ListPage"); }, 10000));
    click(updater, "UpdateButton");
    QVERIFY(onPage(updater, "FinishedPage"));
    click(updater, "ExecButton");
    QCOMPARE(finished.size(), 1);
    // Pressing Exec ends the window as Rejected.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(answerer.shown.isEmpty());

    // The script waits while the program runs.
    QVERIFY(QFileInfo::exists(folder + "REMOVEME.sh"));
    // Nothing is replaced while the watched process is alive.
    QCOMPARE(readFileBytes(folder + "lua.cmds"), QByteArray("old commands\n"));
    // Ending it lets the waiting script go on.
    running.kill();
    QVERIFY(running.waitForFinished());

    // The script deletes itself when done; up to 20 s is allowed.
    QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(folder + "REMOVEME.sh"); }, 20000));
    QCOMPARE(readFileBytes(folder + "lua.cmds"), QByteArray("=node.heap()\n"));
    QCOMPARE(readFileBytes(folder + "examples/new/blink.lua"), QByteArray("print('blink')\n"));
    // No .new file remains once the script has run.
    QVERIFY(!QFileInfo::exists(folder + "lua.cmds.new"));

    // The program runs again, started with "-d".
    const QString lock = runtime.path() + QStringLiteral("/zarvex.lock");
    // The restarted program writes its lock; the first line holds its pid.
    QVERIFY(QTest::qWaitFor([&] { return !readFileBytes(lock).isEmpty(); }, 30000));
    const qint64 pid = readFileBytes(lock).split('\n').first().toLongLong();
    QVERIFY(pid > 0);
    // /proc cmdline separates arguments with NUL bytes.
    const QList<QByteArray> commandLine =
        readFileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    QCOMPARE(commandLine.value(0), QFile::encodeName(program));
    QCOMPARE(commandLine.value(1), QByteArray("-d"));
    // Only the updater's own check reached the service: the program restarted with "-d" did not
    // ask again.
    QCOMPARE(fixture.checkRequests(), 1);
}

QTEST_MAIN(TestSoftwareUpdater)
#include "tst_softwareupdater.moc"

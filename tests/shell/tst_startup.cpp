/*
 * Tests start-up on its own: where the user folder and settings file end up, how the command line
 * is read, when the main window appears, how the console panel is placed and sized, and the
 * single-instance check. init points the application paths at new test folders before each test.
 * Each test builds its own TMainForm, with a TScriptedAnswerer to record the messages it shows.
 * Start-up runs after construction, so the tests wait for startupFinished, startupDone or
 * visibility before checking what depends on it.
 */
#include "device/consolepanel.h"
#include "device/serialcommunication.h"
#include "device/seriallogview.h"
#include "platform/apppaths.h"
#include "platform/commandline.h"
#include "platform/instancecheck.h"
#include "shell/mainform.h"
#include "support/scriptedanswerer.h"
#include "support/testfolders.h"

#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fFolders.reset(); }
    void firstRunCopiesDefaultSettingsOnce();
    void uncreatableUserFolderFallsBackToProgramFolder();
    void commandLine_data();
    void commandLine();
    void windowShowsAfterStartup();
    void orientation_data();
    void orientation();
    void instanceCheck();

private:
    std::unique_ptr<TTestFolders> fFolders;
};

void TestStartup::init()
{
    // A built-in serial port of the machine would be connected to at start-up.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    fFolders = std::make_unique<TTestFolders>();
    fFolders->applyToAppPaths();
}

void TestStartup::firstRunCopiesDefaultSettingsOnce()
{
    TScriptedAnswerer answerer;
    const QString userIni = fFolders->userFolder() + QStringLiteral("zarvex.ini");
    // The user folder does not exist yet, which is what makes this a first run.
    QVERIFY(!QFileInfo::exists(fFolders->userFolder()));
    {
        TMainForm form({});
        QCOMPARE(appPaths().userFolder, fFolders->userFolder());
        QCOMPARE(appPaths().mainIniFile, userIni);
        QCOMPARE(readFileBytes(userIni), readFileBytes(fFolders->programFolder() + "zarvex.ini"));
    }
    writeTextFile(userIni, "[Main]\nMine=1\n");
    fFolders->applyToAppPaths();
    {
        TMainForm form({});
        // At the second start the user's own file is left exactly as written.
        QCOMPARE(readFileBytes(userIni), QByteArray("[Main]\nMine=1\n"));
    }
    QVERIFY(answerer.shown.isEmpty());
}

void TestStartup::uncreatableUserFolderFallsBackToProgramFolder()
{
    // A file where the data folder should be: no folder can be made below it.
    writeTextFile(fFolders->root() + QStringLiteral("/blocker"), "x");
    // XDG_DATA_HOME names a plain file, so no data folder can be made beneath it and the program
    // must fall back to its own folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(fFolders->root() + QStringLiteral("/blocker")));
    TScriptedAnswerer answerer;
    TMainForm form({});
    const QString wanted = fFolders->root() + QStringLiteral("/blocker/Zarvex/");
    QCOMPARE(answerer.texts(),
             QStringList{QStringLiteral("Cannot create folder \"%1\". All temp files will be "
                                        "saved in \"%2\"")
                             .arg(wanted, fFolders->programFolder())});
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Information);
    QCOMPARE(appPaths().userFolder, fFolders->programFolder());
    QCOMPARE(appPaths().mainIniFile, fFolders->programFolder() + QStringLiteral("zarvex.ini"));
    // Start-up still finishes after the fallback.
    QVERIFY(QTest::qWaitFor([&] { return form.startupFinished(); }, 5000));
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("noUpdateCheck");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("filesOpened");
    // Switches are matched by their first letter in either case, so "-d" and "-Dont" both turn off
    // the update check.
    QTest::newRow("-d in lower case") << QStringList{"-d"} << true << QStringList{} << 0;
    QTest::newRow("-D with a tail") << QStringList{"-Dont"} << true << QStringList{} << 0;
    QTest::newRow("accepted switches")
        << QStringList{"-u", "-P", "-abc"} << false << QStringList{} << 0;
    // Unknown switches are gathered into one message, in the order given, joined by ", ".
    QTest::newRow("unknown switches in one warning")
        << QStringList{"-x", "-d", "-Yes"} << true
        << QStringList{"Unknown parameter found \"-x, -Yes\""} << 0;
    // The missing file gives its own message first, and the unknown switch is reported afterwards.
    // EXISTING stands for the path of the real file created in the test.
    QTest::newRow("missing file, start-up goes on")
        << QStringList{"nothere.lua", "-q", "EXISTING"} << false
        << QStringList{"The file \"nothere.lua\" is not found.", "Unknown parameter found \"-q\""}
        << 1;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, noUpdateCheck);
    QFETCH(QStringList, messages);
    QFETCH(int, filesOpened);
    const QString existing = fFolders->root() + QStringLiteral("/init.lua");
    writeTextFile(existing, "print(1)\n");
    // Each placeholder is replaced with this run's absolute path of init.lua.
    arguments.replaceInStrings(QStringLiteral("EXISTING"), existing);

    TScriptedAnswerer answerer;
    QStringList opened;
    // The callback records every file the reader would open, without opening any window.
    const TCommandLineOptions options =
        ReadCommandLine(arguments, [&](const QString &file) { opened.append(file); });
    QCOMPARE(options.param_dont_check_updates, noUpdateCheck);
    QCOMPARE(answerer.texts(), messages);
    QCOMPARE(opened.size(), filesOpened);
    if (filesOpened)
        QCOMPARE(opened.first(), existing);

    // The main window reads the same command line and starts all the same.
    TScriptedAnswerer windowAnswerer;
    // The same arguments go to the main window, which must show the same messages again through
    // its own answerer.
    TMainForm form(arguments);
    QCOMPARE(form.dontCheckUpdates(), noUpdateCheck);
    QCOMPARE(windowAnswerer.texts(), messages);
    QVERIFY(QTest::qWaitFor([&] { return form.isVisible(); }, 5000));
}

void TestStartup::windowShowsAfterStartup()
{
    TScriptedAnswerer answerer;
    // The section is named in lower case, HighlightText is "yes" rather than "1", and the language
    // is not a number.
    writeTextFile(fFolders->programFolder() + "zarvex.ini",
                  "[main]\nSyntaxCheck=0\nHighlightText=yes\ncurrentESPLanguage=x\n");
    TMainForm form({});
    // The window stays hidden until startupDone is emitted.
    QVERIFY(!form.isVisible());
    QSignalSpy done(&form, &TMainForm::startupDone);
    QVERIFY(done.wait(5000));
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Zarvex v0.78"));
    QVERIFY(form.serialCommunication());
    QCOMPARE(form.consolePanel()->tabText(form.consolePanel()->currentIndex()),
             QStringLiteral("Output"));
    // No splash is left behind once the window is up.
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(window->objectName() != QLatin1String("AboutForm") || !window->isVisible());
    QVERIFY(!form.syntaxCheckOn());
    QVERIFY(!form.highlightTextOn()); // only the exact text "1" switches it on
    // The unreadable "x" leaves the stored language at 1.
    QCOMPARE(form.storedESPLanguage(), 1);

    // Every menu entry present does something: nothing that is not built shows up.
    QStringList captions;
    for (QAction *menu : form.menuBar()->actions()) {
        if (menu->isVisible())
            captions.append(menu->text());
    }
    // The visible top-level menus, in this exact order.
    QCOMPARE(captions, (QStringList{"&File", "&Edit", "&Search", "&View", "E&SP", "&Tools",
                                    "Examples LUA", "&Help"}));
    QVERIFY(answerer.shown.isEmpty());
}

void TestStartup::orientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("storedSize");
    QTest::addColumn<bool>("consoleFirst");
    QTest::addColumn<Qt::Orientation>("splitDirection");
    QTest::addColumn<int>("sizeAfter");
    // Orientation 0 to 3 means top, bottom, left and right. A size too large for a 1000 by 700
    // window is cut to the row's sizeAfter.
    QTest::newRow("bottom") << 1 << 180 << false << Qt::Vertical << 180;
    QTest::newRow("top") << 0 << 180 << true << Qt::Vertical << 180;
    QTest::newRow("top, larger than the window") << 0 << 5000 << true << Qt::Vertical << 200;
    QTest::newRow("left") << 2 << 300 << true << Qt::Horizontal << 300;
    QTest::newRow("right, wider than the window") << 3 << 5000 << false << Qt::Horizontal << 350;
}

void TestStartup::orientation()
{
    QFETCH(int, orientation);
    QFETCH(int, storedSize);
    QFETCH(bool, consoleFirst);
    QFETCH(Qt::Orientation, splitDirection);
    QFETCH(int, sizeAfter);
    TScriptedAnswerer answerer;
    TMainForm form({});
    QVERIFY(QTest::qWaitFor([&] { return form.startupFinished(); }, 5000));
    // A fixed window size makes the cut sizes the same on every run, and the short wait lets the
    // resize take effect.
    form.resize(1000, 700);
    QTest::qWait(20);
    form.setMainFormOrientation(orientation);
    form.setCommunicationPanelSize(storedSize);
    form.SetFormOrientation();
    QCOMPARE(form.communicationPanelSize(), sizeAfter);
    auto *splitter = form.findChild<QSplitter *>(QStringLiteral("ConsoleSplitter"));
    QCOMPARE(splitter->orientation(), splitDirection);
    QCOMPARE(splitter->indexOf(form.consolePanel()), consoleFirst ? 0 : 1);
    QCOMPARE(splitter->handleWidth(), 10);
    // Only sizes that fit are checked against the real panel size, read after the layout has
    // settled.
    if (storedSize < 600) {
        QTest::qWait(20);
        QCOMPARE(form.getCommunicationPanelSize(), storedSize);
    }
}

void TestStartup::instanceCheck()
{
    // The process id in the name keeps parallel test runs from sharing an instance name.
    const QString name = QStringLiteral("zarvex-test-%1").arg(QCoreApplication::applicationPid());
    QVERIFY(IsFirstInstance(name, true));
    QVERIFY(!IsFirstInstance(name, true)); // held: any later copy is a second one
    const QString loose = name + QStringLiteral("-loose");
    // With false the name is not held, so every call reports being the first.
    QVERIFY(IsFirstInstance(loose, false));
    QVERIFY(IsFirstInstance(loose, false)); // not kept, so nothing holds it
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

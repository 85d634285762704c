/*
 * Checks the main window's firmware dialects through a fully started form: which command list
 * fills the console's box, what switching between Lua and Python changes, where the language
 * button's menu opens, editing the command list in a modal viewer, and the order of the tool bar
 * and console widgets. Each test gets fresh folders and a fresh scripted answerer from init,
 * writes any list files it needs, and only then starts the form, since the form reads the lists
 * and the settings while it starts. The settings text varies only in the stored dialect number.
 */
#include "console/deviceconsole.h"
#include "device/consolepanel.h"
#include "device/serialcommunication.h"
#include "devicefiles/fileview.h"
#include "devicefiles/uploadcommands.h"
#include "platform/settingsvalues.h"
#include "shell/languagebutton.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

// Settings for one start: automatic connection on, code page 1251, and the given dialect number
// stored as currentESPLanguage. The number is inserted as written, so unknown values such as 7
// reach the form unchanged.
QByteArray settings(int language)
{
    return QStringLiteral("[Main]\nAutoConnectOnPortApear=1\nAnsiCodePage=1251\n"
                          "currentESPLanguage=%1\n")
        .arg(language)
        .toLatin1();
}

// Collects the box's item texts in index order, so comparisons also check the order and any empty
// entries.
QStringList items(const QComboBox &box)
{
    QStringList result;
    for (int i = 0; i < box.count(); ++i)
        result.append(box.itemText(i));
    return result;
}

} // namespace

class TestDialectSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandList_data();
    void commandList();
    void switching_data();
    void switching();
    void languageButtonOpensItsMenuBelow();
    void editingTheCommandList_data();
    void editingTheCommandList();
    void consoleLayout();

private:
    // The default lists beside the program.
    void writeDefaultLists();

    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

void TestDialectSwitch::initTestCase()
{
    // The port variable is unset as well, so the tests never depend on ports named outside the
    // test.
    qputenv("ZARVEX_PORTS_ONLY", "1"); // no port: nothing connects behind the test's back
    qunsetenv("ZARVEX_PORTS");
}

void TestDialectSwitch::init()
{
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
}

void TestDialectSwitch::cleanup()
{
    // The answerer goes before the folders, the reverse of the order init creates them in.
    fAnswerer.reset();
    fFolders.reset();
}

void TestDialectSwitch::writeDefaultLists()
{
    // The Lua default uses CRLF line ends; the entries expected from it have no trailing CR, so
    // the reader must split on CRLF as a whole.
    writeTextFile(fFolders->programFolder() + "lua.cmds",
                  "print(node.heap())\r\nnode.restart()\r\n");
    writeTextFile(fFolders->programFolder() + "python.cmds", "import os; print(os.listdir())\n");
}

void TestDialectSwitch::commandList_data()
{
    QTest::addColumn<bool>("defaultList");
    // Rows fix whether the default lists exist, the bytes of the user's lua.cmds and the entries
    // the box must then show. The rows cover LF, lone CR and CRLF line ends as well as an empty
    // line.
    QTest::addColumn<QByteArray>("userList"); // empty: the user has no copy
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("the default list")
        << true << QByteArray() << QStringList{"print(node.heap())", "node.restart()"};
    // A blank line between two commands stays as an empty entry rather than being dropped.
    QTest::newRow("the user's copy wins") << true << QByteArray("=node.chipid()\n\n=node.flashid()")
                                          << QStringList{"=node.chipid()", "", "=node.flashid()"};
    QTest::newRow("user's copy in UTF-16")
        << false << QByteArray("\xFF\xFEx\0=\0\x3F\x04\r\0", 10) << QStringList{"x=\u043F"};
    QTest::newRow("user's copy in the 8-bit code page")
        << false << QByteArray("print('\xEF')\rprint(2)")
        << QStringList{"print('\u043F')", "print(2)"};
    // With neither list present the box is empty, and entries.value(0) then gives an empty string
    // for the current text.
    QTest::newRow("no list anywhere") << false << QByteArray() << QStringList{};
}

void TestDialectSwitch::commandList()
{
    QFETCH(bool, defaultList);
    QFETCH(QByteArray, userList);
    QFETCH(QStringList, entries);
    if (defaultList)
        writeDefaultLists();
    // The user folder may not exist yet in the fresh test folders, so it is created before the
    // copy is written.
    if (!userList.isEmpty()) {
        QDir().mkpath(fFolders->userFolder());
        writeTextFile(fFolders->userFolder() + "lua.cmds", userList);
    }
    TStartedMainForm form(*fFolders, settings(1));
    QVERIFY(form.waitStarted());
    const QComboBox &box = *form->deviceConsole()->espCommands();
    QCOMPARE(items(box), entries);
    // The first entry must be selected after loading, and the box must show up to 20 rows at once.
    QCOMPARE(box.currentText(), entries.value(0));
    QCOMPARE(box.maxVisibleItems(), 20);
}

void TestDialectSwitch::switching_data()
{
    QTest::addColumn<int>("stored");
    // An empty command means the row checks only the state right after start-up. Otherwise the
    // named action is triggered once the form has started.
    QTest::addColumn<QString>("command"); // empty: start-up alone
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("codePage");
    const QStringList lua{"print(node.heap())", "node.restart()"};
    const QStringList python{"import os; print(os.listdir())"};
    // Python rows expect code page 65001 instead of the 1251 in the settings, so switching
    // dialects also switches the port's code page.
    QTest::newRow("start-up selects the stored dialect") << 2 << "" << int(lngPython) << "2"
                                                         << "Python" << python << 65001;
    // An unknown number falls back to Lua, but start-up alone leaves the stored "7" untouched.
    // Only an explicit switch writes a new number, as the last row shows with "1".
    QTest::newRow("an unknown stored number gives Lua") << 7 << "" << int(lngLua) << "7"
                                                        << "Lua" << lua << 1251;
    QTest::newRow("Lua to Python") << 1 << "actPython" << int(lngPython) << "2"
                                   << "Python" << python << 65001;
    QTest::newRow("Python to Lua") << 2 << "actLua" << int(lngLua) << "1"
                                   << "Lua" << lua << 1251;
    QTest::newRow("Lua again rebuilds and stores it") << 7 << "actLua" << int(lngLua) << "1"
                                                      << "Lua" << lua << 1251;
}

void TestDialectSwitch::switching()
{
    QFETCH(int, stored);
    QFETCH(QString, command);
    QFETCH(int, language);
    QFETCH(QString, storedAfter);
    QFETCH(QString, caption);
    QFETCH(QStringList, entries);
    QFETCH(int, codePage);
    writeDefaultLists();
    TStartedMainForm form(*fFolders, settings(stored));
    QVERIFY(form.waitStarted());
    if (!command.isEmpty()) {
        // Emptying the box first proves that the switch loads the list again, even when the
        // dialect stays the same.
        form->deviceConsole()->espCommands()->clear(); // the switch must fill it again
        form->findChild<QAction *>(command)->trigger();
    }
    QCOMPARE(int(form->currentESPLanguage()->language), language);
    // The lower-case section name must still find the value written under [Main].
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"), {}),
             storedAfter);
    QCOMPARE(form->languageButton()->text(), caption);
    QVERIFY(!form->languageButton()->icon().isNull());
    QCOMPARE(form->helpEntry()->text(), caption + QStringLiteral(" Help..."));
    QCOMPARE(items(*form->deviceConsole()->espCommands()), entries);
    QCOMPARE(form->serialCommunication()->codePage(), codePage);
}

void TestDialectSwitch::languageButtonOpensItsMenuBelow()
{
    TStartedMainForm form(*fFolders, settings(1));
    QVERIFY(form.waitStarted());
    TLanguageButton &button = *form->languageButton();
    QCOMPARE(button.toolTip(), QStringLiteral("Active firmware - commands, help etc..."));
    // The menu opens 3 pixels below the button's bottom-left corner, in global coordinates.
    QCOMPARE(button.popupPosition(), button.mapToGlobal(QPoint(0, button.height() + 3)));
    QTest::mouseClick(&button, Qt::LeftButton);
    // The menu appears only after events are processed, so the check retries until it is visible.
    QTRY_VERIFY(button.popupMenu()->isVisible());
    QCOMPARE(button.popupMenu()->pos(), button.popupPosition());
    QStringList captions;
    for (QAction *entry : button.popupMenu()->actions())
        captions.append(entry->text());
    QCOMPARE(captions, (QStringList{"Lua", "Python"}));
    button.popupMenu()->close();
}

void TestDialectSwitch::editingTheCommandList_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("saved list is reloaded") << true << QStringList{"print(1)", "print(2)"};
    QTest::newRow("closed unsaved, nothing changes")
        << false << QStringList{"print(node.heap())", "node.restart()"};
}

void TestDialectSwitch::editingTheCommandList()
{
    QFETCH(bool, save);
    QFETCH(QStringList, entries);
    writeDefaultLists();
    // One scripted No answers the single question that closing with unsaved edits asks. The saved
    // row asks nothing, as the last check shows.
    fAnswerer->answers = {TModalResult::No};
    TStartedMainForm form(*fFolders, settings(1));
    QVERIFY(form.waitStarted());
    QString caption;
    QString shownText;
    // The zero-delay timer fires only once an event loop runs. Here that is the loop of the modal
    // viewer opened by the trigger below, so the viewer is then the active modal widget. If it is
    // not found, caption stays empty and the first comparison fails.
    QTimer::singleShot(0, [&] {
        auto *view = qobject_cast<TFileView *>(QApplication::activeModalWidget());
        if (!view)
            return;
        caption = view->windowTitle();
        shownText = view->text();
        view->editor()->selectAll();
        view->editor()->replaceSelectedText(QStringLiteral("print(1)\nprint(2)"));
        if (save)
            view->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
        else
            view->close();
    });
    form->deviceConsole()->actEditCommandsList->trigger();

    QCOMPARE(caption, QStringLiteral("Commands List"));
    // The viewer shows the CRLF default file with plain LF line ends.
    QCOMPARE(shownText, QStringLiteral("print(node.heap())\nnode.restart()"));
    QCOMPARE(items(*form->deviceConsole()->espCommands()), entries);
    // Only saving creates the user's own copy, which the box then reloads. Closing unsaved leaves
    // the default list in place.
    QCOMPARE(QFileInfo::exists(fFolders->userFolder() + "lua.cmds"), save);
    QCOMPARE(fAnswerer->shown.size(), save ? 0 : 1);
}

void TestDialectSwitch::consoleLayout()
{
    TStartedMainForm form(*fFolders, settings(1));
    QVERIFY(form.waitStarted());
    const TDeviceConsole &console = *form->deviceConsole();
    // The tool bar: port box, speed box, Connect, the two upload buttons, then the language
    // button.
    QToolBar &bar = *form->toolBar();
    QVERIFY(bar.isVisible());
    QList<QWidget *> order;
    for (QAction *item : bar.actions()) {
        // Collecting stops at the stretch, and separators are skipped, so only the widgets at the
        // left end are compared.
        if (item->objectName() == QLatin1String("ToolBarStretch"))
            break; // the buttons at the right end are the flasher's and the settings'
        if (!item->isSeparator())
            order.append(bar.widgetForAction(item));
    }
    const TUploadCommands &uploads = *form->uploadCommands();
    QCOMPARE(order,
             (QList<QWidget *>{console.comName(), console.comSpeed(), console.connectButton(),
                               bar.widgetForAction(uploads.actFileUploadToESP),
                               bar.widgetForAction(uploads.actFileUploadToESPandRun),
                               form->languageButton()}));
    QCOMPARE(console.comSpeed()->currentText(), QStringLiteral("115200"));
    // The speed box lists these seven rates, 115200 is selected, and both boxes also accept typed
    // values.
    QCOMPARE(items(*console.comSpeed()),
             (QStringList{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    QVERIFY(console.comName()->isEditable() && console.comSpeed()->isEditable());
    // The command bar sits above the log on the page "Output".
    auto *page = static_cast<QVBoxLayout *>(form->consolePanel()->outputPage()->layout());
    QCOMPARE(page->itemAt(0)->widget(), console.commandBar());
    QCOMPARE(page->itemAt(1)->widget(), static_cast<QWidget *>(form->serialLog()));
    QCOMPARE(console.actSendCmd->toolTip(), QStringLiteral("Send the selected command to ESP8266"));
    QCOMPARE(console.actNodeRestart->toolTip(), QStringLiteral("Restart the node"));
}

QTEST_MAIN(TestDialectSwitch)
#include "tst_dialectswitch.moc"

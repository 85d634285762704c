/*
 * Drives the running main window through its examples menus, using a folder tree written under the
 * program folder. It checks the menu layout, the viewer each example opens, F1 from a viewer into
 * help, and copying an example into a chosen folder. Each test gets fresh test folders and a
 * scripted answerer from init, writes the example tree, then calls start to launch the main form
 * with help settings. Menu choices go through real popups and mouse clicks via choose and
 * chooseFromPopup. A new viewer is found by comparing the form's children before and after the
 * click.
 */
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "help/examplesmenus.h"
#include "help/exampleviewform.h"
#include "help/helpcommands.h"
#include "helptestsupport.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QMenuBar>
#include <QTabWidget>

namespace
{

// Example folders below the program folder's "examples".
void writeExamples(const QString &programFolder)
{
    // Both roots end in a slash, because every later path is built by plain concatenation.
    const QString lua = programFolder + "examples/nodemcu/";
    const QString python = programFolder + "examples/micropython/";
    // Covers a plain example, one nested two deep, a name with an ampersand whose menu text and
    // viewer caption are checked separately, and a group holding both a file and a subfolder.
    for (const QString folder : {"blink", "web/server", "Wi&Fi", "group/inner"})
        QDir().mkpath(lua + folder);
    QDir().mkpath(python + "blink");
    writeTextFile(lua + "blink/init.lua", "gpio.mode(4, gpio.OUTPUT)\n");
    writeTextFile(lua + "blink/led.lua", "return 4\n");
    writeTextFile(lua + "web/server/init.lua", "dofile(\"server.lua\")\n");
    writeTextFile(lua + "web/server/server.lua", "srv = net.createServer(net.TCP)\n");
    writeTextFile(lua + "Wi&Fi/init.lua", "wifi.setmode(wifi.STATION)\n");
    // group gets a file of its own next to its subfolder, so menusFollowTheFolders can check that
    // such a file is not listed.
    writeTextFile(lua + "group/own.lua", "-- not offered: its folder is a group\n");
    writeTextFile(lua + "group/inner/init.lua", "print(1)\n");
    // MicroPython gets a single example, so its menu can be told apart from the Lua one.
    writeTextFile(python + "blink/main.py", "from machine import Pin\n");
}

// The menu as lines: an item per entry, a submenu's entries indented below it.
QStringList menuLines(const QMenu &menu, int depth = 0)
{
    // Each line is indented two spaces per depth, and a submenu entry gets a trailing " >" with
    // its own lines directly below. For example, web at depth 0 gives "web >" followed by "
    // server".
    QStringList lines;
    for (QAction *entry : menu.actions()) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + entry->text() +
                     (entry->menu() ? QStringLiteral(" >") : QString()));
        if (entry->menu())
            lines += menuLines(*entry->menu(), depth + 1);
    }
    return lines;
}

// Returns the first entry of menu whose text equals text exactly, ampersands included, or nullptr
// when none does. Only menu's own entries are searched, not its submenus.
QAction *entryNamed(const QMenu &menu, const QString &text)
{
    for (QAction *entry : menu.actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

} // namespace

// The examples menus and the example viewer in the program.
class TestExamples : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menusFollowTheFolders();
    void openingAnExample_data();
    void openingAnExample();
    void f1InTheViewer();
    void saveAsMyProject_data();
    void saveAsMyProject();

private:
    // Starts the main form with the fixture help settings for language, appends moreSettings as
    // further INI text, and waits until the window is shown and exposed. Every test calls it
    // before touching fForm.
    void start(int language, const QByteArray &moreSettings = {});
    // Chooses the entry at path ("web/server") through the menu's popups.
    TExampleViewForm *choose(QMenu &menu, const QStringList &path);

    // Created per test by init and start; cleanup destroys them in reverse order.
    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
    std::unique_ptr<TStartedMainForm> fForm;
};

void TestExamples::initTestCase()
{
    // These environment settings hold for every test in the class, since they are set before the
    // first init and never restored.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    qunsetenv("ZARVEX_PORTS");
}

void TestExamples::init()
{
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
    // Written before any start, so the form finds the examples when it starts.
    writeExamples(fFolders->programFolder());
}

void TestExamples::cleanup()
{
    // The form goes first, because it was built on the folders and the answerer.
    fForm.reset();
    fAnswerer.reset();
    fFolders.reset();
}

void TestExamples::start(int language, const QByteArray &moreSettings)
{
    // helpSettings ends with a newline, so moreSettings can begin a new section such as
    // "[Editor]".
    fForm = std::make_unique<TStartedMainForm>(*fFolders, helpSettings(language) + moreSettings);
    QVERIFY(fForm->waitStarted());
    (*fForm)->show();
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
}

TExampleViewForm *TestExamples::choose(QMenu &menu, const QStringList &path)
{
    // Viewers already open are recorded first, so the one this choice opens can be told apart even
    // when an earlier viewer is still a child of the form.
    const auto before = (*fForm)->findChildren<TExampleViewForm *>();
    QMenu *current = &menu;
    // popup takes global positions, so a fixed point inside the main window is mapped to the
    // screen.
    current->popup((*fForm)->mapToGlobal(QPoint(40, 40)));
    if (!QTest::qWaitForWindowExposed(current))
        return nullptr;
    // Each name is matched in the menu shown at that moment. Clicking a submenu entry opens it,
    // and the loop waits up to 3 seconds for it before matching the next name. For {"web",
    // "server"}, the first click opens web's submenu and the second clicks server there.
    for (const QString &name : path) {
        QAction *entry = entryNamed(*current, name);
        // Any failure returns nullptr, which each caller checks with QVERIFY.
        if (!entry)
            return nullptr;
        const QPoint at = current->actionGeometry(entry).center();
        QTest::mouseMove(current, at);
        QTest::mouseClick(current, Qt::LeftButton, {}, at);
        if (entry->menu()) {
            current = entry->menu();
            if (!QTest::qWaitFor([current] { return current->isVisible(); }, 3000))
                return nullptr;
        }
    }
    // The viewer may appear only after the click is handled, so the form's children are polled for
    // up to 3 seconds for one not in before. If several appear, the last one found is kept; on
    // timeout, nullptr is returned.
    TExampleViewForm *viewer = nullptr;
    QTest::qWaitFor(
        [&] {
            for (TExampleViewForm *form : (*fForm)->findChildren<TExampleViewForm *>())
                if (!before.contains(form))
                    viewer = form;
            return viewer != nullptr;
        },
        3000);
    return viewer;
}

void TestExamples::menusFollowTheFolders()
{
    // Language 1 shows the Lua menu; language 2, chosen through doSelectESPLanguage below, shows
    // the Python one.
    start(1);
    QMenu *lua = (*fForm)->examples()->luaMenu();
    QMenu *python = (*fForm)->examples()->pythonMenu();
    // A folder with subfolders is a submenu only (group's own file is not offered).
    QCOMPARE(menuLines(*lua),
             (QStringList{"blink", "group >", "  inner", "web >", "  server", "Wi&Fi"}));
    QCOMPARE(menuLines(*python), QStringList{"blink"});
    // Only the current dialect's menu is visible, and the Lua menu sits directly in the menu bar.
    QVERIFY(lua->menuAction()->isVisible());
    QVERIFY(!python->menuAction()->isVisible());
    QVERIFY((*fForm)->menuBar()->actions().contains(lua->menuAction()));
    (*fForm)->doSelectESPLanguage(2);
    // The same two menu objects stay in use after the switch, with their visibility swapped.
    QVERIFY(!lua->menuAction()->isVisible());
    QVERIFY(python->menuAction()->isVisible());
}

void TestExamples::openingAnExample_data()
{
    // Each row gives the menu path to click, the expected window title, and the tab captions in
    // order.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("example") << QStringList{"blink"} << "Example - blink"
                             << QStringList{"init.lua", "led.lua"};
    QTest::newRow("example in a group") << QStringList{"web", "server"} << "Example - server"
                                        << QStringList{"init.lua", "server.lua"};
    QTest::newRow("ampersand left out of the caption")
        << QStringList{"Wi&Fi"} << "Example - WiFi" << QStringList{"init.lua"};
}

void TestExamples::openingAnExample()
{
    QFETCH(QStringList, path);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabs);
    // The editors' stored look: a dark background (0x00BBGGRR).
    start(1, "[Editor]\nColor=1971210\n");
    // Titles, tabs and the editor are checked on the viewer that choose returns.
    TExampleViewForm *viewer = choose(*(*fForm)->examples()->luaMenu(), path);
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), caption);
    // The viewer must stay above other windows.
    QVERIFY(viewer->windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList shown;
    for (int i = 0; i < viewer->pages()->count(); ++i)
        shown.append(viewer->pages()->tabText(i));
    QCOMPARE(shown, tabs);
    // The first tab is current, so in every row its editor shows init.lua. The cast yields nullptr
    // if the page is not a QsciScintilla.
    auto *editor = qobject_cast<QsciScintilla *>(viewer->pages()->currentWidget());
    QVERIFY(editor->isReadOnly());
    QVERIFY(editor->lexer());                                      // coloured as Lua
    // The stored Color 1971210 is 0x1E140A. Read as 0x00BBGGRR, that gives red 0x0A, green 0x14
    // and blue 0x1E, the paper of style 0 compared here.
    QCOMPARE(editor->lexer()->paper(0), QColor(0x0A, 0x14, 0x1E)); // with the editors' look
    // Typing X must leave the text equal to the file on disk. files().first().first is the path of
    // the first shown file.
    QTest::keyClick(editor, Qt::Key_X);
    QCOMPARE(editor->text(), QString::fromUtf8(readFileBytes(viewer->files().first().first)));
    QTRY_COMPARE(viewer->stateText(), QStringLiteral("Read only"));
    // The caret text is padded line and column, starting at 1:1. End moves along the first line,
    // so the text must change.
    QTRY_COMPARE(viewer->caretText(), QStringLiteral("      1:  1 "));
    QTest::keyClick(editor, Qt::Key_End);
    QTRY_VERIFY(viewer->caretText() != QStringLiteral("      1:  1 "));

    // Closing keeps the size for the next viewer.
    viewer->resize(640, 420);
    // Closing stores the size in the main INI under Window.ExampleViewForm. The default 0 makes a
    // missing key fail the comparisons.
    viewer->close();
    const TIniFile settings(appPaths().mainIniFile);
    QCOMPARE(settings.ReadInteger("Window.ExampleViewForm", "Width", 0), 640);
    QCOMPARE(settings.ReadInteger("Window.ExampleViewForm", "Height", 0), 420);
    // A second choice of the same path opens a new viewer, which must start at the stored size.
    TExampleViewForm *next = choose(*(*fForm)->examples()->luaMenu(), path);
    QVERIFY(next);
    QCOMPARE(next->size(), QSize(640, 420));
}

void TestExamples::f1InTheViewer()
{
    // Opens blink, whose init.lua starts with "gpio.mode(4, gpio.OUTPUT)".
    start(1);
    TExampleViewForm *viewer = choose(*(*fForm)->examples()->luaMenu(), {"blink"});
    QVERIFY(viewer);
    auto *editor = qobject_cast<QsciScintilla *>(viewer->pages()->currentWidget());
    // F1 takes the word ending at the caret, here gpio, so help shows the fixture's NodeMCU gpio
    // module page.
    editor->setCursorPosition(0, 4); // "gpio|.mode"
    QTest::keyClick(editor, Qt::Key_F1);
    THelpForm *help = (*fForm)->help()->helpForm();
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentFile(), fixtureHelpFolder() + "nodemcu/modules/gpio.md");
    // The viewer's SynEditor must be the control that F1 came from.
    QCOMPARE(viewer->SynEditor, editor);
}

void TestExamples::saveAsMyProject_data()
{
    // Each row scripts the dialog answers in the order the dialogs appear, the question texts in
    // the same order, and the outcome on disk and in the editor.
    QTest::addColumn<QList<TModalResult>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("openAfter"); // file names in the editor's tabs
    QTest::addColumn<bool>("viewerOpen");
    QTest::addColumn<QByteArray>("ledAfter"); // led.lua in the chosen folder afterwards
    const QString openQuestion = "Do you want to open the project in editor?";
    const QString closeQuestion = "Do you want to close all opened files?";
    // %1 is replaced by the target folder in saveAsMyProject before comparing.
    const QString replaceQuestion = "The file \"led.lua\" already exists in \"%1\". Do you want "
                                    "to replace it?";
    // The answers go to the questions about replacing, opening and closing, in that order. Yes to
    // all copies over led.lua, closes mine.lua and opens the example's files.
    QTest::newRow("copied and opened, other files closed")
        << QList<TModalResult>{TModalResult::Yes, TModalResult::Yes, TModalResult::Yes}
        << QStringList{replaceQuestion, openQuestion, closeQuestion}
        << QStringList{"init.lua", "led.lua"} << false << QByteArray("return 4\n");
    // Declining the replace keeps the old led.lua, yet the copy goes on. Its files open after
    // mine.lua, because the close question got No.
    QTest::newRow("copied and opened beside the open file")
        << QList<TModalResult>{TModalResult::No, TModalResult::Yes, TModalResult::No}
        << QStringList{replaceQuestion, openQuestion, closeQuestion}
        << QStringList{"mine.lua", "init.lua", "led.lua"} << false << QByteArray("mine\n");
    // With No to opening, the close question is never asked and the viewer stays open.
    QTest::newRow("copied, not opened")
        << QList<TModalResult>{TModalResult::Yes, TModalResult::No}
        << QStringList{replaceQuestion, openQuestion} << QStringList{"mine.lua"} << true
        << QByteArray("return 4\n");
    // None stands for a dismissed dialog: the files are copied, but nothing opens and the viewer
    // stays.
    QTest::newRow("close question dismissed")
        << QList<TModalResult>{TModalResult::Yes, TModalResult::Yes, TModalResult::None}
        << QStringList{replaceQuestion, openQuestion, closeQuestion} << QStringList{"mine.lua"}
        << true << QByteArray("return 4\n");
    // Cancel stops the copy at led.lua, and no further question comes. init.lua is still checked
    // for the example's text, so it is copied before the replace question.
    QTest::newRow("replace cancelled: the copy stops")
        << QList<TModalResult>{TModalResult::Cancel} << QStringList{replaceQuestion}
        << QStringList{"mine.lua"} << true << QByteArray("mine\n");
}

void TestExamples::saveAsMyProject()
{
    QFETCH(QList<TModalResult>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, openAfter);
    QFETCH(bool, viewerOpen);
    QFETCH(QByteArray, ledAfter);
    start(1);
    // The target lies under the test root and already holds a led.lua of its own, so copying blink
    // asks whether to replace it.
    const QString target = fFolders->root() + "/mine/";
    QDir().mkpath(target);
    writeTextFile(target + "led.lua", "mine\n");
    writeTextFile(target + "mine.lua", "-- open before\n");
    (*fForm)->DoOpenFile(target + "mine.lua");
    // QPointer turns null if the viewer is deleted, so the final check works whether closing hides
    // it or deletes it.
    QPointer<TExampleViewForm> viewer = choose(*(*fForm)->examples()->luaMenu(), {"blink"});
    QVERIFY(viewer);

    // The folder dialog answers with target; answers feed the message boxes in order.
    fAnswerer->fileAnswers = {{target}};
    fAnswerer->answers = answers;
    QMenu *file = viewer->findChild<QMenu *>("mnuFile");
    chooseFromPopup(*file, *viewer->actLocalSaveAs, viewer->mapToGlobal(QPoint(20, 20)));
    // Waits until exactly as many questions have been shown as the row expects.
    QTRY_COMPARE(fAnswerer->shown.size(), questions.size());
    QCOMPARE(fAnswerer->fileRequests.size(), 1);
    QCOMPARE(fAnswerer->fileRequests.first().title,
             QStringLiteral("Select folder where the file(s) will be saved"));
    // replaceInStrings changes the fetched list in place and returns it, filling the replace
    // question with target.
    QCOMPARE(fAnswerer->texts(), questions.replaceInStrings("%1", target));
    QCOMPARE(readFileBytes(target + "init.lua"), QByteArray("gpio.mode(4, gpio.OUTPUT)\n"));
    QCOMPARE(readFileBytes(target + "led.lua"), ledAfter);

    QStringList open;
    TTabPages *pages = (*fForm)->editorCommands()->pages();
    for (int i = 0; i < pages->count(); ++i)
        open.append(pages->tabText(i).remove('&'));
    QCOMPARE(open, openAfter);
    // The closed case is polled, since the viewer may close after the last dialog.
    if (viewerOpen)
        QVERIFY(viewer && viewer->isVisible());
    else
        QTRY_VERIFY(!viewer || !viewer->isVisible());
}

QTEST_MAIN(TestExamples)
#include "tst_examples.moc"

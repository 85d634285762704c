/*
 * Starts the main window on the fixture documentation set and checks its help viewer. The tests
 * cover the index built for each dialect, F1 in an editor picking a page by the word at the caret,
 * and the Help menu entry. They also cover delayed loading while moving through the index, links
 * that do not navigate, a missing help folder, and code blocks in a shipped page. Each test calls
 * start, or builds a TStartedMainForm itself from INI text, then reaches the viewer through
 * helpForm. Expected index shapes use the indexLines format.
 */
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "help/helpcommands.h"
#include "helptestsupport.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/progressform.h"
#include "shell/languagebutton.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <Qsci/qsciscintilla.h>

#include <QMenuBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>

namespace
{

// The expected Lua index: the root and folders are expanded, and pages sit one level deeper than
// their folder.
const QStringList luaIndex{"+Help Lua",
                           "  Lua Developer FAQ",
                           "  +MODULES",
                           "    file Module",
                           "    gpio Module",
                           "    node Module",
                           "    tmr Module (old copy)"};
const QStringList pythonIndex{"+Help Python",
                              "  +ESP8266",
                              "    Quick reference for the ESP8266",
                              "  +LIBRARY",
                              "    machine.Pin -- control I/O pins",
                              "    machine --- functions related to the hardware"};

// The place of the first link to href in the view, in its viewport's coordinates.
QPoint linkPosition(const QTextBrowser &view, const QString &href)
{
    // Walks every fragment of every block; the first fragment whose anchor is href gives the
    // point. The cursor goes one character into the fragment so its rectangle lies on the link
    // text. With no match, (-1, -1) is returned, which the caller rejects by its negative x.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(view.document());
            cursor.setPosition(fragment.position() + 1);
            return view.cursorRect(cursor).center();
        }
    }
    return QPoint(-1, -1);
}

} // namespace

// The help viewer in the program: its index, F1 in the editors, the Help menu's entry, and
// the viewer's behaviour on the fixture documentation set.
class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void indexFollowsTheDialect();
    void f1InAnEditor_data();
    void f1InAnEditor();
    void helpMenuEntry_data();
    void helpMenuEntry();
    void quickTreeMovesLoadOnlyTheLast();
    void linksKeepThePage();
    void missingHelpFolder();
    void shippedExampleIsPreformatted();

private:
    void start(int language);
    // Fetched on each call, because switching dialect replaces the help window and an older
    // pointer would go stale.
    THelpForm *helpForm() const { return (*fForm)->help()->helpForm(); }
    QString page(const QString &relative) const { return fixtureHelpFolder() + relative; }

    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
    std::unique_ptr<TStartedMainForm> fForm;
};

void TestHelpViewer::initTestCase()
{
    qputenv("ZARVEX_PORTS_ONLY", "1");
    qunsetenv("ZARVEX_PORTS");
}

void TestHelpViewer::init()
{
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
}

void TestHelpViewer::cleanup()
{
    fForm.reset();
    fAnswerer.reset();
    fFolders.reset();
}

void TestHelpViewer::start(int language)
{
    // The main window is not shown here, but the help form must exist right after start while
    // staying hidden.
    fForm = std::make_unique<TStartedMainForm>(*fFolders, helpSettings(language));
    QVERIFY(fForm->waitStarted());
    QVERIFY(helpForm());
}

void TestHelpViewer::indexFollowsTheDialect()
{
    start(1);
    // Folders in capitals; a folder whose pages all sit deeper (extra/deep) and one without
    // pages (styles) are missing; tmr.md.bak counts as a page, notes.txt does not.
    QCOMPARE(indexLines(*helpForm()->tree()), luaIndex);
    // Building the index does not show the window, and the title names the firmware until a page
    // is shown.
    QVERIFY(!helpForm()->isVisible());
    QCOMPARE(helpForm()->windowTitle(), QStringLiteral("NodeMCU Help"));

    // The language button's menu switches to MicroPython: a new window, a new index.
    const QPointer<THelpForm> old = helpForm();
    TLanguageButton &button = *(*fForm)->languageButton();
    // The first click opens the button's popup; the second clicks the Python entry at its place
    // inside it.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_VERIFY(button.popupMenu()->isVisible());
    QTest::mouseClick(button.popupMenu(), Qt::LeftButton, {},
                      button.popupMenu()->actionGeometry(button.actPython).center());
    QTRY_VERIFY(old.isNull());
    QCOMPARE(indexLines(*helpForm()->tree()), pythonIndex);
    // The progress form's last message names the index just loaded, and the form is hidden once
    // loading ends.
    QCOMPARE((*fForm)->progressForm()->message(), QStringLiteral("Loading Python Help index..."));
    QVERIFY(!(*fForm)->progressForm()->isVisible());
    QCOMPARE((*fForm)->helpEntry()->text(), QStringLiteral("Python Help..."));
}

void TestHelpViewer::f1InAnEditor_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column"); // the caret; the word ends just left of it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    // A known module opens its page. With caret 2 inside "node", the node page is still found.
    // "print(heap)" at 5 finds no page and falls back to the FAQ. For Python, Pin maps to
    // machine.Pin, and an unknown word falls back to the quick reference.
    QTest::newRow("lua module") << 1 << "x = gpio.read(1)" << 8 << "nodemcu/modules/gpio.md"
                                << "Lua Help - gpio Module";
    QTest::newRow("lua caret inside the word")
        << 1 << "node.heap()" << 2 << "nodemcu/modules/node.md"
        << "Lua Help - node Module";
    QTest::newRow("lua unknown word") << 1 << "print(heap)" << 5 << "nodemcu/lua-developer-faq.md"
                                      << "Lua Help - Lua Developer FAQ";
    QTest::newRow("python Pin is machine.Pin")
        << 2 << "p = Pin(2, Pin.OUT)" << 7 << "micropython/library/machine.Pin.rst"
        << "Python Help - machine.Pin -- control I/O pins";
    QTest::newRow("python module")
        << 2 << "import machine" << 14 << "micropython/library/machine.rst"
        << "Python Help - machine --- functions related to the hardware";
    QTest::newRow("python unknown word")
        << 2 << "time.sleep(1)" << 4 << "micropython/esp8266/quickref.rst"
        << "Python Help - Quick reference for the ESP8266";
}

void TestHelpViewer::f1InAnEditor()
{
    QFETCH(int, language);
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, shown);
    QFETCH(QString, caption);
    start(language);
    const QString file = fFolders->root() + (language == 1 ? "/main.lua" : "/main.py");
    writeTextFile(file, line.toUtf8() + "\n");
    (*fForm)->DoOpenFile(file);
    (*fForm)->activateWindow();
    QsciScintilla *control = (*fForm)->LastSynEdit();
    QVERIFY(control);
    control->setFocus();
    control->setCursorPosition(0, column);
    QTest::keyClick(control, Qt::Key_F1);
    QTRY_VERIFY(helpForm()->isVisible());
    QCOMPARE(helpForm()->currentFile(), page(shown));
    QCOMPARE(helpForm()->windowTitle(), caption);
    // section keeps the text after the first " - ". For "Python Help - machine.Pin -- control I/O
    // pins" that is "machine.Pin -- control I/O pins", since " -- " holds no " - ".
    QCOMPARE(helpForm()->tree()->currentItem()->text(0), caption.section(" - ", 1));
    QVERIFY(!helpForm()->htmlView()->toPlainText().isEmpty());
    // The page stays where it was: the key went to help, not to the text.
    QCOMPARE(control->text(), line + "\n");
}

void TestHelpViewer::helpMenuEntry_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lua: the developer FAQ") << 1 << "nodemcu/lua-developer-faq.md";
    QTest::newRow("python: the quick reference") << 2 << "micropython/esp8266/quickref.rst";
}

void TestHelpViewer::helpMenuEntry()
{
    QFETCH(int, language);
    QFETCH(QString, shown);
    start(language);
    QAction *entry = (*fForm)->helpEntry();
    QVERIFY(entry->isVisible());
    // The Help menu is taken as the menu bar's last entry.
    QMenu *helpMenu = (*fForm)->menuBar()->actions().last()->menu();
    QVERIFY(helpMenu->actions().contains(entry));
    chooseFromPopup(*helpMenu, *entry, (*fForm)->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY(helpForm()->isVisible());
    QCOMPARE(helpForm()->currentFile(), page(shown));

    // Escape closes it, which only hides the window; the next request shows it again. Its
    // place is kept.
    helpForm()->resize(700, 450);
    // Waiting past ResizeInterval gives the new size time to be recorded before the window closes.
    QTest::qWait(THelpForm::ResizeInterval + 200);
    helpForm()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(helpForm()));
    // Escape goes to whichever widget has focus, falling back to the help window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : helpForm(),
                    Qt::Key_Escape);
    QTRY_VERIFY(!helpForm()->isVisible());
    QVERIFY(helpForm());
    const TIniFile settings(appPaths().mainIniFile);
    QCOMPARE(settings.ReadInteger("Window.HelpWindow", "Width", 0), 700);
    QCOMPARE(settings.ReadInteger("Window.HelpWindow", "Height", 0), 450);
    // A resize while hidden must not stick: showing the window again restores the saved 700 by
    // 450.
    helpForm()->resize(500, 300);
    chooseFromPopup(*helpMenu, *entry, (*fForm)->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY(helpForm()->isVisible());
    QCOMPARE(helpForm()->size(), QSize(700, 450));
}

void TestHelpViewer::quickTreeMovesLoadOnlyTheLast()
{
    start(1);
    (*fForm)->help()->ShowHelp(QString());
    QTRY_VERIFY(helpForm()->isVisible());
    QTRY_VERIFY(helpForm()->tree()->hasFocus());
    // documentShown carries the shown file as its first argument, which is read below.
    QSignalSpy shown(helpForm(), &THelpForm::documentShown);
    // From the FAQ down through MODULES, file, gpio and node to tmr, without a pause.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(helpForm()->tree(), Qt::Key_Down);
    QCOMPARE(helpForm()->tree()->currentItem()->text(0), QStringLiteral("tmr Module (old copy)"));
    // Right after the five quick moves nothing has loaded; later only the last item loads, once.
    // Two more intervals must bring no second load.
    QCOMPARE(shown.count(), 0);
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), page("nodemcu/modules/tmr.md.bak"));
    QTest::qWait(2 * THelpForm::TreeChangedInterval);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(helpForm()->windowTitle(), QStringLiteral("Lua Help - tmr Module (old copy)"));
    // A folder has no page: moving onto it loads nothing.
    QTest::keyClick(helpForm()->tree(), Qt::Key_Home);
    QTest::qWait(2 * THelpForm::TreeChangedInterval);
    QCOMPARE(shown.count(), 1);
}

void TestHelpViewer::linksKeepThePage()
{
    start(1);
    (*fForm)->help()->ShowHelp(QStringLiteral("nosuchmodule"));
    QTRY_VERIFY(helpForm()->isVisible());
    QTextBrowser *view = helpForm()->htmlView();
    QVERIFY(QTest::qWaitForWindowExposed(helpForm()));
    const QString before = view->toHtml();
    for (const QString href :
         {QStringLiteral("modules/gpio.md"), QStringLiteral("https://example.org/faq")}) {
        const QPoint at = linkPosition(*view, href);
        QVERIFY2(at.x() >= 0, qPrintable(href));
        // The pointer rests on the link.
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A move with no button is sent to the viewport, so the browser sees the hover and the
        // status text shows the link's href.
        QApplication::sendEvent(view->viewport(), &move);
        QTRY_COMPARE(helpForm()->statusText(), href);
        // Clicking either link must leave the document, its source and the current file unchanged.
        // The 100 ms wait gives any navigation time to happen.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(100);
        QCOMPARE(view->toHtml(), before);
        QVERIFY(view->source().isEmpty());
        QCOMPARE(helpForm()->currentFile(), page("nodemcu/lua-developer-faq.md"));
    }
}

void TestHelpViewer::missingHelpFolder()
{
    // The help folder names a path that is never created under the test root.
    fForm = std::make_unique<TStartedMainForm>(
        *fFolders, QByteArray("[Main]\ncurrentESPLanguage=1\nHelpFolder=") +
                       QFile::encodeName(fFolders->root()) + "/nowhere\n");
    QVERIFY(fForm->waitStarted());
    // The index holds its root only; asking for a page shows nothing.
    QCOMPARE(indexLines(*helpForm()->tree()), QStringList{"+Help Lua"});
    (*fForm)->help()->ShowHelp(QStringLiteral("gpio"));
    QTest::qWait(100);
    // With the folder missing, ShowHelp leaves the window hidden and its title at the firmware
    // name.
    QVERIFY(!helpForm()->isVisible());
    QCOMPARE(helpForm()->windowTitle(), QStringLiteral("NodeMCU Help"));
}

// A shipped page's example shows as preformatted code in the viewer. With
// ZARVEX_HELP_SCREENSHOT naming a PNG file, the window is saved there (the README's picture).
void TestHelpViewer::shippedExampleIsPreformatted()
{
    // Uses the shipped help under ZARVEX_DATA_DIR instead of the fixtures.
    fForm = std::make_unique<TStartedMainForm>(
        *fFolders, QStringLiteral("[Main]\ncurrentESPLanguage=1\nHelpFolder=%1/help/\n")
                       .arg(qEnvironmentVariable("ZARVEX_DATA_DIR"))
                       .toUtf8());
    QVERIFY(fForm->waitStarted());
    (*fForm)->help()->ShowHelp(QStringLiteral("tmr"));
    QTRY_VERIFY(helpForm()->isVisible());
    QVERIFY(helpForm()->currentFile().endsWith(QLatin1String("nodemcu/modules/tmr.md")));
    const QTextDocument &document = *helpForm()->htmlView()->document();
    // find returns a cursor on the first match, and its block must hold exactly the example's
    // first line.
    const QTextBlock example = document.find(QStringLiteral("local blink = tmr.create()")).block();
    QVERIFY(example.isValid());
    // A code block (the view's <pre>): its lines are kept as they are, each line a block.
    QVERIFY(example.blockFormat().nonBreakableLines());
    // The following line must be preformatted too, so the code block spans more than one line.
    QVERIFY(example.next().blockFormat().nonBreakableLines());
    QCOMPARE(example.text(), QStringLiteral("local blink = tmr.create()"));

    const QString screenshot = qEnvironmentVariable("ZARVEX_HELP_SCREENSHOT");
    // When the variable is set, the window is sized, scrolled to the example, given time to paint,
    // then grabbed.
    if (!screenshot.isEmpty()) {
        helpForm()->resize(900, 560);
        QTextCursor at(example);
        helpForm()->htmlView()->setTextCursor(at);
        helpForm()->htmlView()->ensureCursorVisible();
        QTest::qWait(200);
        QVERIFY(helpForm()->grab().save(screenshot, "PNG"));
    }
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"

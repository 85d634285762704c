/*
 * Tests code completion in real editors of the main window, run through the workspace fixture.
 * Each test opens a new file with openEditor, which focuses its editor and puts the caret at the
 * end of the text. The test then sends key events and inspects the TCodeCompletion found under
 * that editor's form. The member popup (scpDemo) and the keyword popup (scpObjAndKeywords) are
 * checked against what the keyword files list, with waits derived from CompletionDelay and
 * HintDelay. init starts the fixture before each test and cleanup stops it after.
 */
#include "codeintel/codecompletion.h"
#include "codeintel/completionproposal.h"
#include "codeintel/keywordfile.h"
#include "codeintel/proposalhelpform.h"
#include "codeintel/scankeywordthread.h"
#include "editor/editorform.h"
#include "editorsettings/colorvalues.h"
#include "editorsettings/editorappearance.h"
#include "platform/apppaths.h"
#include "support/editorworkspacefixture.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QtTest>

// Completion in a real editor of the main window: keys typed into the focused editor control
// open the member and keyword popups, Enter inserts, the scanner's names join the list.
class TstCodeCompletion : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void popupsOpenOnTyping_data();
    void popupsOpenOnTyping();
    void methodsAfterAColon_data();
    void methodsAfterAColon();
    void methodsOfEveryTypeForAnUnknownName();
    void enterInsertsTheChosenMember();
    void namesOfTheTextJoinTheKeywords();
    void helpShowsBesideThePopupAfterASecond();
    void popupTakesTheEditorsSelectionColours();
    void pythonIndentsAfterAColon_data();
    void pythonIndentsAfterAColon();

private:
    // Opens a new file of that name and focuses its editor.
    QsciScintilla *openEditor(const QString &name, const QByteArray &content = {});
    // Finds the TCodeCompletion among the children of the form that openEditor set last, so
    // openEditor must run before it.
    TCodeCompletion *completion() const;
    // The text with LF line ends (a file without line breaks gets CR LF).
    static QString textOf(QsciScintilla *control)
    {
        return control->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // Form of the file that openEditor opened last; completion() and the help and colour checks
    // reach the editor through it.
    TEditorForm *fEditorForm = nullptr;
};

void TstCodeCompletion::init()
{
    // If start fails, init fails and Qt Test does not run the test function.
    QVERIFY(start());
}

void TstCodeCompletion::cleanup()
{
    // Cleared before stop() so a later test cannot reach the previous test's form through it.
    fEditorForm = nullptr;
    stop();
}

QsciScintilla *TstCodeCompletion::openEditor(const QString &name, const QByteArray &content)
{
    commands().DoOpenFile(makeFile(name, content));
    // Takes the last page as the opened file's form, so opening a file must append its page at the
    // end.
    fEditorForm = pages().formAt(pages().count() - 1);
    QsciScintilla *control = fEditorForm->SynEditor;
    (*fForm)->activateWindow();
    // A focus timeout only logs a warning and the test carries on, so a later failure may really
    // be a focus problem.
    control->setFocus();
    if (!QTest::qWaitFor([control] { return control->hasFocus(); }, 5000))
        qWarning("the editor did not get the focus");
    // Moves the caret to the end so typed keys follow the given content, e.g. "t:" lands on the
    // line after "local t = tmr.create()\n".
    control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    return control;
}

TCodeCompletion *TstCodeCompletion::completion() const
{
    return fEditorForm->findChild<TCodeCompletion *>();
}

void TstCodeCompletion::popupsOpenOnTyping_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("popup"); // which opens: member, keyword or none
    QTest::addColumn<QString>("title"); // the member popup's object

    QTest::newRow("object and dot") << "a.lua"
                                    << "node."
                                    << "member"
                                    << "node";
    // The title is the whole dotted prefix "wifi.sta", and the expected list is read from the
    // section "object-wifi.sta".
    QTest::newRow("nested table") << "a.lua"
                                  << "wifi.sta."
                                  << "member"
                                  << "wifi.sta";
    QTest::newRow("unknown object") << "a.lua"
                                    << "x."
                                    << "none"
                                    << "";
    // A partial word opens nothing, while the whole keyword in the next row opens the keyword
    // popup.
    QTest::newRow("part of a keyword") << "a.lua"
                                       << "pri"
                                       << "none"
                                       << "";
    QTest::newRow("a known keyword") << "a.lua"
                                     << "print"
                                     << "keyword"
                                     << "";
    QTest::newRow("python module") << "b.py"
                                   << "machine."
                                   << "member"
                                   << "machine";
    QTest::newRow("python class") << "b.py"
                                  << "Pin."
                                  << "member"
                                  << "Pin";
    // Text that opens the member popup in a Lua file opens no popup at all in a .txt file.
    QTest::newRow("plain text gets nothing") << "c.txt"
                                             << "node."
                                             << "none"
                                             << "";
}

void TstCodeCompletion::popupsOpenOnTyping()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QString, popup);
    QFETCH(QString, title);
    QsciScintilla *control = openEditor(file);
    TCodeCompletion *parts = completion();
    QVERIFY(parts);
    QTest::keyClicks(control, typed);
    // The popups open 100 ms after the last key; wait well past that.
    QTest::qWait(TCodeCompletion::CompletionDelay * 4);
    // Both popups are checked in every row, so at most the one the row names may be open.
    QCOMPARE(parts->scpDemo->isActive(), popup == QLatin1String("member"));
    QCOMPARE(parts->scpObjAndKeywords->isActive(), popup == QLatin1String("keyword"));
    if (popup == QLatin1String("member")) {
        QCOMPARE(parts->scpDemo->title(), title);
        // Fields first, then methods, as the keyword file lists them.
        const TKeywordFile keywords(TKeywordFile::pathFor(file.endsWith(QLatin1String(".py"))
                                                              ? QStringLiteral("Python")
                                                              : QStringLiteral("Lua")));
        // Fields are loaded before methods into one list, so the comparison below also checks
        // their order, e.g. every field of object-node before its first method.
        TProposalLists expected;
        keywords.loadKeywords(expected, QStringLiteral("object-") + title, QStringLiteral("fields"),
                              {});
        keywords.loadKeywords(expected, QStringLiteral("object-") + title,
                              QStringLiteral("methods"), {});
        // Guards against passing by comparing two empty lists when the section is missing.
        QVERIFY(expected.count() > 0);
        QCOMPARE(parts->scpDemo->shownInsertTexts(), expected.insertList);
    }
    if (popup == QLatin1String("keyword")) {
        const QStringList shown = parts->scpObjAndKeywords->shownInsertTexts();
        QVERIFY(!shown.isEmpty());
        // Every shown entry must begin with the typed text, ignoring case, so "print" allows only
        // entries that start with it.
        for (const QString &item : shown)
            QVERIFY2(item.startsWith(typed, Qt::CaseInsensitive), qPrintable(item));
    }
    QTest::keyClick(control, Qt::Key_Escape);
    // One Escape must close whichever popup was open.
    QVERIFY(!parts->scpDemo->isActive() && !parts->scpObjAndKeywords->isActive());
}

void TstCodeCompletion::methodsAfterAColon_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title"); // empty: no popup
    QTest::addColumn<QStringList>("shown");

    // Each expected list is in alphabetical order, and the popup must show it in exactly that
    // order.
    const QStringList timer = {"alarm()", "interval()", "register()",  "start()",
                               "state()", "stop()",     "unregister()"};
    const QStringList client = {"close()",   "connect()",   "lwt()",        "on()",
                                "publish()", "subscribe()", "unsubscribe()"};
    // The title joins the typed name and the object type found for it: "t" assigned from
    // tmr.create() gives "t: tobj".
    QTest::newRow("timer of tmr.create")
        << "a.lua" << QByteArray("local t = tmr.create()\n") << "t:"
        << "t: tobj" << timer;
    QTest::newRow("socket of net.createConnection")
        << "a.lua" << QByteArray("sock = net.createConnection(net.TCP, 0)\n") << "sock:"
        << "sock: net.socket"
        << QStringList{"close()", "connect()", "dns()",  "getaddr()", "getpeer()",
                       "hold()",  "on()",      "send()", "ttl()",     "unhold()"};
    // "m" is assigned twice, and only the later mqtt.Client() decides its type.
    QTest::newRow("the last assignment counts")
        << "a.lua" << QByteArray("m = tmr.create()\nm = mqtt.Client(\"id\", 120)\n") << "m:"
        << "m: mqtt.client" << client;
    // The assignment to "tt" must not count for "t", so the name must match as a whole word.
    QTest::newRow("a longer name is another variable")
        << "a.lua" << QByteArray("tt = tmr.create()\nt = mqtt.Client(\"id\", 120)\n") << "t:"
        << "t: mqtt.client" << client;
    // A colon inside a comment or a string must not open the member popup.
    QTest::newRow("colon in a comment")
        << "a.lua" << QByteArray("local t = tmr.create()\n") << "-- t:"
        << "" << QStringList();
    QTest::newRow("colon in a string")
        << "a.lua" << QByteArray("local t = tmr.create()\n") << "print(\"t:"
        << "" << QStringList();
    // In Python a colon ends a block header, so no popup may open after it.
    QTest::newRow("python colon") << "b.py" << QByteArray("x = 1\n") << "if x:"
                                  << "" << QStringList();
}

// After "name:" in Lua the member popup lists the methods of the object type that the text
// assigns to the name.
void TstCodeCompletion::methodsAfterAColon()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QsciScintilla *control = openEditor(file, content);
    TCodeCompletion *parts = completion();
    QVERIFY(parts);
    QTest::keyClicks(control, typed);
    QTest::qWait(TCodeCompletion::CompletionDelay * 4);
    // An empty title in the row means no member popup may open.
    QCOMPARE(parts->scpDemo->isActive(), !title.isEmpty());
    if (!title.isEmpty()) {
        QCOMPARE(parts->scpDemo->title(), title);
        QTEST(parts->scpDemo->shownInsertTexts(), "shown");
    }
    QTest::keyClick(control, Qt::Key_Escape);
}

// A name the text does not type (a callback's parameter) gets the methods of every object
// type; the popup narrows as usual, and Enter inserts.
void TstCodeCompletion::methodsOfEveryTypeForAnUnknownName()
{
    // "conn" is only a parameter of the callback, so no assignment gives it a type.
    QsciScintilla *control = openEditor(QStringLiteral("a.lua"), "srv = net.createServer(net.TCP)\n"
                                                                 "srv:listen(80, function(conn)\n");
    TCodeCompletion *parts = completion();
    QTest::keyClicks(control, QStringLiteral("conn:"));
    QTRY_VERIFY(parts->scpDemo->isActive());
    QCOMPARE(parts->scpDemo->title(), QStringLiteral("conn"));
    const QStringList shown = parts->scpDemo->shownInsertTexts();
    // One method from each of several types must be present, e.g. alarm() from the timer list and
    // publish() from the mqtt client list above.
    for (const char *method : {"alarm()", "send()", "publish()", "readline()", "umount()"})
        QVERIFY2(shown.contains(QLatin1String(method)), method);
    // Module functions are no methods.
    QVERIFY(!shown.contains(QStringLiteral("create()")));
    // "sen" narrows the full list down to send() alone.
    QTest::keyClicks(control, QStringLiteral("sen"));
    QTRY_COMPARE(parts->scpDemo->shownInsertTexts(), QStringList{"send()"});
    QTest::keyClick(control, Qt::Key_Return);
    QTRY_VERIFY(!parts->scpDemo->isActive());
    // The typed "sen" is replaced by the whole call, so the text ends with "conn:send()" and not
    // "conn:sensend()".
    QVERIFY(textOf(control).endsWith(QStringLiteral("conn:send()")));
    // The call takes parameters: they are typed between its parentheses.
    QTest::keyClicks(control, QStringLiteral("reply"));
    QVERIFY(textOf(control).endsWith(QStringLiteral("conn:send(reply)")));
}

void TstCodeCompletion::enterInsertsTheChosenMember()
{
    QsciScintilla *control = openEditor(QStringLiteral("init.lua"));
    TCodeCompletion *parts = completion();
    QTest::keyClicks(control, QStringLiteral("node."));
    QTRY_VERIFY(parts->scpDemo->isActive());
    // Typing on narrows the list; Enter puts the member in place of what was typed.
    QTest::keyClicks(control, QStringLiteral("resta"));
    QTRY_COMPARE(parts->scpDemo->shownInsertTexts(), QStringList{"restart()"});
    QTest::keyClick(control, Qt::Key_Return);
    // Compared without textOf because the text has no line break yet; "resta" is gone and only
    // "node.restart()" remains.
    QCOMPARE(control->text(), QStringLiteral("node.restart()"));
    QVERIFY(!parts->scpDemo->isActive());
    // restart() takes no parameters: the caret stands after it. A key that leaves the word closes
    // the popup without inserting.
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClicks(control, QStringLiteral("gpio."));
    QTRY_VERIFY(parts->scpDemo->isActive());
    // The space ends the word, so the popup closes and "mo " stays as typed, with nothing
    // inserted.
    QTest::keyClicks(control, QStringLiteral("mo "));
    QTRY_VERIFY(!parts->scpDemo->isActive());
    // textOf is needed here because the Return above put a line end into the text.
    QCOMPARE(textOf(control), QStringLiteral("node.restart()\ngpio.mo "));
}

void TstCodeCompletion::namesOfTheTextJoinTheKeywords()
{
    QsciScintilla *control = openEditor(QStringLiteral("names.lua"), "local myCounter = 1\n");
    TCodeCompletion *parts = completion();
    // The scanner runs in the background, so the test waits until its names reach the keyword
    // lists.
    QTRY_VERIFY(parts->scpObjAndKeywords->lists.holds(QStringLiteral("myCounter")));
    // insertList and itemList run in parallel, so the same index finds the display entry of
    // "myCounter".
    const int at =
        int(parts->scpObjAndKeywords->lists.insertList.indexOf(QStringLiteral("myCounter")));
    // A name scanned from the text carries "code" in its display entry.
    QVERIFY(parts->scpObjAndKeywords->lists.itemList.at(at).contains(QLatin1String("code")));
    // A name typed now is listed after the next scan; typing it again opens the popup.
    QTest::keyClicks(control, QStringLiteral("local totalSum = myCounter"));
    QTest::keyClick(control, Qt::Key_Return);
    // The Return ends the line, and the next scan adds "totalSum".
    QTRY_VERIFY(parts->scpObjAndKeywords->lists.holds(QStringLiteral("totalSum")));
    QTest::keyClicks(control, QStringLiteral("totalSum"));
    QTRY_VERIFY(parts->scpObjAndKeywords->isActive());
    // Once the whole name is typed, the keyword popup shows only that name.
    QCOMPARE(parts->scpObjAndKeywords->shownInsertTexts(), QStringList{"totalSum"});
}

void TstCodeCompletion::helpShowsBesideThePopupAfterASecond()
{
    QsciScintilla *control = openEditor(QStringLiteral("help.lua"));
    TMySynCompletionProposal *popup = completion()->scpDemo;
    QTest::keyClicks(control, QStringLiteral("gpio."));
    QTRY_VERIFY(popup->isActive());
    // Moving on within the second keeps the help hidden.
    QTest::qWait(TMySynCompletionProposal::HintDelay / 2);
    QTest::keyClick(control, Qt::Key_Down);
    // By now HintDelay plus 100 ms has passed since the popup opened, but only half of it since
    // the Down key, so moving the selection must restart the wait.
    QTest::qWait(TMySynCompletionProposal::HintDelay / 2 + 100);
    QVERIFY(!popup->helpPanel()->isVisible());
    QTRY_VERIFY(popup->helpPanel()->isVisible());
    const int index = popup->selectedIndex();
    // The help caption is the insert text of the selected entry.
    QCOMPARE(popup->helpPanel()->HelpCaption->text(), popup->lists.insertList.at(index));
    // The help content must not contain the literal characters "{\n}".
    QVERIFY(!popup->helpPanel()->HelpContent->text().contains(QLatin1String("{\\n}")));
    // The help panel sits two pixels to the right of the popup's outer frame.
    QCOMPARE(popup->helpPanel()->x(), popup->frameGeometry().right() + 2);
    QTest::keyClick(control, Qt::Key_Escape);
    QTRY_VERIFY(!popup->helpPanel()->isVisible());
}

// A block opens four columns in from its line, whatever the editor's tab width.
// The list marks its chosen entry with the selection colours the editors are set to, not with
// the desktop's.
void TstCodeCompletion::popupTakesTheEditorsSelectionColours()
{
    QsciScintilla *control = openEditor(QStringLiteral("colours.lua"));
    // Starts from the editor's current look and changes only the two selection colours before
    // applying it.
    TEditorSettings look = TEditorAppearance::current(*control);
    look.selectedBackground = ColorValues::rgb(0x12, 0x34, 0x56);
    look.selectedForeground = ColorValues::rgb(0xfe, 0xdc, 0xba);
    TEditorAppearance::apply(*control, look);
    QTest::keyClicks(control, QStringLiteral("gpio."));
    TMySynCompletionProposal *popup = completion()->scpDemo;
    QTRY_VERIFY(popup->isActive());
    // The popup's palette must carry the editor's colours, not the desktop's highlight.
    QCOMPARE(popup->palette().color(QPalette::Highlight), QColor(0x12, 0x34, 0x56));
    QCOMPARE(popup->palette().color(QPalette::HighlightedText), QColor(0xfe, 0xdc, 0xba));
    QTest::keyClick(control, Qt::Key_Escape);
}

void TstCodeCompletion::pythonIndentsAfterAColon_data()
{
    QTest::addColumn<QStringList>("lines"); // typed, each followed by Enter but the last
    QTest::addColumn<bool>("tabs");         // the editor indents with tabs
    QTest::addColumn<QString>("text");
    // The line after a block header is indented by four spaces, and the next line keeps that
    // indent.
    QTest::newRow("colon at the line's end")
        << QStringList{"if ready:", "go()", "x = 1"} << false << "if ready:\n    go()\n    x = 1";
    // Blanks after the colon still count as a colon at the line's end.
    QTest::newRow("blanks after the colon")
        << QStringList{"if ready:  ", "go()"} << false << "if ready:  \n    go()";
    // Each nested header adds four more columns, so go(i) stands eight spaces in.
    QTest::newRow("nested blocks") << QStringList{"def f():", "for i in x:", "go(i)"} << false
                                   << "def f():\n    for i in x:\n        go(i)";
    // Even with tabs switched on, the expected text uses spaces, four columns per level.
    QTest::newRow("an editor that indents with tabs")
        << QStringList{"def f():", "for i in x:", "go(i)"} << true
        << "def f():\n    for i in x:\n        go(i)";
}

void TstCodeCompletion::pythonIndentsAfterAColon()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, tabs);
    QsciScintilla *control = openEditor(QStringLiteral("main.py"));
    // Set after opening, so it applies only to this editor.
    control->setIndentationsUseTabs(tabs);
    // Return follows every line but the last, so the text never ends with an empty line.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QTest::keyClicks(control, lines.at(n));
        if (n + 1 < lines.size())
            QTest::keyClick(control, Qt::Key_Return);
    }
    QTEST(textOf(control), "text");
}

// QTEST_MAIN builds a full application because the tests use real widgets and focus.
QTEST_MAIN(TstCodeCompletion)
#include "tst_codecompletion.moc"

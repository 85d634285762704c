#include "codeintel/codeintelligence.h"
#include "codeintel/documentcheck.h"
#include "editor/editorform.h"
#include "editor/selectionhighlight.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "support/editorworkspacefixture.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// The check in the main window: problems one second after a change, marked in the text, told
// by the line's tooltip and listed on the "Build" page, where a double click goes to the line;
// the View menu's "Syntax Check" switches it off and on.
class TstSyntaxCheck : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void problemsAreMarkedAndListed_data();
    void problemsAreMarkedAndListed();
    void doubleClickGoesToTheLine();
    void typingClearsAndTheSwitchStopsChecks();
    void selectedTextIsFramedElsewhere();
    void typingGoesOnWhileACheckRuns();
    void startsWithAnEndlessScriptRestored();

private:
    QsciScintilla *openEditor(const QString &name, const QByteArray &content);
    TDocumentCheck *check() const { return fEditorForm->findChild<TDocumentCheck *>(); }
    QListWidget *messages() { return (*fForm)->codeIntelligence()->buildMessages(); }
    QStringList messageTexts();
    // Whether the problem mark covers the text from the 0-based line and index for length.
    bool marked(int line, int index, int length);
    TEditorForm *fEditorForm = nullptr;
};

void TstSyntaxCheck::init()
{
    QVERIFY(start());
}

void TstSyntaxCheck::cleanup()
{
    fEditorForm = nullptr;
    stop();
}

QsciScintilla *TstSyntaxCheck::openEditor(const QString &name, const QByteArray &content)
{
    commands().DoOpenFile(makeFile(name, content));
    fEditorForm = pages().formAt(pages().count() - 1);
    (*fForm)->activateWindow();
    fEditorForm->SynEditor->setFocus();
    if (!QTest::qWaitFor([this] { return fEditorForm->SynEditor->hasFocus(); }, 5000))
        qWarning("the editor did not get the focus");
    return fEditorForm->SynEditor;
}

QStringList TstSyntaxCheck::messageTexts()
{
    QStringList texts;
    for (int row = 0; row < messages()->count(); ++row)
        texts.append(messages()->item(row)->text());
    return texts;
}

bool TstSyntaxCheck::marked(int line, int index, int length)
{
    QsciScintilla &control = *fEditorForm->SynEditor;
    const long start = control.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line) + index;
    for (long at = start; at < start + length; ++at) {
        if (control.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT,
                                  TDocumentCheck::ProblemIndicator, at) == 0)
            return false;
    }
    return true;
}

void TstSyntaxCheck::problemsAreMarkedAndListed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("markedLine"); // 1-based line of the first problem's mark
    QTest::addColumn<int>("markedFrom");
    QTest::addColumn<int>("markedLength");

    QTest::newRow("lua, two problems")
        << "two.lua" << QByteArray("local a = 1\nb = a()\nlocal c = 3\nprint(c)\nnod.restart()\n")
        << QStringList{"two.lua line:2 Error: attempt to call a number value (local 'a')",
                       "two.lua line:5 Error: attempt to index a nil value (global 'nod')"}
        << 2 << 0 << 7; // the word is the piece's first line, not in line 2: the whole line
    QTest::newRow("python") << "main.py" << QByteArray("import machine\nx = = 1\n")
                            << QStringList{"main.py line:2 Error:SyntaxError: invalid syntax (line "
                                           "2, offset 5): 'x = = 1'"}
                            << 2 << 0 << 7;
    QTest::newRow("clean lua") << "clean.lua" << QByteArray("gpio.write(4, gpio.HIGH)\n")
                               << QStringList{} << 0 << 0 << 0;
    QTest::newRow("capital extension gets no checker")
        << "LOUD.LUA" << QByteArray("x = = 1\n") << QStringList{} << 0 << 0 << 0;
}

void TstSyntaxCheck::problemsAreMarkedAndListed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(int, markedLine);
    QFETCH(int, markedFrom);
    QFETCH(int, markedLength);
    QsciScintilla *control = openEditor(name, content);
    // One key: the check runs a second after it.
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClick(control, Qt::Key_Space);
    QTest::keyClick(control, Qt::Key_Backspace);
    if (expected.isEmpty()) {
        QTest::qWait(TDocumentCheck::CheckDelay + 500);
        QCOMPARE(messageTexts(), QStringList());
        QVERIFY(check()->Problems().isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(messageTexts(), expected, 5000);
    QCOMPARE(check()->Problems().size(), expected.size());
    QVERIFY(marked(markedLine - 1, markedFrom, markedLength));
    QVERIFY(!marked(0, 0, 1));
    QVERIFY(check()
                ->lineHint(markedLine)
                .endsWith(expected.first().section(QLatin1String("Error:"), 1)));
    QCOMPARE(check()->lineHint(1), QString());
}

void TstSyntaxCheck::doubleClickGoesToTheLine()
{
    QsciScintilla *control =
        openEditor(QStringLiteral("jump.lua"), "local a = 1\nlocal b = 2\nlocal c = 3\nnod.x()\n");
    QTRY_COMPARE_WITH_TIMEOUT(messages()->count(), 1, 5000);
    control->setCursorPosition(0, 0);
    // The user brings the "Build" page to the front.
    auto *panel = (*fForm)->findChild<QTabWidget *>(QStringLiteral("ConsolePanel"));
    QVERIFY(panel);
    QTabBar *tabs = panel->tabBar();
    const int buildTab = panel->indexOf(messages());
    QCOMPARE(panel->tabText(buildTab), QStringLiteral("Build"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(buildTab).center());
    QTRY_VERIFY(messages()->isVisible());
    QListWidgetItem *item = messages()->item(0);
    const QRect at = messages()->visualItemRect(item);
    // A double click as the mouse makes it: a click, then the second press.
    QTest::mouseClick(messages()->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(messages()->viewport(), Qt::LeftButton, {}, at.center());
    int line = -1;
    int index = -1;
    control->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
    QTRY_VERIFY(control->hasFocus());
}

void TstSyntaxCheck::typingClearsAndTheSwitchStopsChecks()
{
    QsciScintilla *control = openEditor(QStringLiteral("off.lua"), "x = = 1\n");
    QTRY_COMPARE_WITH_TIMEOUT(messages()->count(), 1, 5000);
    // A change clears the marks at once.
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClick(control, Qt::Key_Space);
    QVERIFY(check()->Problems().isEmpty());
    QVERIFY(!marked(0, 0, 1));
    QTRY_COMPARE_WITH_TIMEOUT(check()->Problems().size(), 1, 5000);

    // "Syntax Check" from the View menu, opened as a popup: off, written at once.
    QAction *toggle = (*fForm)->codeIntelligence()->actSyntaxCheck;
    QVERIFY(toggle->isChecked());
    auto *view = (*fForm)->findChild<QMenu *>(QStringLiteral("mnuView"));
    QVERIFY(view && view->actions().contains(toggle));
    view->popup((*fForm)->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(toggle).center());
    QVERIFY(!toggle->isChecked());
    QCOMPARE(TIniFile(appPaths().mainIniFile)
                 .ReadString(QStringLiteral("main"), QStringLiteral("SyntaxCheck"), {}),
             QStringLiteral("0"));
    // Switched off: the list empties and typing brings no new problems.
    QTRY_COMPARE(messages()->count(), 0);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Space);
    QTest::qWait(TDocumentCheck::CheckDelay + 500);
    QVERIFY(check()->Problems().isEmpty());
    QCOMPARE(messages()->count(), 0);

    // On again: the check runs at once for the active editor.
    toggle->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(messages()->count(), 1, 5000);
}

// With View > Highlight Text on, the selected text's other occurrences are framed; the
// selection itself is not, and switching off clears the frames.
void TstSyntaxCheck::selectedTextIsFramedElsewhere()
{
    QsciScintilla *control =
        openEditor(QStringLiteral("names.lua"), "alpha = 1\nbeta = alpha\nalphabet = alpha\n");
    auto *highlightSwitch = (*fForm)->findChild<QAction *>(QStringLiteral("actHighlightText"));
    QVERIFY(highlightSwitch);
    if (!highlightSwitch->isChecked())
        highlightSwitch->trigger();
    TSelectionHighlight *highlight = fEditorForm->selectionHighlight();
    QVERIFY(highlight->isActive());
    control->setCursorPosition(0, 0);
    for (int n = 0; n < 5; ++n)
        QTest::keyClick(control, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(control->selectedText(), QStringLiteral("alpha"));
    // Exact text, so "alphabet" counts too; the selected one at 0 does not.
    const int line2 = 10;
    const int line3 = line2 + 13;
    QTRY_COMPARE(highlight->framedPositions(), QList<int>({line2 + 7, line3, line3 + 11}));
    highlightSwitch->trigger();
    QVERIFY(!highlight->isActive());
    QCOMPARE(highlight->framedPositions(), QList<int>());
}

// A script that never ends is checked in its worker: the window's thread goes on taking keys,
// and the check ends by its time limit with a problem saying so.
void TstSyntaxCheck::typingGoesOnWhileACheckRuns()
{
    QsciScintilla *control =
        openEditor("endless.lua", "local s = string.rep('', 1e15)\n-- notes\n");
    check()->ChangedTimerTimer();
    QVERIFY(check()->isChecking());
    control->setCursorPosition(1, 8);
    for (const char key : QByteArray(" abc")) {
        QTest::keyClick(control, key);
        QTest::qWait(50);
    }
    QCOMPARE(control->text(1), QStringLiteral("-- notes abc\n"));
    // The change made that check void; the next one, a second later, meets the time limit.
    QTRY_COMPARE_WITH_TIMEOUT(
        messageTexts(), QStringList{"endless.lua line:1 Error:Check stopped after 3 s"}, 20000);
    QVERIFY(!check()->isChecking());
    QVERIFY(check()->lineHint(1).startsWith(QLatin1String("Check stopped")));
}

// A program whose last session left such a script open starts, shows its window and takes
// input.
void TstSyntaxCheck::startsWithAnEndlessScriptRestored()
{
    stop();
    QTemporaryDir files;
    const QString endless = files.filePath(QStringLiteral("endless.lua"));
    writeTextFile(endless, "local n = ('x'):rep(1e5):find('.-y')\n");
    QVERIFY(start(
        ("[Main]\nAutoConnectOnPortApear=0\nCheckTimeLimit=1\n[Files]\nFile0=" + endless + "\n")
            .toUtf8()));
    QTRY_VERIFY((*fForm)->isVisible());
    QCOMPARE(pages().count(), 1);
    fEditorForm = pages().formAt(0);
    QsciScintilla *control = fEditorForm->SynEditor;
    (*fForm)->activateWindow();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    control->setCursorPosition(0, 0);
    QTest::keyClicks(control, "x = 1 ");
    QCOMPARE(control->text(0), QStringLiteral("x = 1 local n = ('x'):rep(1e5):find('.-y')\n"));
    QTRY_COMPARE_WITH_TIMEOUT(
        messageTexts(), QStringList{"endless.lua line:1 Error:Check stopped after 1 s"}, 20000);
}

QTEST_MAIN(TstSyntaxCheck)
#include "tst_syntaxcheck.moc"

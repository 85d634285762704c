/*
 * Drives search and replace end to end in a main window started by TEditorWorkspaceFixture. Each
 * test opens a file, focuses its editor, presses shortcuts and types into the search or replace
 * dialog. It then checks the editor's selection and text, the messages collected by
 * TScriptedAnswerer, and the history and settings files. init starts the window before each test
 * and cleanup stops it after. Replace confirmations appear while the key press that started the
 * replace is still being handled, so TConfirmationAnswerer answers them from a timer.
 */
#include "editor/confirmreplacedialog.h"
#include "editor/editor.h"
#include "editor/searchreplace.h"
#include "editor/textreplacedialog.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "support/editorworkspacefixture.h"
#include "support/scriptedanswerer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// Search and replace in a started main window, through the keys a user presses in a focused
// editor: Ctrl+F, Ctrl+L, F3, Shift+F3 and Ctrl+H.
class TestSearchReplace : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }
    void initialSearchText_data();
    void initialSearchText();
    void findAndRepeat_data();
    void findAndRepeat();
    void findNextBeforeAnySearchOpensTheDialog_data();
    void findNextBeforeAnySearchOpensTheDialog();
    void notFound_data();
    void notFound();
    void replaceWithConfirmation_data();
    void replaceWithConfirmation();
    void findNextAfterAReplaceInASelection();
    void historiesAreSeparate();
    void optionsKeptInTheSettingsFile();

private:
    QsciScintilla *openFocused(const QByteArray &content);
    void press(QKeyCombination keys);
    // Gives the search and replace object owned by the started form. dialog() is the search or
    // replace dialog open right now, and it becomes null once that dialog has closed.
    TSearchReplace &search() { return *(*fForm)->searchReplace(); }
    TTextSearchDialog *dialog() { return search().srchDLG(); }
    // Types the texts into the open dialog and presses its OK.
    void searchFor(const QString &text, const QString &replacement = QString());
    // Set by openFocused. press() and the checks of selection and text all use it, so each test
    // must call openFocused first.
    QsciScintilla *fControl = nullptr;
};

namespace
{

// The selection as "line:index-line:index", 0-based.
QString selectionOf(QsciScintilla *control)
{
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    control->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // QsciScintilla gives -1 when nothing is selected. In that case the caret is reported as a
    // single "line:index".
    if (lineFrom < 0) {
        control->getCursorPosition(&lineFrom, &indexFrom);
        return QStringLiteral("%1:%2").arg(lineFrom).arg(indexFrom);
    }
    return QStringLiteral("%1:%2-%3:%4").arg(lineFrom).arg(indexFrom).arg(lineTo).arg(indexTo);
}

// Answers each replace confirmation with the next key, as a user at the keyboard would, and
// remembers the questions and where they appeared.
class TConfirmationAnswerer : public QObject
{
public:
    // The 20 ms timer starts in the constructor, so the answerer must exist before the key that
    // opens the first confirmation. It keeps polling until it is destroyed.
    explicit TConfirmationAnswerer(const QList<QList<Qt::Key>> &answers) : fAnswers(answers)
    {
        connect(&fTimer, &QTimer::timeout, this, &TConfirmationAnswerer::look);
        fTimer.start(20);
    }
    QStringList questions;
    QList<QRect> places;

private:
    void look()
    {
        // Ticks when no confirmation is shown are ignored. The question text and frame geometry
        // are recorded before answering, so the test can check both the wording and the position.
        auto *confirmation =
            qobject_cast<TConfirmReplaceDialog *>(QApplication::activeModalWidget());
        if (!confirmation || !confirmation->isVisible())
            return;
        questions.append(confirmation->lblConfirmation->text());
        places.append(confirmation->frameGeometry());
        // A user who runs out of answers gives up.
        const QList<Qt::Key> keys =
            fAnswers.isEmpty() ? QList<Qt::Key>{Qt::Key_Escape} : fAnswers.takeFirst();
        // Each key goes to the focused button, so Tab moves the focus between buttons and Space
        // presses the focused one, as a user would.
        for (const Qt::Key key : keys) {
            QWidget *focus = confirmation->focusWidget();
            QTest::keyClick(focus ? focus : confirmation, key);
        }
        // If the keys left the question open, the focused button's name is recorded and the dialog
        // is rejected so the test cannot hang. replaceWithConfirmation expects that list to stay
        // empty.
        if (confirmation->isVisible()) {
            unanswered.append(confirmation->focusWidget()->objectName());
            confirmation->reject();
        }
    }

public:
    QStringList unanswered; // the focused button when the keys did not close the question
    // Answers still to give, one list of keys taken from the front for each question.
    QList<QList<Qt::Key>> fAnswers;
    QTimer fTimer;
};

} // namespace

// Opens a file made by the fixture, activates the window and waits for the editor to take focus.
// It returns null if either wait times out, so callers wrap it in QVERIFY.
QsciScintilla *TestSearchReplace::openFocused(const QByteArray &content)
{
    (*fForm)->DoOpenFile(makeFile(QStringLiteral("text.lua"), content));
    (*fForm)->activateWindow();
    if (!QTest::qWaitForWindowActive(fForm->get()))
        return nullptr;
    fControl = editorAt(0)->EditorControl();
    fControl->setFocus();
    if (!QTest::qWaitFor([&] { return fControl->hasFocus(); }, 2000))
        return nullptr;
    // Refreshes the command states for the focused editor before any shortcut is pressed.
    commands().UpdateCommands();
    return fControl;
}

void TestSearchReplace::press(QKeyCombination keys)
{
    // The editor has the focus again once a dialog is gone, as after the user's click into it.
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    fControl->setFocus();
    commands().UpdateCommands();
    // Sends the key with its modifiers to the editor, so the shortcut reaches the window's
    // commands through the focused editor.
    QTest::keyClick(fControl, keys.key(), keys.keyboardModifiers());
}

void TestSearchReplace::searchFor(const QString &text, const QString &replacement)
{
    QVERIFY(dialog());
    QVERIFY(QTest::qWaitForWindowExposed(dialog()));
    QLineEdit *line = dialog()->cbSearchText->lineEdit();
    // Waits for the search combo box to hold the focus. Keys typed before then would go to another
    // widget.
    QTRY_COMPARE(QApplication::focusWidget(), dialog()->cbSearchText);
    // Selects the text the dialog opened with, so typing replaces it instead of adding to it.
    line->selectAll();
    QTest::keyClicks(line, text);
    // As the user goes: Tab to the replacement, type it, Enter.
    if (auto *replaceDialog = qobject_cast<TTextReplaceDialog *>(dialog())) {
        QTest::keyClick(line, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), replaceDialog->cbReplaceText);
        replaceDialog->cbReplaceText->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), replacement);
    }
    // Presses Return in whichever field has the focus, which the tests rely on to press the
    // dialog's OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The search text the dialog opens with: a one-line selection, else the word at the caret,
// else the last search text. Only the replace dialog has "Selected text only" ticked, when the
// selection spans lines.
void TestSearchReplace::initialSearchText_data()
{
    QTest::addColumn<QString>("selection"); // "line:index" for the caret, else a range
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("selectedOnly");
    // A caret inside "print" at 0:2, and one right after it at 0:5, both give "print".
    QTest::newRow("the word at the caret") << "0:2" << false << "print" << false;
    QTest::newRow("the word the caret ends") << "0:5" << false << "print" << false;
    QTest::newRow("a one-line selection") << "1:0-1:7" << false << "foo bar" << false;
    // A selection over two lines is not used as the text, so the word at the selection's end, 1:2
    // inside "foo", is used instead.
    QTest::newRow("a selection over two lines: the word at the caret")
        << "0:8-1:2" << false << "foo" << false;
    QTest::newRow("replace: a one-line selection") << "1:0-1:7" << true << "foo bar" << false;
    QTest::newRow("replace: two lines tick Selected text only")
        << "0:8-1:2" << true << "foo" << true;
}

void TestSearchReplace::initialSearchText()
{
    QFETCH(QString, selection);
    QFETCH(bool, replace);
    QFETCH(QString, expected);
    QFETCH(bool, selectedOnly);
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("print(\"x\")\nfoo bar\n"));
    // A caret form like "0:2" has no '-', so its first and last ends are the same and setSelection
    // gets an empty range.
    const QStringList ends = selection.split(QLatin1Char('-'));
    const QStringList from = ends.first().split(QLatin1Char(':'));
    const QStringList to = ends.last().split(QLatin1Char(':'));
    fControl->setSelection(from[0].toInt(), from[1].toInt(), to[0].toInt(), to[1].toInt());

    press(replace ? QKeyCombination(Qt::CTRL | Qt::Key_H) : QKeyCombination(Qt::CTRL | Qt::Key_F));
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(),
             replace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));
    QCOMPARE(bool(qobject_cast<TTextReplaceDialog *>(dialog())), replace);
    QCOMPARE(dialog()->searchText(), expected);
    QCOMPARE(dialog()->cbSearchSelectedOnly->isChecked(), selectedOnly);
    // In every row the "selected text only" box is disabled, whatever its tick.
    QVERIFY(!dialog()->cbSearchSelectedOnly->isEnabled());
    QVERIFY(dialog()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The dialogs stay on top and are not modal, so the editor keeps working under them and tests
    // close them explicitly.
    QVERIFY(!dialog()->isModal());
}

// The text has "x" at 0:0, 0:3, 1:0 and 1:3; the caret starts at 1:1. Each step's key and the
// match it selects.
void TestSearchReplace::findAndRepeat_data()
{
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("fromCaret");
    QTest::addColumn<QStringList>("steps");
    // Forward from the start, "OK" finds 0:0 and F3 finds 0:3. Ctrl+L also searches on, to 1:0.
    // Shift+F3 searches backward, back to 0:3, and F3 goes forward again to 1:0.
    QTest::newRow("whole text from its start, then on from the match")
        << false << false
        << QStringList{"OK 0:0-0:1", "F3 0:3-0:4", "Ctrl+L 1:0-1:1", "Shift+F3 0:3-0:4",
                       "F3 1:0-1:1"};
    // With Backward chosen, the first match is the last one in the text, and every following key
    // steps backward from there.
    QTest::newRow("backward: whole text from its end; F3 keeps the direction")
        << true << false
        << QStringList{"OK 1:3-1:4", "F3 1:0-1:1", "Shift+F3 0:3-0:4", "Ctrl+L 0:0-0:1"};
    // From the caret at 1:1, the first forward match is 1:3. Shift+F3 goes back to 1:0, and F3
    // forward returns to 1:3.
    QTest::newRow("from the caret")
        << false << true << QStringList{"OK 1:3-1:4", "Shift+F3 1:0-1:1", "F3 1:3-1:4"};
}

void TestSearchReplace::findAndRepeat()
{
    QFETCH(bool, backward);
    QFETCH(bool, fromCaret);
    QFETCH(QStringList, steps);
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("x1 x2\nx3 x4\n"));
    fControl->setCursorPosition(1, 1);
    for (const QString &step : steps) {
        // The first word of a step is the key, and the rest is the selection expected after
        // pressing it.
        const QString key = step.section(QLatin1Char(' '), 0, 0);
        const QString expected = step.section(QLatin1Char(' '), 1);
        if (key == QLatin1String("OK")) {
            press(QKeyCombination(Qt::CTRL | Qt::Key_F));
            QVERIFY(dialog());
            (backward ? dialog()->rbBackward : dialog()->rbForward)->setChecked(true);
            dialog()->cbSearchFromCursor->setChecked(fromCaret);
            searchFor(QStringLiteral("x"));
            // The dialog is closed, and the test waits until it is gone, so that press() can give
            // the focus back to the editor. Each "OK" step opens the dialog again.
            dialog()->close();
            QVERIFY(QTest::qWaitFor([&] { return !dialog(); }, 2000));
        } else {
            // QKeySequence parses names such as "Shift+F3", and its first key combination is what
            // gets pressed.
            press(QKeyCombination::fromCombined(QKeySequence(key)[0].toCombined()));
        }
        QCOMPARE(selectionOf(fControl), expected);
    }
    QVERIFY(answerer.shown.isEmpty());
}

void TestSearchReplace::findNextBeforeAnySearchOpensTheDialog_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("F3") << "F3";
    QTest::newRow("Ctrl+L") << "Ctrl+L";
    QTest::newRow("Shift+F3") << "Shift+F3";
}

// Before any search has run, each repeat key opens the search dialog instead of searching. The
// dialog is filled with "x1", the word at the caret at 0:0, and the caret does not move.
void TestSearchReplace::findNextBeforeAnySearchOpensTheDialog()
{
    QFETCH(QString, key);
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("x1 x2\n"));
    press(QKeyCombination::fromCombined(QKeySequence(key)[0].toCombined()));
    QVERIFY(dialog());
    QVERIFY(!qobject_cast<TTextReplaceDialog *>(dialog()));
    QCOMPARE(dialog()->searchText(), QStringLiteral("x1"));
    QCOMPARE(selectionOf(fControl), QStringLiteral("0:0"));
}

// Nothing found: the message, and the selection collapses to its end (forward) or its start
// (backward), with the caret there.
void TestSearchReplace::notFound_data()
{
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("key"); // after the dialog's search
    QTest::addColumn<QString>("caret");
    QTest::newRow("forward") << false << ""
                             << "0:4";
    QTest::newRow("backward") << true << ""
                              << "0:1";
    QTest::newRow("F3 forward") << false << "F3"
                                << "0:4";
    QTest::newRow("Shift+F3 backward") << false << "Shift+F3"
                                       << "0:1";
}

void TestSearchReplace::notFound()
{
    QFETCH(bool, backward);
    QFETCH(QString, key);
    QFETCH(QString, caret);
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("abcdef\nxyz\n"));
    fControl->setSelection(0, 1, 0, 4);
    press(QKeyCombination(Qt::CTRL | Qt::Key_F));
    QVERIFY(dialog());
    (backward ? dialog()->rbBackward : dialog()->rbForward)->setChecked(true);
    searchFor(QStringLiteral("zz"));
    QStringList messages{QStringLiteral("Search string \"zz\" not found")};
    // For the key rows, the dialog is closed and the same selection 0:1-0:4 is set again. The
    // key's own failed search then gives a second, identical message and collapses the selection
    // the same way.
    if (!key.isEmpty()) {
        dialog()->close();
        fControl->setSelection(0, 1, 0, 4);
        press(QKeyCombination::fromCombined(QKeySequence(key)[0].toCombined()));
        messages.append(messages.first());
    }
    QCOMPARE(answerer.texts(), messages);
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Information);
    QCOMPARE(selectionOf(fControl), caret);
    // A failed search never changes the text.
    QCOMPARE(fControl->text(), QStringLiteral("abcdef\nxyz\n"));
}

// The confirmation answered from the keyboard: Enter for "&Yes" (the default button), Tab to
// "&No" or three Tabs to "Yes to &all" and Space, Esc for "Cancel".
void TestSearchReplace::replaceWithConfirmation_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("selection"); // lines:indexes, empty for none
    QTest::addColumn<QList<QList<Qt::Key>>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("notFound");
    using Answers = QList<QList<Qt::Key>>;
    const QList<Qt::Key> yes{Qt::Key_Return};
    const QList<Qt::Key> no{Qt::Key_Tab, Qt::Key_Space};
    const QList<Qt::Key> all{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space};
    const QList<Qt::Key> cancel{Qt::Key_Escape};
    // "a" is searched in "a1 a2\na3 a4\n".
    QTest::newRow("a by a asks nothing and finds nothing")
        << "a"
        << "" << Answers{} << 0 << "a1 a2\na3 a4\n"
        << true;
    // Two answers of No keep the first two occurrences. "Yes to all" at the third question
    // replaces it and the fourth without asking again, so three questions are asked.
    QTest::newRow("Yes to all after two No") << "b"
                                             << "" << Answers{no, no, all} << 3 << "a1 a2\nb3 b4\n"
                                             << false;
    // Yes replaces the first occurrence with "bb", No skips the second, and Cancel at the third
    // stops the replace, so the fourth is never asked about.
    QTest::newRow("Cancel keeps the replacements before it")
        << "bb"
        << "" << Answers{yes, no, cancel} << 3 << "bb1 a2\na3 a4\n"
        << false;
    // Cancelling at the first question replaces nothing, and the not-found message follows.
    QTest::newRow("Cancel at the first: nothing replaced")
        << "b"
        << "" << Answers{cancel} << 1 << "a1 a2\na3 a4\n"
        << true;
    // Searching goes on after each inserted "aa", so the "a" inside it is not matched again. Four
    // occurrences give exactly four questions.
    QTest::newRow("a replacement holding the text is not searched again")
        << "aa"
        << "" << Answers{yes, yes, yes, yes} << 4 << "aa1 aa2\naa3 aa4\n"
        << false;
    // The selection 0:3-1:2 holds only "a2" and "a3". "Yes to all" at the first question replaces
    // both, and "a1" and "a4" are left as they were.
    QTest::newRow("inside a selection over two lines only")
        << "xyz"
        << "0:3-1:2" << Answers{all} << 1 << "a1 xyz2\nxyz3 a4\n"
        << false;
}

// After a replace inside a selection, F3 searches on from the caret; the replacement it
// leaves selected is no selection to search within (it found the same match again forever).
void TestSearchReplace::findNextAfterAReplaceInASelection()
{
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("pin1 pin2\npin3 pin4\n"));
    // The selection runs from 0:5 to 1:4 and covers "pin2" and "pin3". Both are replaced after two
    // answers of Yes.
    fControl->setSelection(0, 5, 1, 4);
    press(QKeyCombination(Qt::CTRL | Qt::Key_H));
    QVERIFY(dialog());
    TConfirmationAnswerer confirmations({{Qt::Key_Return}, {Qt::Key_Return}});
    searchFor(QStringLiteral("pin"), QStringLiteral("pin_"));
    QCOMPARE(fControl->text(), QStringLiteral("pin1 pin_2\npin_3 pin4\n"));
    // The selection stays where it was, around the replaced text.
    QCOMPARE(selectionOf(fControl), QStringLiteral("0:5-1:5"));
    // F3 goes on from the caret at 1:5, after the inserted "pin_3", and finds "pin" of "pin4" at
    // 1:6-1:9. The next F3 finds nothing more.
    press(QKeyCombination(Qt::Key_F3));
    QCOMPARE(selectionOf(fControl), QStringLiteral("1:6-1:9"));
    press(QKeyCombination(Qt::Key_F3));
    QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Search string \"pin\" not found")});
}

void TestSearchReplace::replaceWithConfirmation()
{
    QFETCH(QString, replacement);
    QFETCH(QString, selection);
    QFETCH(QList<QList<Qt::Key>>, answers);
    QFETCH(int, questions);
    QFETCH(QString, after);
    QFETCH(bool, notFound);
    const QString search = QStringLiteral("a");
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("a1 a2\na3 a4\n"));
    if (!selection.isEmpty()) {
        // Splitting on ':' and '-' gives the four numbers line, index, line, index.
        const QStringList at = selection.split(QRegularExpression(QStringLiteral("[:-]")));
        fControl->setSelection(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    }
    press(QKeyCombination(Qt::CTRL | Qt::Key_H));
    QVERIFY(dialog());
    // A selection over two lines ticks "selected text only" when the replace dialog opens.
    QCOMPARE(dialog()->cbSearchSelectedOnly->isChecked(), !selection.isEmpty());
    // The answerer is created before searchFor, because the confirmations open during that call.
    TConfirmationAnswerer confirmations(answers);
    searchFor(search, replacement);

    QCOMPARE(fControl->text(), after);
    QCOMPARE(confirmations.unanswered, QStringList());
    QCOMPARE(confirmations.questions.size(), questions);
    for (const QString &question : std::as_const(confirmations.questions))
        QCOMPARE(question, QStringLiteral("Replace this occurence of \"%1\" with \"%2\"?")
                               .arg(search, replacement));
    // The lines are in the upper part of the document: each question shows below its line.
    const QRect document(fControl->mapToGlobal(QPoint(0, 0)), fControl->size());
    for (const QRect &place : std::as_const(confirmations.places))
        QVERIFY2(place.top() > document.top(), qPrintable(QString::number(place.top())));
    QCOMPARE(answerer.texts(),
             notFound ? QStringList{QStringLiteral("Search string \"%1\" not found").arg(search)}
                      : QStringList{});
    // The replace dialog is gone, and so is the confirmation.
    QVERIFY(QTest::qWaitFor([&] { return !dialog(); }, 2000));
    QVERIFY(!(*fForm)->findChild<TConfirmReplaceDialog *>());
}

// Each dialog keeps its own history; texts differing only in case count once.
void TestSearchReplace::historiesAreSeparate()
{
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("alpha beta Alpha\n"));
    press(QKeyCombination(Qt::CTRL | Qt::Key_F));
    searchFor(QStringLiteral("alpha"));
    // "ALPHA" equals "alpha" ignoring case, so it is not added, and the search history holds only
    // "alpha".
    searchFor(QStringLiteral("ALPHA"));
    dialog()->close();
    press(QKeyCombination(Qt::CTRL | Qt::Key_H));
    // Escape cancels the replace at its first question, yet both texts are still written to the
    // replace histories.
    TConfirmationAnswerer confirmations(QList<QList<Qt::Key>>{{Qt::Key_Escape}});
    searchFor(QStringLiteral("beta"), QStringLiteral("gamma"));

    // Each dialog writes its own history files into the user folder, one entry per line ending in
    // CR LF.
    const QString folder = fFolders->userFolder();
    QCOMPARE(readFileBytes(folder + QStringLiteral("search.history")), QByteArray("alpha\r\n"));
    QCOMPARE(readFileBytes(folder + QStringLiteral("replace_search.history")),
             QByteArray("beta\r\n"));
    QCOMPARE(readFileBytes(folder + QStringLiteral("replace.history")), QByteArray("gamma\r\n"));

    press(QKeyCombination(Qt::CTRL | Qt::Key_F));
    QStringList listed;
    for (int i = 0; i < dialog()->cbSearchText->count(); ++i)
        listed.append(dialog()->cbSearchText->itemText(i));
    QCOMPARE(listed, QStringList{QStringLiteral("alpha")});
    dialog()->close();
    press(QKeyCombination(Qt::CTRL | Qt::Key_H));
    auto *replaceDialog = qobject_cast<TTextReplaceDialog *>(dialog());
    QVERIFY(replaceDialog);
    QCOMPARE(replaceDialog->cbSearchText->count(), 1);
    QCOMPARE(replaceDialog->cbSearchText->itemText(0), QStringLiteral("beta"));
    QCOMPARE(replaceDialog->cbReplaceText->itemText(0), QStringLiteral("gamma"));
}

// Direction, case, from caret and selected-text-only survive a restart; whole words do not.
void TestSearchReplace::optionsKeptInTheSettingsFile()
{
    TScriptedAnswerer answerer;
    QVERIFY(openFocused("x1 X2\n"));
    press(QKeyCombination(Qt::CTRL | Qt::Key_F));
    dialog()->rbBackward->setChecked(true);
    dialog()->cbSearchCaseSensitive->setChecked(true);
    dialog()->cbSearchFromCursor->setChecked(true);
    dialog()->cbSearchWholeWords->setChecked(true);
    searchFor(QStringLiteral("X2"));
    // Closing the form writes its settings. The file's bytes are kept so the restarted form begins
    // from exactly those settings.
    QVERIFY((*fForm)->close());
    const QByteArray settings = readFileBytes(appPaths().mainIniFile);
    const TIniFile saved(appPaths().mainIniFile);
    const auto kept = [&](const char *key) {
        // The default "?" tells a missing key apart from a stored "0".
        return saved.ReadString(QStringLiteral("Search"), QLatin1String(key), QStringLiteral("?"));
    };
    QCOMPARE(kept("gbSearchBackwards"), QStringLiteral("1"));
    QCOMPARE(kept("gbSearchCaseSensitive"), QStringLiteral("1"));
    QCOMPARE(kept("gbSearchFromCaret"), QStringLiteral("1"));
    // "Selected text only" was not ticked for this one-line search, so it is stored as "0".
    QCOMPARE(kept("gbSearchSelectionOnly"), QStringLiteral("0"));

    // The first window is destroyed before a new one is started with the saved settings bytes.
    fForm.reset();
    fForm = std::make_unique<TStartedMainForm>(*fFolders, settings);
    QVERIFY(fForm->waitStarted());
    QVERIFY(openFocused("x1 X2\n"));
    press(QKeyCombination(Qt::CTRL | Qt::Key_F));
    QVERIFY(dialog()->rbBackward->isChecked());
    QVERIFY(dialog()->cbSearchCaseSensitive->isChecked());
    QVERIFY(dialog()->cbSearchFromCursor->isChecked());
    // Whole words was ticked before the restart but comes back unticked.
    QVERIFY(!dialog()->cbSearchWholeWords->isChecked());
}

QTEST_MAIN(TestSearchReplace)
#include "tst_searchreplace.moc"

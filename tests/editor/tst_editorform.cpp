/*
 * Drives the editor form inside a running main window provided by TEditorWorkspaceFixture. Each
 * test opens one document with DoOpenFile and then inspects the QScintilla control, the status
 * texts of TEditorCommands or the host form's signals. init starts a main window before every test
 * and cleanup stops it, so tests share no documents. A TScriptedAnswerer built at the start of
 * each test replies to the editor's dialogs from its queued answers and file names, and records
 * every message it is shown.
 */
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/tabbar.h"
#include "editor/tabpages.h"
#include "support/editorworkspacefixture.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <Qsci/qscilexer.h>
#include <QtTest>

// start, stop, makeFile, editorAt, commands, readFileBytes and fForm come from the fixture; the
// QObject base is what QtTest needs for the private slots.
class TestEditorForm : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void highlighterFollowsTheFileName_data();
    void highlighterFollowsTheFileName();
    void largeAndBinaryFilesKeepTheirBytes_data();
    void largeAndBinaryFilesKeepTheirBytes();
    void encodingInTheStatusBar_data();
    void encodingInTheStatusBar();
    void removedKeyBindings();
    void rightButtonMovesTheCaret();
    void f1AsksHelpForTheWordLeftOfTheCaret_data();
    void f1AsksHelpForTheWordLeftOfTheCaret();
};

void TestEditorForm::init()
{
    // Each test gets its own main window, so open tabs and settings changed by one test do not
    // carry over into the next.
    QVERIFY(start());
}

void TestEditorForm::cleanup()
{
    stop();
}

void TestEditorForm::highlighterFollowsTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("language"); // empty: plain text
    QTest::newRow("lua") << "init.lua"
                         << "Lua";
    // An upper-case name must still pick the highlighter, so the extension is matched regardless
    // of case.
    QTest::newRow("python upper case") << "MAIN.PY"
                                       << "Python";
    QTest::newRow("html") << "page.html"
                          << "HTML";
    // Both .txt and a name without any extension leave the control without a lexer.
    QTest::newRow("text") << "notes.txt"
                          << "";
    QTest::newRow("no extension") << "README"
                                  << "";
}

void TestEditorForm::highlighterFollowsTheFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, language);
    // Created before the open, so any dialog raised during DoOpenFile or the later Save As gets a
    // scripted reply.
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile(name, "x = 1\n"));
    QsciLexer *lexer = editorAt(0)->EditorControl()->lexer();
    // A null lexer stands for plain text, which the data column expresses as an empty string.
    QCOMPARE(lexer ? QString::fromLatin1(lexer->language()) : QString(), language);
    // Save As under another name takes that name's highlighter.
    const QString target = fFolders->root() + QStringLiteral("/files/renamed.py");
    // The next file dialog is answered with this path.
    answerer.fileAnswers = {{target}};
    // Saving under a .py name must swap the lexer, whether the first one was plain text or another
    // language.
    QVERIFY(editorAt(0)->SaveAs());
    QVERIFY(editorAt(0)->EditorControl()->lexer());
    QCOMPARE(QString::fromLatin1(editorAt(0)->EditorControl()->lexer()->language()),
             QStringLiteral("Python"));
}

void TestEditorForm::largeAndBinaryFilesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray large;
    // A CRLF-terminated line with non-ASCII bytes, repeated so that the file is both large and not
    // plain ASCII.
    const QByteArray line = "print(\"a line of a rather large script, \xc3\xa4\xc3\xb6\")\r\n";
    // Grows by whole lines, so the size ends just past 10 MiB rather than exactly on it.
    while (large.size() < 10 * 1024 * 1024)
        large += line;
    QTest::newRow("10 MB") << large;
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37 + 11) % 256);
    QTest::newRow("binary") << binary;
}

void TestEditorForm::largeAndBinaryFilesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    TScriptedAnswerer answerer;
    const QString path = makeFile("big.lua", bytes);
    (*fForm)->DoOpenFile(path);
    // Neither the size nor the binary content may raise any message.
    QVERIFY(answerer.shown.isEmpty());
    QVERIFY(!editorAt(0)->EditorControl()->text().isEmpty());
    // writeFile writes the loaded text back without an edit, and the file must come out byte for
    // byte the same.
    QVERIFY(editorAt(0)->writeFile());
    const QByteArray written = readFileBytes(path);
    // Counts the matching leading bytes, so that a failure shows where the contents part instead
    // of only that they differ.
    int firstDifference = 0;
    while (firstDifference < qMin(written.size(), bytes.size()) &&
           written.at(firstDifference) == bytes.at(firstDifference))
        ++firstDifference;
    // Equals bytes.size() only when the written file starts with every original byte.
    QCOMPARE(firstDifference, int(bytes.size()));
    // Needed besides the prefix check, since the written file could be longer than the original.
    QCOMPARE(written.size(), bytes.size());
}

void TestEditorForm::encodingInTheStatusBar_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // A plain ASCII file is UTF-8 where the system's code page is UTF-8, else ANSI.
    QTest::newRow("7-bit") << QByteArray("print(1)\r\n")
                           << (TEditor::ansiCodePage == 65001 ? "UTF8" : "ANSI");
    // Non-ASCII bytes that form valid UTF-8 are named UTF8 even without a byte order mark.
    QTest::newRow("UTF-8 without mark") << QByteArray("s = \"\xc3\xa4\"\r\n") << "UTF8";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbfx = 1\r\n") << "UTF8";
    QTest::newRow("UTF-16 LE") << QByteArray::fromHex("fffe78003d000d000a00") << "UTF16LE";
    QTest::newRow("UTF-16 BE") << QByteArray::fromHex("feff0078003d000d000a") << "UTF16BE";
    // Bytes that do not read as UTF-8 fall back to ANSI.
    QTest::newRow("lone E9") << QByteArray("caf\xe9 au lait\r\n") << "ANSI";
}

void TestEditorForm::encodingInTheStatusBar()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    TScriptedAnswerer answerer;
    const QString path = makeFile("enc.lua", bytes);
    (*fForm)->DoOpenFile(path);
    // The status texts are read only after UpdateCommands has refreshed them; panel 4 holds the
    // encoding name.
    commands().UpdateCommands();
    QCOMPARE(commands().statusText(4), name);
    // Saved unchanged, the file keeps its bytes, mark included.
    QVERIFY(editorAt(0)->writeFile());
    QCOMPARE(readFileBytes(path), bytes);
}

void TestEditorForm::removedKeyBindings()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    QsciScintilla *control = editorAt(0)->EditorControl();
    // Key clicks need the window on screen, so the test waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    control->setText(QStringLiteral("ab"));
    control->setCursorPosition(0, 2);
    // Shift+Backspace and Shift+Return must do nothing: with the caret after "ab", the text stays
    // "ab".
    QTest::keyClick(control, Qt::Key_Backspace, Qt::ShiftModifier);
    QTest::keyClick(control, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(control->text(), QStringLiteral("ab"));
    // Plain Backspace still deletes, which proves that the caret is at the end and that keys reach
    // the control.
    QTest::keyClick(control, Qt::Key_Backspace);
    QCOMPARE(control->text(), QStringLiteral("a"));
    // Tab indents with spaces, the tab width being 5.
    control->setCursorPosition(0, 0);
    QTest::keyClick(control, Qt::Key_Tab);
    QCOMPARE(control->text(), QStringLiteral("     a"));
}

void TestEditorForm::rightButtonMovesTheCaret()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    QsciScintilla *control = editorAt(0)->EditorControl();
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    control->setText(QStringLiteral("first line\nsecond line\nthird line"));
    // The point math takes every line to be this tall, so the middle of 0-based line n is n *
    // lineHeight + lineHeight / 2.
    const int lineHeight = control->textHeight(0);
    // A point on the given 0-based line at index 2; x comes from Scintilla's own position-to-pixel
    // call, so the margins are already counted.
    auto lineStartPoint = [&](int line) {
        const int position = int(control->positionFromLineIndex(line, 2));
        return QPoint(int(control->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL,
                                                 static_cast<long>(position))),
                      line * lineHeight + lineHeight / 2);
    };
    QTest::mousePress(control->viewport(), Qt::RightButton, {}, lineStartPoint(1));
    QTest::mouseRelease(control->viewport(), Qt::RightButton, {}, lineStartPoint(1));
    const auto menu = editorAt(0)->HostForm()->pmnuEditor;
    menu->close();
    QCOMPARE(editorAt(0)->CaretPosition(), QPoint(3, 2));
    // Inside a selection it stays, so that the selection can be sent.
    control->setSelection(2, 0, 2, 10);
    // Only a press is sent inside the selection, and the menu it opens is closed right after.
    QTest::mousePress(control->viewport(), Qt::RightButton, {}, lineStartPoint(2));
    menu->close();
    // The selection from (2, 0) to (2, 10) covers all of "third line", and the click must not
    // collapse it.
    QVERIFY(control->hasSelectedText());
    QCOMPARE(control->selectedText(), QStringLiteral("third line"));
}

void TestEditorForm::f1AsksHelpForTheWordLeftOfTheCaret_data()
{
    QTest::addColumn<int>("column"); // 1-based caret column on "  gpio.write(1)"
    QTest::addColumn<QString>("word");
    // Column 7 follows two blanks and the four letters of "gpio", so the caret sits right after
    // that word.
    QTest::newRow("right after a word") << 7 << "gpio";
    // Column 9 falls inside "write", after its first letter, and the whole word is taken, not only
    // the part left of the caret.
    QTest::newRow("inside a word") << 9 << "write";
    // Column 2 has only a blank to its left, so the signal still fires once, with an empty word.
    QTest::newRow("after a blank") << 2 << "";
}

void TestEditorForm::f1AsksHelpForTheWordLeftOfTheCaret()
{
    QFETCH(int, column);
    QFETCH(QString, word);
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setText(QStringLiteral("  gpio.write(1)"));
    editorAt(0)->SetCaretPosition(column, 1);
    // Spies on the host form's signal, which F1 must emit exactly once.
    QSignalSpy help(editorAt(0)->HostForm(), &TEditorForm::helpWordRequested);
    QTest::keyClick(control, Qt::Key_F1);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.first().first().toString(), word);
    // F1 must not change the text.
    QCOMPARE(control->text(), QStringLiteral("  gpio.write(1)"));
}

// Real widgets are shown and clicked, so a full application is needed, unlike the display options
// test.
QTEST_MAIN(TestEditorForm)
#include "tst_editorform.moc"

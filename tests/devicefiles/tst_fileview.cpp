/*
 * Exercises a file-view dialog through its public calls and simulated keys: the question asked on
 * closing, saving with Ctrl+S, the caret and state texts of its status bar, what Save As proposes,
 * the framing of other occurrences of a selection, and the width of a hex-dump row. A
 * TScriptedAnswerer made in a test records every question and file dialog the view raises and
 * replies from its answers list. init gives each run a new temporary folder and cleanup deletes
 * it, so the check on the saved file's existence sees only what that run wrote.
 */
#include "devicefiles/fileview.h"
#include "editor/selectionhighlight.h"
#include "support/scriptedanswerer.h"
#include "support/testfolders.h"

#include <Qsci/qsciscintilla.h>

#include <QtTest>

namespace
{

// closing compares the answerer's recorded texts with this exact wording, so it must change
// together with the view's question.
const QString saveQuestion = QStringLiteral("The file has been changed. Do you want to save it?");

} // namespace

class TestFileView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fFolder.reset(); }
    void closing_data();
    void closing();
    void saveKeyWritesAndEndsWithOK();
    void statusBar_data();
    void statusBar();
    void saveAsProposesTheBoardNamesLastPart();
    void otherOccurrencesOfTheSelectionAreFramed();
    void hexDumpRowFitsTheWindow();

private:
    // The path the views save to and the test reads back; it lies in the current run's folder.
    QString fileName() const { return fFolder->path() + QStringLiteral("/lua.cmds"); }
    std::unique_ptr<QTemporaryDir> fFolder;
};

void TestFileView::init()
{
    fFolder = std::make_unique<QTemporaryDir>();
}

void TestFileView::closing_data()
{
    // An empty "written" value also means no file may exist, which the end of closing checks.
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("written");
    // With nothing typed, no question is asked and the dialog ends Rejected.
    QTest::newRow("unchanged closes without a question")
        << true << false << false << TModalResult::None << false << false << int(QDialog::Rejected)
        << QByteArray();
    // A read-only view that the program marked modified still closes silently.
    QTest::newRow("read-only text never asks")
        << false << true << true << TModalResult::None << false << false << int(QDialog::Rejected)
        << QByteArray();
    // The caret sits at the start of the text, so typing "x=1" and Return before "print(1)" gives
    // "x=1\nprint(1)", saved with no final line break.
    QTest::newRow("Yes saves and ends with OK")
        << true << true << false << TModalResult::Yes << true << false << int(QDialog::Accepted)
        << QByteArray("x=1\nprint(1)");
    QTest::newRow("Esc, Yes saves as well")
        << true << true << true << TModalResult::Yes << true << false << int(QDialog::Accepted)
        << QByteArray("x=1\nprint(1)");
    QTest::newRow("No closes without saving") << true << true << false << TModalResult::No << true
                                              << false << int(QDialog::Rejected) << QByteArray();
    // Cancel leaves the view visible, so the result column is not checked for this row.
    QTest::newRow("Cancel keeps the window") << true << true << true << TModalResult::Cancel << true
                                             << true << int(QDialog::Rejected) << QByteArray();
}

void TestFileView::closing()
{
    QFETCH(bool, editable);
    QFETCH(bool, typed);
    QFETCH(bool, byEscape);
    QFETCH(TModalResult, answer);
    QFETCH(bool, asked);
    QFETCH(bool, staysOpen);
    QFETCH(int, result);
    QFETCH(QByteArray, written);
    TScriptedAnswerer answerer;
    // One scripted answer per row; in the rows that expect no question it stays unused.
    answerer.answers = {answer};
    TFileView view;
    view.useCommandListMenu();
    view.SetFileName(fileName());
    QCOMPARE(view.windowTitle(), fileName());
    view.setText(QStringLiteral("print(1)"));
    view.setReadOnly(!editable);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (typed) {
        // Typing needs an editable editor; a read-only view is flagged modified directly instead,
        // to show that the flag alone does not make it ask.
        if (editable) {
            QTest::keyClicks(view.editor(), QStringLiteral("x=1"));
            QTest::keyClick(view.editor(), Qt::Key_Return);
        } else
            view.editor()->setModified(true); // what the program changed, not the user
    }
    // Esc in the editor and close() must lead to the same question and outcome.
    if (byEscape)
        QTest::keyClick(view.editor(), Qt::Key_Escape);
    else
        view.close();

    QCOMPARE(answerer.texts(), asked ? QStringList{saveQuestion} : QStringList{});
    if (asked) {
        QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Confirmation);
        QCOMPARE(answerer.shown.first().buttons, TMsgDlgButtons::YesNoCancel);
    }
    QCOMPARE(view.isVisible(), staysOpen);
    // result() is compared only once the view has closed.
    if (!staysOpen)
        QCOMPARE(view.result(), result);
    QCOMPARE(readFileBytes(fileName()), written);
    // Because each run has a new folder, the file exists only when something was saved.
    QCOMPARE(QFileInfo::exists(fileName()), !written.isEmpty());
}

void TestFileView::saveKeyWritesAndEndsWithOK()
{
    TScriptedAnswerer answerer;
    TFileView view;
    view.useCommandListMenu();
    // With code page 1252 the "ä" (U+00E4) is written as the single byte 0xE4, as the expected
    // bytes show.
    view.setCodePage(1252);
    view.SetFileName(fileName());
    view.setText(QStringLiteral("print(node.heap())\nprint(\"\u00E4\")"));
    view.setReadOnly(false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The typed "--" lands at the start of the text, before "print".
    QTest::keyClicks(view.editor(), QStringLiteral("--"));
    // Ctrl+S saves, clears the modified flag and closes with Accepted, all without any dialog.
    QTest::keyClick(view.editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!view.isVisible());
    QCOMPARE(view.result(), int(QDialog::Accepted));
    QVERIFY(!view.isModified());
    // The 8-bit code page holds every character, so the file is written in it.
    QCOMPARE(readFileBytes(fileName()), QByteArray("--print(node.heap())\nprint(\"\xE4\")"));
    QVERIFY(answerer.shown.isEmpty());
}

void TestFileView::statusBar_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("state");
    QTest::newRow("start of the text") << false << 0 << 0 << QString() << "      1:  1 "
                                       << "";
    QTest::newRow("column before line") << false << 1 << 3 << QString() << "      4:  2 "
                                        << "";
    QTest::newRow("a tab counts its width") << false << 2 << 1 << QString() << "      9:  3 "
                                            << "";
    QTest::newRow("typing modifies") << false << 1 << 0 << "x"
                                     << "      2:  2 "
                                     << "Modified";
    QTest::newRow("read only") << true << 1 << 2 << QString() << "      3:  2 "
                               << "Read only";
}

void TestFileView::statusBar()
{
    QFETCH(bool, readOnly);
    QFETCH(int, line);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, caret);
    QFETCH(QString, state);
    TFileView view;
    // Three lines, the last starting with a tab, so the rows can hit plain columns and a tab.
    view.setText(QStringLiteral("ab\ncdef\n\tx"));
    view.setReadOnly(readOnly);
    view.editor()->setTabWidth(8);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.editor()->setCursorPosition(line, index);
    if (!typed.isEmpty())
        QTest::keyClicks(view.editor(), typed);
    // QTRY_COMPARE retries until a timeout, since the status texts may follow the caret only after
    // pending events run.
    QTRY_COMPARE(view.caretText(), caret);
    QTRY_COMPARE(view.stateText(), state);
}

// A board name may hold "/" or "..": the dialog gets its last part only, starts in its own
// last folder, and asks before replacing a file.
void TestFileView::saveAsProposesTheBoardNamesLastPart()
{
    TScriptedAnswerer answerer;
    TFileView view;
    view.useViewerMenu([](const QString &) {});
    // A board name with folder steps before its last part "x.lua".
    view.SetFileName(QStringLiteral("../../etc/x.lua"));
    view.setText(QStringLiteral("print(1)"));
    // saveAs returns false here, yet the request it made is still recorded and checked below.
    QVERIFY(!view.saveAs()); // cancelled
    QCOMPARE(answerer.fileRequests.size(), 1);
    const TFileDialogRequest &request = answerer.fileRequests.first();
    QCOMPARE(request.kind, TFileDialogRequest::Kind::Save);
    QCOMPARE(request.fileName, QStringLiteral("x.lua"));
    // No part of "../../etc" reaches the request as a folder.
    QVERIFY(request.folder.isEmpty());
    QVERIFY(request.confirmOverwrite);
}

void TestFileView::otherOccurrencesOfTheSelectionAreFramed()
{
    TFileView view;
    view.setText(QStringLiteral("led = 4\ngpio.write(led, 1) -- LED on\nprint(led)\n"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const TSelectionHighlight &highlight = *view.selectionHighlight();
    view.editor()->setSelection(0, 0, 0, 3); // "led" on the first line
    QTRY_COMPARE(highlight.highlightedText(), QStringLiteral("led"));
    // The selected one is left alone; "LED" differs in case.
    QCOMPARE(highlight.framedPositions(), (QList<int>{19, 43}));
    view.editor()->setSelection(0, 0, 1, 2); // more than one line: nothing
    QTRY_VERIFY(highlight.highlightedText().isEmpty());
    QVERIFY(highlight.framedPositions().isEmpty());
}

// A row of a board's hex dump shows whole, its characters column included, without
// scrolling sideways.
void TestFileView::hexDumpRowFitsTheWindow()
{
    TFileView view;
    // The row is padded with dots to TFileView::HexRowCharacters, so its measured width is that of
    // a full row.
    const QString row =
        QStringLiteral("0000  48 65 6C 6C 6F 2C 20 62 6F 61 72 64 21 0A 00 FF   Hello, board!")
            .leftJustified(TFileView::HexRowCharacters, QLatin1Char('.'));
    view.setText(row + QStringLiteral("\n"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *editor = view.findChild<QsciScintilla *>();
    QVERIFY(editor);
    const QByteArray bytes = row.toUtf8();
    // SCI_TEXTWIDTH gives the row's width in pixels in the default style.
    const long textWidth = editor->SendScintilla(QsciScintilla::SCI_TEXTWIDTH,
                                                 QsciScintilla::STYLE_DEFAULT, bytes.constData());
    // The row must fit the viewport less margin 0; on failure the message shows all three numbers.
    QVERIFY2(textWidth <= editor->viewport()->width() - editor->marginWidth(0),
             qPrintable(QStringLiteral("%1 > %2 - %3")
                            .arg(textWidth)
                            .arg(editor->viewport()->width())
                            .arg(editor->marginWidth(0))));
}

QTEST_MAIN(TestFileView)
#include "tst_fileview.moc"

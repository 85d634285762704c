/*
 * Exercises the main window's document workspace: opening, closing and saving, and the caption,
 * tabs, status bar and editor popup menu that follow the active document. Every test starts a
 * fresh main window through the fixture and scripts its dialog replies with TScriptedAnswerer. The
 * answerer's answers and fileAnswers are used in order, and its shown list and texts record each
 * message. Checks compare three views that must agree: the editors from editorAt and count, the
 * tab pages from pages(), and TEditorCommands with its actions and status texts. saveQuestion
 * rebuilds the exact close prompt, so a test can assert which documents were asked about and in
 * what order.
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
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <Qsci/qscilexer.h>
#include <QtTest>

namespace
{

QString saveQuestion(const QString &title)
{
    // Must match the editor's prompt character for character, including the CRLF pairs; %1 is the
    // document title, not its path.
    return QStringLiteral("The text in the \"%1\" file has changed.\r\n\r\nDo you want to save "
                          "the modifications?")
        .arg(title);
}

} // namespace

// Uses the same fixture as the other editor tests, which supplies start, stop, makeFile, editorAt,
// pages and commands.
class TestEditorWorkspace : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closingUntitledUnmodifiedAsks();
    void yesWithCancelledSaveDialogKeepsDocument();
    void closingATab_data();
    void closingATab();
    void closeAllAsksFromTheRightmost();
    void captionFollowsTheActiveTab();
    void tabTurnsRedAfterAnEditAndBackAfterSaving();
    void openingAnOpenFileActivatesItsTab();
    void unreadableFileShowsTheErrorAndStaysEmpty();
    void failedWriteKeepsTheDocumentModified();
    void saveAsKeepsTheLineBreaks();
    void statusBar();
    void outsideChange();
    void closingTheWindowAsksEveryDocument();
    void contextMenu();
    void argumentsOpen();
};

void TestEditorWorkspace::init()
{
    QVERIFY(start());
}

void TestEditorWorkspace::cleanup()
{
    stop();
}

void TestEditorWorkspace::closingUntitledUnmodifiedAsks()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    QCOMPARE(count(), 1);
    const QString title = editorAt(0)->Title();
    // A new document gets an "Untitled" title and starts out unmodified.
    QVERIFY(title.startsWith(QLatin1String("Untitled")));
    QVERIFY(!editorAt(0)->IsModified());

    // Even an untitled document with no edits gets the save question, with Yes, No and Cancel.
    answerer.answers = {TModalResult::Cancel};
    commands().actFileClose->trigger();
    QCOMPARE(answerer.texts(), QStringList{saveQuestion(title)});
    QCOMPARE(answerer.shown.first().buttons, TMsgDlgButtons::YesNoCancel);
    // Cancel keeps the document, its title and its tab.
    QCOMPARE(count(), 1);
    QCOMPARE(editorAt(0)->Title(), title);
    QCOMPARE(pages().tabText(0), title);

    // No closes without saving, leaving no tab and the bare caption.
    answerer.answers = {TModalResult::No};
    commands().actFileClose->trigger();
    QCOMPARE(count(), 0);
    QCOMPARE(pages().count(), 0);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex"));
    // The number went back: the next untitled document gets it again.
    (*fForm)->DoOpenFile(QString());
    QCOMPARE(editorAt(0)->Title(), title);
}

void TestEditorWorkspace::yesWithCancelledSaveDialogKeepsDocument()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    answerer.answers = {TModalResult::Yes}; // the save dialog that follows is cancelled
    // Yes asks for a file name, and no fileAnswers are queued for that dialog, so the close stops
    // and the document stays open.
    editorAt(0)->CloseDocument();
    QCOMPARE(count(), 1);
    QCOMPARE(answerer.fileRequests.size(), 1);
    // The file dialog suggests the document's title as the name.
    QCOMPARE(answerer.fileRequests.first().fileName, editorAt(0)->Title());
    QVERIFY(editorAt(0)->IsOpen());
}

void TestEditorWorkspace::closingATab_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QString>("expectedActive");
    QTest::addColumn<QStringList>("expectedTabs");
    const QStringList all{"a.lua", "b.lua", "c.lua", "d.lua", "e.lua"};
    // Closing the active tab at index 3 activates its left neighbour, c.lua.
    QTest::newRow("active at index 3")
        << 3 << 3 << "c.lua" << QStringList{"a.lua", "b.lua", "c.lua", "e.lua"};
    // With no left neighbour, the tab that moves into index 0 becomes active.
    QTest::newRow("active first") << 0 << 0 << "b.lua"
                                  << QStringList{"b.lua", "c.lua", "d.lua", "e.lua"};
    // Closing the last tab while it is active hands over to the tab before it.
    QTest::newRow("active last") << 4 << 4 << "d.lua"
                                 << QStringList{"a.lua", "b.lua", "c.lua", "d.lua"};
    // Closing an inactive tab keeps the active document, even when indices shift as in the next
    // row, where d.lua moves from index 3 to 2.
    QTest::newRow("inactive right of active")
        << 1 << 3 << "b.lua" << QStringList{"a.lua", "b.lua", "c.lua", "e.lua"};
    QTest::newRow("inactive left of active")
        << 3 << 0 << "d.lua" << QStringList{"b.lua", "c.lua", "d.lua", "e.lua"};
}

void TestEditorWorkspace::closingATab()
{
    QFETCH(int, active);
    QFETCH(int, closed);
    QFETCH(QString, expectedActive);
    QFETCH(QStringList, expectedTabs);
    TScriptedAnswerer answerer;
    // Five saved files open in order, so tab i holds the i-th name.
    for (const QString &name : {"a.lua", "b.lua", "c.lua", "d.lua", "e.lua"})
        (*fForm)->DoOpenFile(makeFile(name, "print(1)\n"));
    QCOMPARE(count(), 5);
    // Activate must also move the page control's current index.
    editorAt(active)->Activate();
    QCOMPARE(pages().currentIndex(), active);

    editorAt(closed)->CloseDocument();
    QVERIFY(answerer.shown.isEmpty()); // saved and unmodified: no question
    QStringList tabs;
    for (int i = 0; i < pages().count(); ++i) {
        tabs.append(pages().tabText(i));
        QCOMPARE(editorAt(i)->Title(), pages().tabText(i)); // list and tabs stay in step
    }
    QCOMPARE(tabs, expectedTabs);
    QCOMPARE(pages().tabText(pages().currentIndex()), expectedActive);
    QCOMPARE(commands().CurrentEditor()->Title(), expectedActive);
    // The caption follows the newly active document.
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - ") + expectedActive);
}

void TestEditorWorkspace::closeAllAsksFromTheRightmost()
{
    TScriptedAnswerer answerer;
    for (const QString &name : {"a.lua", "b.lua", "c.lua"}) {
        (*fForm)->DoOpenFile(makeFile(name, "x = 1\n"));
        // Appends to the editor just opened, so all three documents end up modified.
        editorAt(count() - 1)->EditorControl()->append(QStringLiteral("y = 2\n"));
    }
    // The answers are used from the rightmost tab: c.lua gets No, b.lua Cancel and a.lua No;
    // Cancel does not stop the loop, since a.lua is still asked.
    answerer.answers = {TModalResult::No, TModalResult::Cancel, TModalResult::No};
    commands().actFileCloseAll->trigger();
    QCOMPARE(answerer.texts(),
             (QStringList{saveQuestion("c.lua"), saveQuestion("b.lua"), saveQuestion("a.lua")}));
    // Only b.lua, whose question was cancelled, survives, and it is still modified.
    QCOMPARE(count(), 1);
    QCOMPARE(pages().count(), 1);
    QCOMPARE(editorAt(0)->Title(), QStringLiteral("b.lua"));
    QVERIFY(editorAt(0)->IsModified());
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - b.lua"));
}

void TestEditorWorkspace::captionFollowsTheActiveTab()
{
    TScriptedAnswerer answerer;
    // Before any document opens, the caption differs from the bare one shown after CloseAll.
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex v0.78"));
    (*fForm)->DoOpenFile(makeFile("one.py", "print(1)\n"));
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - one.py"));
    (*fForm)->DoOpenFile(makeFile("two.py", "print(2)\n"));
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - two.py"));
    // Switching pages alone updates both the caption and CurrentEditor.
    pages().setCurrentIndex(0);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - one.py"));
    QCOMPARE(commands().CurrentEditor()->Title(), QStringLiteral("one.py"));
    // The tab's tooltip carries the full path.
    QCOMPARE(pages().tabToolTip(0), fFolders->root() + QStringLiteral("/files/one.py"));
    // Every document here is unmodified, so CloseAll asks nothing.
    commands().CloseAll();
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex"));
    QVERIFY(commands().CurrentEditor() == nullptr);
    // The commands still point at a closed document, which disables them all.
    commands().UpdateCommands();
    QVERIFY(!commands().actFileClose->isEnabled());
    QVERIFY(!commands().actFileSave->isEnabled());
    QVERIFY(!commands().actFileSaveAs->isEnabled());
    QVERIFY(!commands().actSearchFind->isEnabled());
    QVERIFY(!commands().actFileCloseAll->isEnabled());
    QVERIFY(answerer.shown.isEmpty());
}

void TestEditorWorkspace::tabTurnsRedAfterAnEditAndBackAfterSaving()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("red.lua", "a = 1\r\n");
    (*fForm)->DoOpenFile(path);
    TTabBar *bar = pages().bar();
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    // Forces a paint, so paintedModified and paintedActive describe the state before the edit.
    bar->repaint();
    QVERIFY(!bar->paintedModified(0));
    QCOMPARE(bar->paintedActive(), 0);

    // Inserting a line marks the document modified; the tab repaints later, hence the wait of up
    // to 1.5 s.
    editorAt(0)->EditorControl()->insertAt(QStringLiteral("b = 2\r\n"), 1, 0);
    QVERIFY(QTest::qWaitFor([&] { return bar->paintedModified(0); }, 1500));
    QCOMPARE(bar->paintedActive(), 0); // bold and red
    commands().UpdateCommands();
    QVERIFY(commands().actFileSave->isEnabled());

    // Saving through the action writes the text and clears the red mark again.
    commands().actFileSave->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !bar->paintedModified(0); }, 1500));
    // The inserted CRLF line ends up after the first one.
    QCOMPARE(readFileBytes(path), QByteArray("a = 1\r\nb = 2\r\n"));
    QVERIFY(!editorAt(0)->IsModified());
    QVERIFY(answerer.shown.isEmpty());
}

void TestEditorWorkspace::openingAnOpenFileActivatesItsTab()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("Same.lua", "x = 1\n");
    (*fForm)->DoOpenFile(path);
    (*fForm)->DoOpenFile(makeFile("other.lua", "y = 1\n"));
    QCOMPARE(pages().currentIndex(), 1);
    (*fForm)->DoOpenFile(path);
    QCOMPARE(count(), 2);
    QCOMPARE(pages().currentIndex(), 0);
    // Names that differ in case are two files here: the other one opens in a tab of its own.
    (*fForm)->DoOpenFile(makeFile("same.LUA", "x = 2\n"));
    QCOMPARE(count(), 3);
    QCOMPARE(pages().currentIndex(), 2);
    QCOMPARE(editorAt(2)->EditorControl()->text(), QStringLiteral("x = 2\n"));
    // A relative path counts from the current folder.
    QDir::setCurrent(fFolders->root() + QStringLiteral("/files"));
    (*fForm)->DoOpenFile(QStringLiteral("other.lua"));
    // The relative name resolves to the file already in tab 1, so no tab is added.
    QCOMPARE(count(), 3);
    QCOMPARE(pages().currentIndex(), 1);
}

void TestEditorWorkspace::unreadableFileShowsTheErrorAndStaysEmpty()
{
    TScriptedAnswerer answerer;
    // A folder exists but cannot be read as a file.
    const QString path = fFolders->root() + QStringLiteral("/files/folder.lua");
    // mkpath turns the .lua name into a folder.
    QDir().mkpath(path);
    (*fForm)->DoOpenFile(path);
    // Exactly one error is shown, yet a tab still opens, holding the name and no text.
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Error);
    QVERIFY(!answerer.shown.first().text.isEmpty());
    QCOMPARE(count(), 1);
    QCOMPARE(editorAt(0)->EditorControl()->text(), QString());
    QCOMPARE(editorAt(0)->FileName(), path);
    QCOMPARE(pages().tabText(0), QStringLiteral("folder.lua"));

    // A missing file gives an empty document with that name, and no message.
    const QString missing = fFolders->root() + QStringLiteral("/files/missing.lua");
    (*fForm)->DoOpenFile(missing);
    // Still one message: the missing file added none.
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(editorAt(1)->FileName(), missing);
    QCOMPARE(editorAt(1)->EditorControl()->text(), QString());
    QVERIFY(!editorAt(1)->IsModified());
}

void TestEditorWorkspace::failedWriteKeepsTheDocumentModified()
{
    TScriptedAnswerer answerer;
    const QString path = fFolders->root() + QStringLiteral("/gone/file.lua");
    (*fForm)->DoOpenFile(path); // its folder does not exist: the write must fail
    // setText marks the document modified.
    editorAt(0)->EditorControl()->setText(QStringLiteral("print(1)"));
    QVERIFY(editorAt(0)->IsModified());
    // The failed save returns false, shows one error, keeps the modified flag and creates no file.
    QVERIFY(!editorAt(0)->ExecuteSave());
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Error);
    QVERIFY(editorAt(0)->IsModified());
    QVERIFY(!QFileInfo::exists(path));

    // Closing asks; Yes tries the save again, which fails, so the document stays.
    answerer.answers = {TModalResult::Yes};
    editorAt(0)->CloseDocument();
    QCOMPARE(count(), 1);
    // The document keeps its modified flag after the second failed save.
    QVERIFY(editorAt(0)->IsModified());
}

void TestEditorWorkspace::saveAsKeepsTheLineBreaks()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("unix.lua", "a = 1\nb = 2\n");
    (*fForm)->DoOpenFile(path);
    const QString target = fFolders->root() + QStringLiteral("/files/copy.lua");
    // The file dialog answers with copy.lua.
    answerer.fileAnswers = {{target}};
    editorAt(0)->EditorControl()->append(QStringLiteral("c = 3\n"));
    // ExecuteSaveAs writes to the new path, leaves the original file as it was and renames the tab
    // and caption.
    QVERIFY(editorAt(0)->ExecuteSaveAs());
    QCOMPARE(readFileBytes(target), QByteArray("a = 1\nb = 2\nc = 3\n"));
    QCOMPARE(readFileBytes(path), QByteArray("a = 1\nb = 2\n"));
    QCOMPARE(pages().tabText(0), QStringLiteral("copy.lua"));
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - copy.lua"));
    QVERIFY(!editorAt(0)->IsModified());

    // A new line typed with Enter gets the file's line break too.
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setFocus();
    control->setCursorPosition(0, 5);
    QTest::keyClick(control, Qt::Key_Return);
    QVERIFY(editorAt(0)->ExecuteSave());
    QCOMPARE(readFileBytes(target), QByteArray("a = 1\n\nb = 2\nc = 3\n"));
}

void TestEditorWorkspace::statusBar()
{
    TScriptedAnswerer answerer;
    QString text;
    // Fifteen CRLF lines of the form "line N text".
    for (int i = 0; i < 15; ++i)
        text += QStringLiteral("line %1 text\r\n").arg(i + 1);
    (*fForm)->DoOpenFile(makeFile("status.lua", text.toUtf8()));
    editorAt(0)->SetCaretPosition(7, 12);
    commands().UpdateCommands();
    // Panel 1 shows the line padded to seven characters, a colon, the column padded to three, then
    // a blank: "     12:  7 ".
    QCOMPARE(commands().statusText(1), QStringLiteral("     12:  7 "));
    // Panel 2 stays empty while the document is unmodified, and panel 3 shows the insert mode.
    QCOMPARE(commands().statusText(2), QString());
    QCOMPARE(commands().statusText(3), QStringLiteral("Insert"));
    QCOMPARE(commands().statusText(4), encodingName(editorAt(0)->Encoding()));
    // A command's status tip leaves line:column in view.
    (*fForm)->statusBar()->showMessage(QStringLiteral("Refresh files list"));
    auto *position = (*fForm)->statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
    // The position label must stay visible while a status message is shown.
    QVERIFY(position && !position->isHidden());
    (*fForm)->statusBar()->clearMessage();
    // Inserting one character fills panel 2 with "Modified", and overwrite mode changes panel 3.
    editorAt(0)->EditorControl()->insert(QStringLiteral("x"));
    editorAt(0)->EditorControl()->setOverwriteMode(true);
    commands().UpdateCommands();
    QCOMPARE(commands().statusText(2), QStringLiteral("Modified"));
    QCOMPARE(commands().statusText(3), QStringLiteral("Overwrite"));
    // No discards the edit, so CloseAll can close without saving.
    answerer.answers = {TModalResult::No};
    commands().CloseAll();
    commands().UpdateCommands();
    // With nothing open, every panel from 1 to 4 is cleared.
    for (int panel = 1; panel <= 4; ++panel)
        QCOMPARE(commands().statusText(panel), QString());
}

void TestEditorWorkspace::outsideChange()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("outside.lua", "one\r\ntwo\r\nthree\r\n");
    (*fForm)->DoOpenFile(path);
    const std::shared_ptr<TEditor> editor = editorAt(0);
    editor->SetCaretPosition(2, 2);
    // A check against the file as it was loaded asks nothing.
    editor->CheckOutsideChange();
    QVERIFY(answerer.shown.isEmpty());

    // Rewrites the file and pushes its modification time ahead by the given seconds, so the change
    // shows even if the write lands in the same second as the load.
    auto touch = [&](const QByteArray &content, int secondsLater) {
        writeTextFile(path, content);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                                 QFileDevice::FileModificationTime));
    };
    // The reload question uses a lone CR between its sentences and names the full path, unlike the
    // close question with its CRLF pairs and title.
    const QString question = QStringLiteral("The file \"") + path +
                             QStringLiteral("\" has been modified outside of this "
                                            "application.\rDo you want to reload it?");
    touch("uno\r\ndos\r\ntres\r\n", 10);
    answerer.answers = {TModalResult::No};
    // Checked twice after No, yet only one question is asked, so a declined modification time is
    // not asked about again.
    editor->CheckOutsideChange();
    editor->CheckOutsideChange();
    QCOMPARE(answerer.texts(), QStringList{question});
    QCOMPARE(answerer.shown.first().buttons, TMsgDlgButtons::YesNo);
    // After No, the editor keeps its own text.
    QCOMPARE(editor->EditorControl()->text(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));

    // A second change with a later time is asked about again.
    touch("eins\r\nzwei\r\ndrei\r\n", 20);
    answerer.answers = {TModalResult::Yes};
    editor->CheckOutsideChange();
    QCOMPARE(answerer.shown.size(), 2);
    // Yes reloads the text, keeps the caret at (2, 2) and leaves the document unmodified.
    QCOMPARE(editor->EditorControl()->text(), QStringLiteral("eins\r\nzwei\r\ndrei\r\n"));
    QCOMPARE(editor->CaretPosition(), QPoint(2, 2));
    QVERIFY(!editor->IsModified());
    // After the reload, the same file time raises no new question.
    editor->CheckOutsideChange();
    QCOMPARE(answerer.shown.size(), 2);
}

void TestEditorWorkspace::closingTheWindowAsksEveryDocument()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("one.lua", "x\n"));
    (*fForm)->DoOpenFile(makeFile("two.lua", "y\n"));
    for (int i = 0; i < 2; ++i)
        editorAt(i)->EditorControl()->append(QStringLiteral("changed"));
    // Asked from the rightmost document: two.lua gets No, then one.lua gets Cancel, which refuses
    // the window close.
    answerer.answers = {TModalResult::No, TModalResult::Cancel};
    QVERIFY(!(*fForm)->close());
    QCOMPARE(answerer.texts(), (QStringList{saveQuestion("two.lua"), saveQuestion("one.lua")}));
    // A refused close closes no document, not even two.lua, which was answered No.
    QCOMPARE(count(), 2);
    answerer.answers = {TModalResult::No, TModalResult::No};
    // With No for both documents, the window closes.
    QVERIFY((*fForm)->close());
}

void TestEditorWorkspace::contextMenu()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(QString());
    QStringList captions;
    // Separators are recorded as "-", so the whole menu layout compares as one list.
    for (QAction *item : editorAt(0)->HostForm()->pmnuEditor->actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(captions, (QStringList{"&Close", "-", "&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste",
                                    "-", "&Find...", "&Replace...", "-", "Convert to", "-",
                                    "Toggle boo&kmarks", "&Goto bookmark"}));

    // Opening it puts "Save to ESP" and the send commands on top and hands the selection and the
    // line under the pointer to the main window; without a board both stay disabled.
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setText(QStringLiteral("first = 1\r\nsecond = 2\r\n"));
    control->setSelection(0, 0, 0, 5);
    // The total width of all margins, so the x coordinate below lands inside the text area.
    int margins = 0;
    for (int margin = 0; margin < control->margins(); ++margin)
        margins += control->marginWidth(margin);
    // y is the middle of the second line, below the full first line.
    const QPoint onSecondLine(margins + 20, control->textHeight(0) + control->textHeight(1) / 2);
    QMenu *menu = editorAt(0)->HostForm()->pmnuEditor;
    // Emits the request signal directly, so the menu opens for that point without a real click.
    emit control->customContextMenuRequested(onSecondLine);
    QVERIFY(menu->isVisible());
    menu->close();
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.at(0)->text(), QStringLiteral("Save to ESP"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("Send selected text to ESP"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("Send current line to ESP"));
    QVERIFY(items.at(3)->isSeparator());
    QCOMPARE((*fForm)->selToSent, QStringLiteral("first"));
    // selLineToSent receives the line under the point, without its line break.
    QCOMPARE((*fForm)->selLineToSent, QStringLiteral("second = 2"));
    QVERIFY(!items.at(0)->isEnabled());
    QVERIFY(!items.at(1)->isEnabled());
    QVERIFY(!items.at(2)->isEnabled());
    // Opened again, the send commands are not added twice.
    emit control->customContextMenuRequested(QPoint(margins + 20, 2));
    menu->close();
    QCOMPARE(menu->actions().size(), items.size());
    QCOMPARE((*fForm)->selLineToSent, QStringLiteral("first = 1"));
}

void TestEditorWorkspace::argumentsOpen()
{
    TScriptedAnswerer answerer;
    const QString one = makeFile("argument1.lua", "a\n");
    const QString two = makeFile("argument2.py", "b\n");
    fForm.reset(); // one main window at a time
    // The two files are passed as startup arguments.
    TMainForm form({one, two});
    // They open once the settings have restored what was open before.
    QVERIFY(QTest::qWaitFor([&] { return form.startupFinished(); }, 10000));
    TEditorCommands &workspace = *form.editorCommands();
    // Both arguments open in their given order, and the last one becomes the active document.
    QCOMPARE(workspace.factory().EditorCount(), 2);
    QCOMPARE(workspace.factory().editorAt(0)->FileName(), one);
    QCOMPARE(workspace.factory().editorAt(1)->FileName(), two);
    QCOMPARE(form.windowTitle(), QStringLiteral("Zarvex - argument2.py"));
}

QTEST_MAIN(TestEditorWorkspace)
#include "tst_editorworkspace.moc"

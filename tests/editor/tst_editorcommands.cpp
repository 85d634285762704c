/*
 * Tests the main window's editor commands end to end: each slot gets a main window from the
 * workspace fixture, opens files through DoOpenFile, the actions or dropped URLs, and checks the
 * tabs, menus, dialog requests and editor text that result. A TScriptedAnswerer created in a test
 * answers that test's questions, input boxes and file dialogs from queued lists, so answers have
 * to be queued before the action that asks for them. The recorded file dialog requests are then
 * read back to check titles, filters and folders. Editors are reached by tab index through
 * editorAt(), and actions through commands().
 */
#include "console/deviceconsole.h"
#include "device/esplanguage.h"
#include "devicefiles/uploadcommands.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/highlighterchoice.h"
#include "editor/recentfiles.h"
#include "editor/searchreplace.h"
#include "editor/selectviewform.h"
#include "editor/tabbar.h"
#include "editor/tabpages.h"
#include "editor/textsearchdialog.h"
#include "support/editorworkspacefixture.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolTip>
#include <QtTest>

class TestEditorCommands : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recentMenuOrder_data();
    void recentMenuOrder();
    void closingAddsToRecentAndOpeningRemoves();
    void projectFileOpensNoDocument();
    void openNewAndSaveAnUntitledOnClosing();
    void droppedFilesOpenInTheirOrder();
    void windowsListSortedAndActivatesTheRightTab();
    void rightClickCloseClosesTheClickedTab();
    void tabHintShowsAtOnceFromTabToTab();
    void editCommandsNeedTheEditorFocus();
    void programKeysWinInTheEditor_data();
    void programKeysWinInTheEditor();
    void editMenuWorksOverTheEditor();
    void searchMenuAndShortcuts();
    void untitledTakesTheFirmwaresLanguage();
    void boardCommandsInTheFileAndTabMenus();
    void gotoLine_data();
    void gotoLine();
    void bookmarks();
    void blockIndent();
};

void TestEditorCommands::init()
{
    // Runs before every slot and calls start() with no settings text, so each test gets a new main
    // window; QVERIFY fails the slot if the start reports failure.
    QVERIFY(start());
}

void TestEditorCommands::cleanup()
{
    // Qt calls cleanup after every slot, even one that failed, so a window left open by one test
    // is stopped before the next test starts.
    stop();
}

void TestEditorCommands::recentMenuOrder_data()
{
    // The menu column holds the captions as the menu shows them, with "-" for a separator. Going
    // by the rows, a separator follows the files whenever at least one file is listed. It never
    // appears with projects alone or an empty list, and ".ESP" in capitals still counts as a
    // project.
    QTest::addColumn<QStringList>("entries"); // oldest first
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("files and projects mixed")
        << QStringList{"/p/A.lua", "/p/P1.esp", "/p/B.py", "/p/P2.esp"}
        << QStringList{"/p/B.py", "/p/A.lua", "-", "/p/P2.esp", "/p/P1.esp"};
    QTest::newRow("projects first") << QStringList{"/p/P1.esp", "/p/P2.esp", "/p/A.lua"}
                                    << QStringList{"/p/A.lua", "-", "/p/P1.esp", "/p/P2.esp"};
    QTest::newRow("files only") << QStringList{"/p/a.lua", "/p/b.lua"}
                                << QStringList{"/p/b.lua", "/p/a.lua", "-"};
    QTest::newRow("projects only")
        << QStringList{"/p/x.ESP", "/p/y.esp"} << QStringList{"/p/x.ESP", "/p/y.esp"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestEditorCommands::recentMenuOrder()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, menu);
    // Entries are added one at a time in list order, so the ordering rules are tested against a
    // known order of additions.
    for (const QString &entry : entries)
        commands().recentFiles().AddMRUEntry(entry);
    QMenu *recent = commands().recentMenu();
    QVERIFY(recent);
    // Turns the live menu back into the same string form as the menu column, so the two lists can
    // be compared directly.
    auto captions = [&] {
        QStringList result;
        for (QAction *item : recent->actions())
            result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return result;
    };
    // The comparison is retried for up to two seconds, so a menu that is filled later from the
    // event loop still passes.
    QVERIFY(QTest::qWaitFor([&] { return captions() == menu; }, 2000));
}

void TestEditorCommands::closingAddsToRecentAndOpeningRemoves()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("recent.lua", "x = 1\n");
    (*fForm)->DoOpenFile(path);
    (*fForm)->DoOpenFile(QString());
    // Queues No for any save question that closing raises.
    answerer.answers = {TModalResult::No};
    editorAt(1)->CloseDocument(); // untitled: adds nothing
    editorAt(0)->CloseDocument();
    // Only the named file was added; the untitled document closed just before contributed nothing
    // to the recent list.
    QCOMPARE(commands().recentFiles().entries(), QStringList{path});
    QMenu *recent = commands().recentMenu();
    // The menu may be rebuilt only after the event loop runs, so the test waits for it before
    // triggering its first entry.
    QVERIFY(QTest::qWaitFor([&] { return !recent->actions().isEmpty(); }, 2000));
    recent->actions().first()->trigger();
    QCOMPARE(count(), 1);
    QCOMPARE(editorAt(0)->FileName(), path);
    // Reopening from the menu takes the file out of the recent list, so one open document and an
    // empty list are expected together.
    QVERIFY(commands().recentFiles().entries().isEmpty());
}

void TestEditorCommands::projectFileOpensNoDocument()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("x.ESP", "[Project]\n"));
    // A file ending in .ESP with project content opens no editor tab; the answerer takes any
    // dialog that opening it might raise.
    QCOMPARE(count(), 0);
}

void TestEditorCommands::openNewAndSaveAnUntitledOnClosing()
{
    TScriptedAnswerer answerer;
    const QString one = makeFile("open1.lua", "a\n");
    const QString two = makeFile("open2.lua", "b\n");
    // One answer to the open dialog with two paths in this order; the tabs then follow that order,
    // not the file names.
    answerer.fileAnswers = {{two, one}};
    commands().actFileOpen->trigger();
    // takeFirst reads the open dialog's request, which is the only one recorded so far.
    const TFileDialogRequest openRequest = answerer.fileRequests.takeFirst();
    QCOMPARE(openRequest.title, QStringLiteral("Open file(s) in editor"));
    QVERIFY(openRequest.multiSelect);
    // The fourth file type, the HTML documents, is preselected; the seventh is Lua's.
    QCOMPARE(openRequest.filterIndex, 4);
    // The filter is a "|"-separated list of description and pattern pairs, so descriptions sit at
    // even indexes: index 6 is the fourth type and index 12 the seventh, which means filterIndex
    // counts from one.
    QCOMPARE(openRequest.filter.split(QLatin1Char('|')).at(6),
             QStringLiteral("HTML Documents (*.htm;*.html)"));
    QCOMPARE(openRequest.filter.split(QLatin1Char('|')).at(12),
             QStringLiteral("Lua files (*.lua)"));
    QCOMPARE(count(), 2);
    QCOMPARE(editorAt(0)->FileName(), two);
    QCOMPARE(editorAt(1)->FileName(), one);
    // The last file opened becomes the current tab.
    QCOMPARE(pages().currentIndex(), 1);
    // With no file answer left, the dialog counts as cancelled and the tab count stays at two.
    commands().actFileOpen->trigger(); // cancelled
    QCOMPARE(count(), 2);

    QCOMPARE(commands().actFileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    commands().actFileNew->trigger();
    QCOMPARE(count(), 3);
    // Held as a shared_ptr so the document can still be queried after its tab is closed further
    // down.
    const std::shared_ptr<TEditor> untitled = editorAt(2);
    QVERIFY(untitled->FileName().isEmpty());
    const QString title = untitled->Title();
    QVERIFY(title.startsWith(QLatin1String("Untitled")));
    untitled->EditorControl()->setText(QStringLiteral("print(\"saved\")"));
    // A new line in a new text is this desktop's LF.
    untitled->EditorControl()->setCursorPosition(0, 14);
    // SCI_NEWLINE inserts the control's own line end, and the bytes written below prove it is a
    // single LF.
    untitled->EditorControl()->SendScintilla(QsciScintilla::SCI_NEWLINE);
    const QString target = fFolders->root() + QStringLiteral("/files/saved.lua");
    answerer.fileAnswers = {{target}};
    // Yes answers the question about saving changes, and the queued path answers the Save dialog
    // that follows.
    answerer.answers = {TModalResult::Yes};
    commands().actFileClose->trigger();
    // takeLast is used because the Save request is the most recent one recorded.
    const TFileDialogRequest saveRequest = answerer.fileRequests.takeLast();
    QCOMPARE(saveRequest.kind, TFileDialogRequest::Kind::Save);
    // The Save dialog proposes the untitled title as the file name and no folder.
    QCOMPARE(saveRequest.fileName, title);
    QVERIFY(saveRequest.folder.isEmpty());
    // A new text takes the firmware's language (Lua here): Save offers Lua files.
    QCOMPARE(saveRequest.filter, QStringLiteral("Lua files (*.lua)|*.lua"));
    QCOMPARE(readFileBytes(target), QByteArray("print(\"saved\")\n"));
    QCOMPARE(count(), 2);
    QVERIFY(!untitled->IsOpen());
    // A Lua document's Save As starts in its folder and offers only Lua files.
    QVERIFY(!editorAt(0)->ExecuteSaveAs());
    const TFileDialogRequest luaRequest = answerer.fileRequests.takeLast();
    QCOMPARE(luaRequest.folder, QFileInfo(two).absolutePath());
    QCOMPARE(luaRequest.fileName, QStringLiteral("open2.lua"));
    QCOMPARE(luaRequest.filter, QStringLiteral("Lua files (*.lua)|*.lua"));
    // The closed document answers without its form.
    QCOMPARE(untitled->CaretPosition(), QPoint(-1, -1));
    QVERIFY(untitled->QuerySave());
    QVERIFY(!untitled->SaveEnabled());
}

void TestEditorCommands::droppedFilesOpenInTheirOrder()
{
    TScriptedAnswerer answerer;
    const QString one = makeFile("drop1.lua", "a\n");
    const QString two = makeFile("drop2.py", "b\n");
    QMimeData data;
    // The third URL is not a local file; the count of two below shows it is skipped while the two
    // files still open in order.
    data.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two),
                  QUrl(QStringLiteral("https://example.org/not-a-file"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag enter must be accepted, or a real drag would never deliver the drop that follows.
    QCoreApplication::sendEvent(fForm->get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fForm->get(), &drop);
    QCOMPARE(count(), 2);
    QCOMPARE(editorAt(0)->FileName(), one);
    QCOMPARE(editorAt(1)->FileName(), two);
    // The last dropped file becomes the window's last editor and last edit control.
    QCOMPARE((*fForm)->LastEditor(), editorAt(1).get());
    QCOMPARE((*fForm)->LastSynEdit(), editorAt(1)->EditorControl());
}

void TestEditorCommands::windowsListSortedAndActivatesTheRightTab()
{
    TScriptedAnswerer answerer;
    for (const QString &name : {"delta.lua", "Bravo.lua", "charlie.py", "alpha.lua"})
        (*fForm)->DoOpenFile(makeFile(name, "x\n"));
    // The same caption twice, from another folder.
    (*fForm)->DoOpenFile(makeFile("sub/bravo.lua", "y\n"));
    // Tab 4 is sub/bravo.lua, the fifth file opened, so the active caption is "bravo.lua".
    pages().setCurrentIndex(4);
    auto *list = qobject_cast<TSelectViewForm *>(commands().ShowWindowsList());
    QVERIFY(list);
    QListWidget *rows = list->pagesList();
    QStringList captions;
    for (int i = 0; i < rows->count(); ++i)
        captions.append(rows->item(i)->text());
    // Rows are sorted without regard to case, and both captions named bravo are kept even though
    // they are equal apart from case.
    QCOMPARE(captions,
             (QStringList{"alpha.lua", "Bravo.lua", "bravo.lua", "charlie.py", "delta.lua"}));
    // Case is ignored in the match as well: the active tab is sub/bravo.lua, yet row 1,
    // "Bravo.lua", is the one selected.
    QCOMPARE(rows->currentRow(), 1); // the first row matching the active caption
    // The list's height is five rows plus 2 pixels. For example, with a RowHeight of 18 it is 92
    // and 92 + 2 = 4 + 90.
    QCOMPARE(rows->height() + 2, 2 * 2 + 5 * TSelectViewForm::RowHeight);

    // Row 3 is charlie.py, which was the third file opened, so choosing it must activate tab index
    // 2.
    rows->setCurrentRow(3);
    // A QPointer notices when the list form deletes itself after Return, whereas the plain pointer
    // would be left dangling.
    QPointer<TSelectViewForm> guard(list);
    QTest::keyClick(rows, Qt::Key_Return);
    QCOMPARE(pages().currentIndex(), 2);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - charlie.py"));
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
}

void TestEditorCommands::rightClickCloseClosesTheClickedTab()
{
    TScriptedAnswerer answerer;
    for (const QString &name : {"a.lua", "b.lua", "c.lua"})
        (*fForm)->DoOpenFile(makeFile(name, "x\n"));
    // Changing b.lua makes closing it ask about saving; the queued No answers that question.
    editorAt(1)->EditorControl()->append(QStringLiteral("changed"));
    // A different tab is made current first, so the test shows that the right click moves the
    // current tab to the clicked one.
    pages().setCurrentIndex(2);
    TTabBar *bar = pages().bar();
    // Tab rectangles and mouse events only make sense once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    QSignalSpy menu(bar, &TTabBar::tabMenuRequested);
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
    QCOMPARE(menu.count(), 1);
    QCOMPARE(pages().currentIndex(), 1);
    answerer.answers = {TModalResult::No};
    commands().actFileClose->trigger(); // the tab menu's Close
    QCOMPARE(answerer.texts().size(), 1);
    // Exactly one question was asked, and it names the clicked tab's file, not the tab that was
    // current before.
    QVERIFY(answerer.texts().first().contains(QLatin1String("\"b.lua\"")));
    QCOMPARE(pages().count(), 2);
    QCOMPARE(pages().tabText(0), QStringLiteral("a.lua"));
    QCOMPARE(pages().tabText(1), QStringLiteral("c.lua"));
    // After b.lua closes, the tab to its left becomes current.
    QCOMPARE(pages().currentIndex(), 0);
}

void TestEditorCommands::tabHintShowsAtOnceFromTabToTab()
{
    TScriptedAnswerer answerer;
    const QString first = makeFile("first.lua", "x\n");
    const QString second = makeFile("second.lua", "y\n");
    (*fForm)->DoOpenFile(first);
    (*fForm)->DoOpenFile(second);
    (*fForm)->DoOpenFile(QString()); // untitled: no hint
    TTabBar *bar = pages().bar();
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    // A tab's hint is the document's full path.
    QCOMPARE(pages().tabToolTip(0), first);
    QTest::mouseMove(bar, bar->tabRect(0).center());
    QVERIFY(!QToolTip::isVisible() || QToolTip::text() != first); // the first waits
    QTest::mouseMove(bar, bar->tabRect(1).center());
    // Moving straight to the next tab shows its hint at once, without the delay the first tab
    // needed.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), second);
    QTest::mouseMove(bar, bar->tabRect(2).center());
    // The untitled tab has no hint, so the visible one must disappear.
    QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

void TestEditorCommands::editCommandsNeedTheEditorFocus()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("focus.lua", "first line\nsecond line\n"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
    // Inserting text gives Undo something to undo.
    control->insert(QStringLiteral("z")); // something to undo
    control->setSelection(0, 0, 1, 3);
    // UpdateCommands refreshes the enabled states at once instead of waiting for the idle update.
    commands().UpdateCommands();
    const QList<QAction *> focusBound{commands().actEditUndo,      commands().actEditCut,
                                      commands().actEditCopy,      commands().actEditDelete,
                                      commands().actEditSelectAll, commands().actBlockIdent,
                                      commands().actBlockUnident,  commands().actGotoLineNumber};
    for (QAction *action : focusBound)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));

    // The console's command box (enabled as it is while a board is connected).
    auto *outside = (*fForm)->findChild<QComboBox *>(QStringLiteral("espCommands"));
    QVERIFY(outside);
    outside->setEnabled(true);
    outside->setFocus();
    // The combo box takes the focus, and the test waits until the editor has really lost it before
    // checking the actions.
    QVERIFY(QTest::qWaitFor([&] { return !control->hasFocus(); }, 2000));
    commands().UpdateCommands();
    // Redo and Paste are added only for the disabled check; with the editor focused they were
    // never asserted enabled.
    for (QAction *action :
         focusBound + QList<QAction *>{commands().actEditRedo, commands().actEditPaste})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // The text is changed again while the focus is outside, so Save has a change. Save, Find and
    // Replace stay enabled without the editor focus.
    control->insert(QStringLiteral("more"));
    commands().UpdateCommands();
    QVERIFY(commands().actFileSave->isEnabled());
    QVERIFY(commands().actSearchFind->isEnabled());
    QVERIFY(commands().actSearchReplace->isEnabled());
}

// The editor control binds Ctrl+Shift+U (upper case) and Ctrl+L (cut the line) itself; in a
// focused editor these keys must run the program's commands instead.
void TestEditorCommands::programKeysWinInTheEditor_data()
{
    // The key column holds a whole key combination as an int, and it is split back into key and
    // modifiers in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    // Unindenting removes 2 of the 4 leading spaces. "Mixed Case" keeps its letters, which shows
    // the control's own upper-casing did not run.
    QTest::newRow("Ctrl+Shift+U unindents")
        << int(Qt::CTRL | Qt::SHIFT | Qt::Key_U) << "actBlockUnident"
        << "  Mixed Case\nnext\n";
    QTest::newRow("Ctrl+Shift+I indents")
        << int(Qt::CTRL | Qt::SHIFT | Qt::Key_I) << "actBlockIdent"
        << "      Mixed Case\nnext\n";
    QTest::newRow("Ctrl+L runs Find Next, cuts nothing")
        << int(Qt::CTRL | Qt::Key_L) << "actSearchFindNext"
        << "    Mixed Case\nnext\n";
}

void TestEditorCommands::programKeysWinInTheEditor()
{
    QFETCH(int, key);
    QFETCH(QString, command);
    QFETCH(QString, after);
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("keys.lua", "    Mixed Case\nnext\n"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
    // Selects all 14 characters of the first line: 4 spaces plus "Mixed Case".
    control->setSelection(0, 0, 0, 14);
    // Any line cut by the control's own Ctrl+L would replace "kept" on the clipboard, which is
    // checked at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    commands().UpdateCommands();
    auto *action = (*fForm)->findChild<QAction *>(command);
    QVERIFY(action);
    // Exactly one trigger is expected, so the command must run once and not also through a second
    // path.
    QSignalSpy triggered(action, &QAction::triggered);

    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QTest::keyClick(control, combination.key(), combination.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(control->text(), after);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// Opening a menu takes the focus from the editor for a moment; the Edit commands stay usable
// from the menu bar's Edit menu and from the editor's own context menu.
void TestEditorCommands::editMenuWorksOverTheEditor()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("menu.lua", "alpha\nbeta\n"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
    control->setCursorPosition(1, 1);
    auto *edit = (*fForm)->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    QVERIFY(edit);

    const auto chooseFromMenu = [&](QMenu *menu, QAction *action) {
        // Opens the menu at a point inside the window, mapped to screen coordinates.
        menu->popup((*fForm)->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(2 * 250); // the commands' idle update runs while the menu is open
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Waits for the menu to close after the click, so the next check sees the command's
        // result.
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    };
    chooseFromMenu(edit, commands().actEditSelectAll);
    QCOMPARE(control->selectedText(), QStringLiteral("alpha\nbeta\n"));
    chooseFromMenu(edit, commands().actEditCopy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha\nbeta\n"));
    // The focus goes back to the editor once the menu has closed.
    QVERIFY(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));

    // The same through the editor's context menu.
    control->setSelection(0, 0, 0, 5);
    QMenu *context = editorAt(0)->HostForm()->pmnuEditor;
    // Emitting the signal directly opens the editor's context menu without a real right click.
    emit control->customContextMenuRequested(QPoint(20, 5));
    QVERIFY(QTest::qWaitForWindowExposed(context));
    QTest::qWait(2 * 250);
    QVERIFY(commands().actEditCopy->isEnabled());
    QTest::mouseClick(context, Qt::LeftButton, {},
                      context->actionGeometry(commands().actEditCopy).center());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
}

// Every command with a shortcut can be found in a menu (the menu bar's or a panel's context
// menu); the Search menu holds the searches,
// and Find Next and Find Previous work from the search dialog too.
void TestEditorCommands::searchMenuAndShortcuts()
{
    QSet<QAction *> inMenus;
    // Held in a std::function so the lambda can call itself for submenus at any depth.
    std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            inMenus.insert(action);
            if (action->menu())
                collect(action->menu());
        }
    };
    // Every menu under the window is collected, context menus included, not only those in the menu
    // bar.
    for (QMenu *menu : (*fForm)->findChildren<QMenu *>())
        collect(menu);
    QStringList missing;
    // Each action with a shortcut that no menu holds is listed by object name and shortcut, so a
    // failure names every missing one.
    for (QAction *action : (*fForm)->findChildren<QAction *>()) {
        if (!action->shortcuts().isEmpty() && !inMenus.contains(action))
            missing << action->objectName() + QLatin1Char(' ') + action->shortcut().toString();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

    auto *search = (*fForm)->findChild<QMenu *>(QStringLiteral("mnuSearch"));
    QVERIFY(search);
    QStringList captions;
    for (QAction *action : search->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"&Find...", "Find &Next", "Find &Previous", "&Replace...", "-",
                                    "Go to Line Number..."}));

    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("pins.lua", "pin = 1\nx = pin + pin\n"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    QsciScintilla *control = editorAt(0)->EditorControl();
    control->setFocus();
    control->setCursorPosition(0, 0);
    // Find is chosen from the Search menu itself, with the caret at the start of "pin".
    search->popup((*fForm)->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(search));
    QTest::qWait(2 * 250); // the commands' idle update runs while the menu is open
    QTest::mouseClick(search, Qt::LeftButton, {},
                      search->actionGeometry(commands().actSearchFind).center());
    TTextSearchDialog *dialog = nullptr;
    // The search dialog is polled for until srchDLG returns it; the assignment inside the lambda
    // keeps the pointer for the checks below.
    QVERIFY(QTest::qWaitFor([&] { return (dialog = (*fForm)->searchReplace()->srchDLG()); }, 2000));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The dialog opens holding "pin", the word at the caret.
    QCOMPARE(dialog->searchText(), QStringLiteral("pin"));
    const auto selectedAt = [&] {
        int line = 0, index = 0, toLine = 0, toIndex = 0;
        control->getSelection(&line, &index, &toLine, &toIndex);
        // Column comes first, then line, to match the QPoint values below.
        return QPoint(index, line);
    };
    QTest::keyClick(dialog->cbSearchText, Qt::Key_Return);
    QCOMPARE(selectedAt(), QPoint(0, 0));
    QTest::keyClick(dialog->cbSearchText, Qt::Key_F3);
    QCOMPARE(selectedAt(), QPoint(4, 1));
    QTest::keyClick(dialog->cbSearchText, Qt::Key_F3);
    QCOMPARE(selectedAt(), QPoint(10, 1));
    QTest::keyClick(dialog->cbSearchText, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selectedAt(), QPoint(4, 1));
}

// A new text is highlighted (and completed and checked) in the current firmware's language
// until it is saved under a name of its own.
void TestEditorCommands::untitledTakesTheFirmwaresLanguage()
{
    TScriptedAnswerer answerer;
    // Each pair sets a firmware language and names the highlighter that a new untitled text must
    // then get.
    const QList<QPair<int, int>> cases{{lngPython, hlPython}, {lngLua, hlLua}};
    for (const auto &[language, highlighter] : cases) {
        (*fForm)->doSelectESPLanguage(language);
        (*fForm)->DoOpenFile(QString());
        TEditor *editor = commands().CurrentEditor();
        QVERIFY(editor && editor->FileName().isEmpty());
        QCOMPARE(editor->HostForm()->highlighterKind(), highlighter);
    }
    // Saved as a text file, it is plain text.
    const QString path = QDir(fFolders->root()).filePath(QStringLiteral("notes.txt"));
    // Saving under a .txt name drops the firmware's language, and the highlighter becomes none.
    answerer.fileAnswers = {{path}};
    QVERIFY(commands().CurrentEditor()->SaveAs());
    QCOMPARE(commands().CurrentEditor()->HostForm()->highlighterKind(), int(hlNone));
}

void TestEditorCommands::boardCommandsInTheFileAndTabMenus()
{
    const TUploadCommands &uploads = *(*fForm)->uploadCommands();
    // The File menu is taken as the menu bar's first action.
    QMenu *file = (*fForm)->menuBar()->actions().first()->menu();
    const QList<QAction *> items = file->actions();
    const qsizetype all = items.indexOf(uploads.actFileUploadAllToESP);
    // Greater than zero means Upload All was found and is not the menu's first item.
    QVERIFY(all > 0);
    // Upload to the board follows Upload All directly.
    QCOMPARE(items.at(all + 1), uploads.actFileUploadToESP);
    auto *tabMenu = (*fForm)->findChild<QMenu *>(QStringLiteral("TabPopupMenu"));
    QVERIFY(tabMenu);
    // The tab's context menu holds exactly these two actions, in this order.
    QCOMPARE(tabMenu->actions(),
             (QList<QAction *>{uploads.actFileUploadToESP, commands().actFileClose}));
}

void TestEditorCommands::gotoLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("stored");
    // The typed text is the input box answer, "line" is the expected caret line, and "stored" is
    // the value kept in LastLineNumber.
    QTest::newRow("a number") << "3" << 3 << 3;
    QTest::newRow("not a number") << "abc" << 1 << 1;
    QTest::newRow("past the end") << "99" << 5 << 99;
}

void TestEditorCommands::gotoLine()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(int, stored);
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("goto.lua", "a\nbb\nccc\ndddd\neeeee"));
    const std::shared_ptr<TEditor> editor = editorAt(0);
    // The caret is placed at column 3 first, so the check below shows that the jump resets the
    // column to 1.
    editor->SetCaretPosition(3, 4);
    answerer.inputs = {typed};
    editor->ExecuteGotoLine();
    // Exactly one input box is asked for, under this title.
    QCOMPARE(answerer.texts(), QStringList{"Go to Line Number"});
    QCOMPARE(editor->CaretPosition(), QPoint(1, line));
    QCOMPARE(editor->LastLineNumber, stored);
    // Cancel changes nothing.
    editor->ExecuteGotoLine();
    QCOMPARE(editor->CaretPosition(), QPoint(1, line));
    QCOMPARE(editor->LastLineNumber, stored);
}

void TestEditorCommands::bookmarks()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("marks.lua", QByteArray("line\n").repeated(12)));
    const std::shared_ptr<TEditor> editor = editorAt(0);
    TEditorForm *form = editor->HostForm();
    QCOMPARE(editor->BookmarksText(), QString());
    // Entries are "number,column,line" separated by ";". "x,1,2" has no numeric bookmark number
    // and "4,2" lacks a field, so both are dropped.
    editor->ApplyBookmarksText(QStringLiteral("1,5,10;x,1,2;2,1,3;4,2"));
    QCOMPARE(editor->BookmarksText(), QStringLiteral("1,5,10;2,1,3"));
    QVERIFY(form->IsBookmarkExists(1));
    QVERIFY(!form->IsBookmarkExists(4));

    editor->SetCaretPosition(2, 6);
    form->toggleBookmark(3);
    QCOMPARE(editor->BookmarksText(), QStringLiteral("1,5,10;2,1,3;3,2,6"));
    editor->SetCaretPosition(4, 8);
    form->toggleBookmark(3); // on another line: moves there
    QCOMPARE(editor->BookmarksText(), QStringLiteral("1,5,10;2,1,3;3,4,8"));
    form->toggleBookmark(3); // on its line: removed
    QCOMPARE(editor->BookmarksText(), QStringLiteral("1,5,10;2,1,3"));
    form->gotoBookmark(1);
    QCOMPARE(editor->CaretPosition(), QPoint(5, 10));
    // A bookmark follows its line when lines are inserted above it.
    editor->EditorControl()->insertAt(QStringLiteral("new\n"), 0, 0);
    // One line is inserted at the top, so every bookmark's line grows by one: 10 becomes 11 and 3
    // becomes 4.
    QCOMPARE(editor->BookmarksText(), QStringLiteral("1,5,11;2,1,4"));
}

void TestEditorCommands::blockIndent()
{
    TScriptedAnswerer answerer;
    const QString path = makeFile("indent.lua", "a\nb\nc\n");
    (*fForm)->DoOpenFile(path);
    const std::shared_ptr<TEditor> editor = editorAt(0);
    QsciScintilla *control = editor->EditorControl();
    control->setSelection(0, 0, 2, 0); // ends in column 1 of line 3: that line stays
    editor->ExecuteBlockIndent();
    QCOMPARE(control->text(), QStringLiteral("  a\n  b\nc\n"));
    // The tab width is 5, yet each step indents by 2 spaces, so the indent step does not follow
    // the tab width.
    QCOMPARE(control->tabWidth(), 5);
    control->setSelection(0, 0, 2, 1);
    editor->ExecuteBlockIndent();
    QCOMPARE(control->text(), QStringLiteral("    a\n    b\n  c\n"));
    // Unindent removes one 2-space step from each selected line and leaves the text with spaces,
    // not tabs.
    editor->ExecuteBlockUnindent();
    QCOMPARE(control->text(), QStringLiteral("  a\n  b\nc\n"));
    QVERIFY(!control->indentationsUseTabs());
}

QTEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"

/*
 * Tests for the files panel of a started main window with no board attached. Each test starts a
 * fresh window and fills the panel's list by hand through clearFiles, addFile, addFolder and
 * loadView. It then checks row texts, pictures, sort order, selection, the enabled states of
 * commands and the values written under the FileManager settings section. Dialogs go to a
 * TScriptedAnswerer, which records each message and file request so their text and kind can be
 * compared.
 */
#include "devicefiles/filedownloads.h"
#include "devicefiles/filesmanager.h"
#include "devicefiles/projectsynccommand.h"
#include "devicefiles/uploadcommands.h"
#include "editor/editorcommands.h"
#include "platform/settingsvalues.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using TFiles = QList<QPair<QString, qint64>>;

// The files panel of a started main window (no board: the list is filled as the dialects
// fill it), its settings, its commands' enabled states and its questions.
class TestFilesManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sizesInKilobytes_data();
    void sizesInKilobytes();
    void sizeColumnStaysInView();
    void pictures_data();
    void pictures();
    void sortingAndItsStoredKeys();
    void storedKeysAreReadBack();
    void selectionHelpers();
    void commandsFollowTheDialect_data();
    void commandsFollowTheDialect();
    void deleteAsksOnceAndOnlyFromTheList();
    void outlookIsStored();
    void oneNameProposesItsExtension_data();
    void oneNameProposesItsExtension();
    void placesOfTheCommands();
    void foldersComeFirst();
    void commandsOnFolders_data();
    void commandsOnFolders();
    void deleteNamesTheFolders();

private:
    // Reaches the files panel through the started form, so it is only usable between init and
    // cleanup, while fForm holds a window.
    TFilesManager &panel() { return *(*fForm)->filesManager(); }
    // Replaces the whole list: clearFiles drops rows from an earlier fill, and the rows only exist
    // once loadView builds the view, which also applies the stored sort.
    void fill(const TFiles &files, const TFiles &folders = {});
    // Declared before fForm, so on destruction the form goes first and the folders it was made
    // from outlive it.
    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TStartedMainForm> fForm;
};

void TestFilesManager::init()
{
    // Set before the form is made, so it is already in the environment when the window starts.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    fFolders = std::make_unique<TTestFolders>();
    // The settings text given here sets AutoConnectOnPortApear to 0 for this window.
    fForm = std::make_unique<TStartedMainForm>(*fFolders, "[Main]\nAutoConnectOnPortApear=0\n");
    // Every test needs a fully started window, and a failure here stops the test before it touches
    // the panel.
    QVERIFY(fForm->waitStarted());
}

void TestFilesManager::cleanup()
{
    // The form is dropped before the folders because it was built from them.
    fForm.reset();
    fFolders.reset();
}

void TestFilesManager::fill(const TFiles &files, const TFiles &folders)
{
    panel().clearFiles();
    for (const auto &[name, size] : files)
        panel().addFile(name, size);
    for (const auto &[name, size] : folders)
        panel().addFolder(name, size);
    panel().loadView();
}

void TestFilesManager::sizesInKilobytes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    // Below a kilobyte in bytes; from there on halves go to the even neighbour.
    QTest::newRow("512") << qint64(512) << "512 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    // 1536 is 1.5 KB and rounds up to the even 2, 2560 is 2.5 KB and rounds down to the even 2,
    // and 3584 is 3.5 KB and rounds up to 4.
    QTest::newRow("1536") << qint64(1536) << "2 KB";
    QTest::newRow("2560") << qint64(2560) << "2 KB";
    QTest::newRow("3584") << qint64(3584) << "4 KB";
    QTest::newRow("empty") << qint64(0) << "0 B";
    // A negative size is shown as n/a rather than as a byte count.
    QTest::newRow("unknown") << qint64(-1) << "n/a";
}

void TestFilesManager::sizesInKilobytes()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    fill({{QStringLiteral("f.txt"), size}});
    // Column 2 holds the size text and column 0 the name, while column 1 is only checked to be
    // non-empty.
    QCOMPARE(panel().rowTexts(2), QStringList{text});
    QCOMPARE(panel().rowTexts(0), QStringList{QStringLiteral("f.txt")});
    QVERIFY(!panel().rowTexts(1).first().isEmpty());
}

// A long name in a narrow panel: the name gives way, the size stays whole in view.
void TestFilesManager::sizeColumnStaysInView()
{
    // 123456 bytes is about 120.6 KB, shown as "121 KB", which is the width measured at the end.
    fill({{QStringLiteral("a_rather_long_name_for_a_sensor_driver_module.lua"), 123456}});
    auto *details = panel().findChild<QTreeView *>(QStringLiteral("FilesListDetails"));
    QVERIFY(details);
    // The panel is made narrower than the name, so the columns must share too little width.
    panel().resize(220, 300);
    fForm->get()->show();
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    // Layout settles only after the window is shown, so these checks retry until the view and its
    // header are in place.
    QTRY_VERIFY(details->isVisible());
    QHeaderView *header = details->header();
    const int last = header->count() - 1;
    // The last section, the size, must end inside the viewport, with no part scrolled off to the
    // right.
    QTRY_VERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                details->viewport()->width());
    // It must also still fit its own text, so the name column is the one that gives way.
    QVERIFY(header->sectionSize(last) >=
            details->fontMetrics().horizontalAdvance(QStringLiteral("121 KB")));
}

void TestFilesManager::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("picture");
    // Start-up names get the same picture whatever their case and whether they are source or
    // compiled, as these three rows show.
    QTest::newRow("start-up in capitals") << "INIT.LUA" << 4;
    QTest::newRow("compiled start-up") << "init.lc" << 4;
    QTest::newRow("MicroPython start-up") << "Boot.py" << 4;
    QTest::newRow("Lua script") << "a.lua" << 2;
    QTest::newRow("Python script") << "main.PY" << 2;
    QTest::newRow("compiled Lua") << "a.lc" << 3;
    QTest::newRow("compiled Python") << "a.pyc" << 3;
    QTest::newRow("any file") << "data.txt" << 1;
    QTest::newRow("no extension") << "README" << 1;
    // Only the last extension counts, so a.lua.bak gets the same picture as data.txt.
    QTest::newRow("script extension inside") << "a.lua.bak" << 1;
}

void TestFilesManager::pictures()
{
    QFETCH(QString, name);
    QFETCH(int, picture);
    fill({{name, 10}});
    // The name alone decides the picture, and the size is arbitrary.
    QCOMPARE(panel().rowPicture(0), picture);
}

void TestFilesManager::sortingAndItsStoredKeys()
{
    fill({{"b.lua", 10240}, {"A.txt", 2048}, {"n.bin", -1}, {"c.py", 2000}});
    // No sort column: the board's order.
    QCOMPARE(panel().rowTexts(0), QStringList({"b.lua", "A.txt", "n.bin", "c.py"}));

    struct Click {
        int column;
        QStringList order;
        QString storedColumn;
        QString storedDirection;
    };
    // Equal rounded sizes compare equal and keep their order; "n/a" counts as 0.
    const Click clicks[] = {
        {2, {"n.bin", "A.txt", "c.py", "b.lua"}, "2", "0"},
        {2, {"b.lua", "A.txt", "c.py", "n.bin"}, "2", "1"},
        {0, {"A.txt", "b.lua", "c.py", "n.bin"}, "0", "0"},
        {0, {"n.bin", "c.py", "b.lua", "A.txt"}, "0", "1"},
    };
    // Each click sorts and writes the column and direction to the settings. A click on a new
    // column sorts ascending (0), and a second click on it turns to descending (1). For example,
    // size ascending gives n.bin 0, A.txt 2, c.py 2, b.lua 10, and descending keeps A.txt before
    // c.py.
    for (const Click &click : clicks) {
        panel().ColumnClick(click.column);
        QCOMPARE(panel().rowTexts(0), click.order);
        QCOMPARE(ReadIniValue("FileManager", "ColumnToSort", "?"), click.storedColumn);
        QCOMPARE(ReadIniValue("FileManager", "SortDirection", "?"), click.storedDirection);
    }
    // A rebuild sorts as well.
    fill({{"x.lua", 1}, {"y.lua", 2}});
    // The last click left name descending in the settings, so the rebuilt list shows y.lua before
    // x.lua.
    QCOMPARE(panel().rowTexts(0), QStringList({"y.lua", "x.lua"}));
}

void TestFilesManager::storedKeysAreReadBack()
{
    // These values are written before the new panel is built, so its constructor reads them.
    WriteIniValue("FileManager", "ColumnToSort", "2");
    WriteIniValue("FileManager", "SortDirection", "1");
    WriteIniValue("FileManager", "ViewStyle", "0");
    TMainForm &form = **fForm;
    // A second panel is built from the same window's parts, separate from the one shown in the
    // window.
    const TFilesManager::TParts parts{form, *form.editorCommands(), *form.fileDownloads(), form};
    TFilesManager stored(parts, nullptr);
    QCOMPARE(stored.ColumnToSort, 2);
    QCOMPARE(stored.SortDirection, true);
    // A ViewStyle of 0 reads back as tiles, the value outlookIsStored sees written when tiles are
    // chosen.
    QCOMPARE(stored.viewStyle(), TFilesManager::vsTiles);

    // Non-numeric values, and a ViewStyle of 7, fall back to no sort column, ascending and
    // details.
    WriteIniValue("FileManager", "ColumnToSort", "x");
    WriteIniValue("FileManager", "SortDirection", "yes");
    WriteIniValue("FileManager", "ViewStyle", "7");
    TFilesManager defaults(parts, nullptr);
    QCOMPARE(defaults.ColumnToSort, -1);
    QCOMPARE(defaults.SortDirection, false);
    QCOMPARE(defaults.viewStyle(), TFilesManager::vsDetails);
}

void TestFilesManager::selectionHelpers()
{
    fill({{"a.lua", 100}, {"B.LUA", 2048}, {"c.py", 2048}, {"a.lua.txt", 5}});
    TFilesManager &files = panel();
    // Nothing is active before anything is selected.
    QCOMPARE(files.getActiveFile(), QString());

    // Names go in and come out joined by '|', and the output follows list order, not the order
    // given.
    files.setSelectedFiles(QStringLiteral("c.py|a.lua"));
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("a.lua|c.py"));
    // The filter keeps selected names that match .LUA whatever the case. a.lua qualifies, and
    // B.LUA and a.lua.txt are not selected at this point.
    QCOMPARE(files.getSelectedFiles(QStringLiteral(".LUA")), QStringLiteral("a.lua"));
    QCOMPARE(files.getActiveFile(), QStringLiteral("a.lua"));

    // Making a file active adds it to the selection instead of replacing it.
    files.setActiveFile(QStringLiteral("B.LUA"));
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("a.lua|B.LUA|c.py"));
    files.setActiveFile(QStringLiteral("b.lua")); // exact names only
    // An unknown name leaves the selection as it was.
    files.setActiveFile(QStringLiteral("missing"));
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("a.lua|B.LUA|c.py"));

    // A search replaces the selection with every row whose text in the given column matches,
    // ignoring case, so b.lua finds B.LUA.
    files.FindAndSelectItems(QStringLiteral("b.lua"), 0);
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("B.LUA"));
    // Column 2 is the size text, and both 2048-byte files show "2 KB".
    files.FindAndSelectItems(QStringLiteral("2 kb"), 2);
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("B.LUA|c.py"));
    // An empty search text changes nothing.
    files.FindAndSelectItems(QString(), 0);
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("B.LUA|c.py"));
    // In tiles only the name counts.
    files.setViewStyle(TFilesManager::vsTiles);
    // a.lua shows "100 B" in details, yet searching column 2 here leaves the selection unchanged.
    files.FindAndSelectItems(QStringLiteral("100 B"), 2);
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("B.LUA|c.py"));

    // A reload by the dialect keeps what was selected, by name.
    const QStringList selected = files.getSelectedFiles();
    files.clearFiles();
    files.addFile(QStringLiteral("c.py"), 1);
    files.addFile(QStringLiteral("new.lua"), 1);
    files.addFile(QStringLiteral("B.LUA"), 1);
    files.loadView();
    // The rows were rebuilt from scratch, so the selection is restored by name. new.lua was never
    // selected, and the result follows the new list order.
    files.setSelectedFiles(selected);
    QCOMPARE(files.getSelectedFiles(QString()), QStringLiteral("c.py|B.LUA"));
}

void TestFilesManager::commandsFollowTheDialect_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("compile");
    // Under the Lua-labelled dialect, a Lua script can run and compile, a compiled .lc only runs,
    // and a Python file does neither.
    QTest::newRow("Lua: a script") << 1 << "init.lua" << true << true;
    QTest::newRow("Lua: compiled") << 1 << "init.lc" << true << false;
    QTest::newRow("Lua: Python script") << 1 << "main.py" << false << false;
    // One runnable file is enough to enable Run, and Compile is enabled here because init.lua is
    // selected.
    QTest::newRow("Lua: two kinds") << 1 << "init.lua|boot.py" << true << true;
    // In every row of the Python-labelled dialect, Compile stays off.
    QTest::newRow("Python: a script") << 2 << "main.py" << true << false;
    QTest::newRow("Python: compiled") << 2 << "lib.pyc" << true << false;
    QTest::newRow("Python: Lua script") << 2 << "init.lua" << false << false;
    QTest::newRow("Python: two kinds") << 2 << "init.lua|boot.py" << true << false;
    QTest::newRow("nothing selected") << 1 << "" << false << false;
}

void TestFilesManager::commandsFollowTheDialect()
{
    QFETCH(int, dialect);
    QFETCH(QString, selection);
    QFETCH(bool, run);
    QFETCH(bool, compile);
    (*fForm)->doSelectESPLanguage(dialect);
    fill({{"init.lua", 1}, {"init.lc", 1}, {"main.py", 1}, {"boot.py", 1}, {"lib.pyc", 1}});
    panel().setSelectedFiles(selection);
    // States are recomputed after the selection is set, so the checks read fresh values.
    panel().UpdateCommands();
    QCOMPARE(panel().mnuRun->isEnabled(), run);
    QCOMPARE(panel().mnuCompile->isEnabled(), compile);
    QCOMPARE(panel().mnuView->isEnabled(), !selection.isEmpty());
    QCOMPARE(panel().actDownloadFiles->isEnabled(), !selection.isEmpty());
    // Format follows the dialect alone.
    QCOMPARE(panel().mnuFormat->isEnabled(), dialect == 1);
    // The hex view menu entry stays hidden, while its action still follows the selection.
    QVERIFY(!panel().findChild<QAction *>("mnuHexViewEntry")->isVisible());
    QCOMPARE(panel().mnuHexView->isEnabled(), !selection.isEmpty());
}

void TestFilesManager::deleteAsksOnceAndOnlyFromTheList()
{
    // Created before any dialog can appear, so every question in this test goes to it.
    TScriptedAnswerer answerer;
    fill({{"a.lua", 1}, {"b.lua", 1}, {"c.lua", 1}});
    panel().setSelectedFiles(QStringLiteral("a.lua|c.lua"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));

    // Del elsewhere in the window deletes nothing.
    (*fForm)->findChild<QLineEdit *>()->setFocus();
    panel().mnuDelete->trigger();
    QVERIFY(answerer.shown.isEmpty());

    panel().FilesList()->setFocus();
    // No is queued, so the question is answered without removing anything.
    answerer.answers = {TModalResult::No};
    // The key on the list asks exactly once and names the selected files in list order.
    QTest::keyClick(panel().FilesList(), Qt::Key_Delete);
    QCOMPARE(answerer.texts(),
             QStringList{QStringLiteral("Are you sure that you want to remove \"a.lua\", "
                                        "\"c.lua\"?")});
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Confirmation);
    QCOMPARE(answerer.shown.first().buttons, TMsgDlgButtons::YesNo);
}

void TestFilesManager::outlookIsStored()
{
    // Tiles is stored as "0" and details as "3" under ViewStyle.
    panel().mnuTiles->trigger();
    QCOMPARE(panel().viewStyle(), TFilesManager::vsTiles);
    QCOMPARE(ReadIniValue("FileManager", "ViewStyle", "?"), QStringLiteral("0"));
    panel().mnuDetails->trigger();
    QCOMPARE(panel().viewStyle(), TFilesManager::vsDetails);
    QCOMPARE(ReadIniValue("FileManager", "ViewStyle", "?"), QStringLiteral("3"));
    // Separators become "-", so the whole popup layout, including the Outlook entry, is compared
    // in one check.
    const QStringList entries = [this] {
        QStringList texts;
        for (QAction *item : panel().FilesPopupMenu->actions())
            texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }();
    QCOMPARE(entries, QStringList({"Run", "View", "Hex View", "Compile", "Delete...", "Download...",
                                   "New Folder...", "-", "Refresh Files List", "Outlook", "-",
                                   "Format..."}));
}

void TestFilesManager::oneNameProposesItsExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("with extension") << "init.lua"
                                    << "*.lua";
    QTest::newRow("without extension") << "README"
                                       << "*";
}

// One name asks for a file name; cancelling downloads nothing.
void TestFilesManager::oneNameProposesItsExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    TScriptedAnswerer answerer;
    (*fForm)->fileDownloads()->espDownloadFilesSaveAsDialog(name, true);
    QCOMPARE(answerer.fileRequests.size(), 1);
    const TFileDialogRequest &request = answerer.fileRequests.first();
    QCOMPARE(request.kind, TFileDialogRequest::Kind::Save);
    QCOMPARE(request.title, QStringLiteral("Save ") + name + QStringLiteral(" as"));
    QCOMPARE(request.fileName, name);
    // The second '|'-separated part of the filter comes from the extension: *.lua for init.lua,
    // and * for README, which has none.
    QCOMPARE(request.filter.section(QLatin1Char('|'), 1, 1), pattern);
    // When the request is cancelled, no message is shown and no editor page is opened.
    QVERIFY(answerer.shown.isEmpty());
    QCOMPARE((*fForm)->editorCommands()->pages()->count(), 0);
}

void TestFilesManager::placesOfTheCommands()
{
    const TUploadCommands &uploads = *(*fForm)->uploadCommands();
    QCOMPARE(uploads.actFileUploadToESP->text(), QStringLiteral("Save to ESP"));
    QCOMPARE(uploads.actFileUploadToESP->toolTip(), QStringLiteral("Save current file to ESP"));
    QCOMPARE(uploads.actFileUploadToESP->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    QCOMPARE(uploads.actFileUploadToESPandRun->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(uploads.actFileUploadToESPandRun->toolTip(),
             QStringLiteral("Save and Run Current file"));
    QCOMPARE(uploads.actUploadFilesToESP->toolTip(),
             QStringLiteral("Upload files from computer to ESP..."));
    const QList<QAction *> esp = (*fForm)->espMenu()->actions();
    // at > 0 means the upload-to-ESP action is in the menu and is not its first entry.
    const qsizetype at = esp.indexOf(uploads.actFileUploadToESP);
    QVERIFY(at > 0);
    // Six entries follow one another, starting at upload-to-ESP and ending with espUploadPlace.
    QCOMPARE(esp.mid(at, 6),
             QList<QAction *>({uploads.actFileUploadToESP, uploads.actFileUploadToESPandRun,
                               uploads.actFileUploadAllToESP, uploads.actUploadFilesToESP,
                               (*fForm)->projectSyncCommand()->actUploadChangedFiles,
                               (*fForm)->espUploadPlace()}));
    const QList<QAction *> tools = (*fForm)->toolBar()->actions();
    const qsizetype place = tools.indexOf((*fForm)->toolUploadPlace());
    // The two single-file upload actions sit directly before the toolbar's upload place.
    QCOMPARE(tools.mid(place - 2, 2),
             QList<QAction *>({uploads.actFileUploadToESP, uploads.actFileUploadToESPandRun}));
    // Disconnected: nothing to upload to.
    QVERIFY(!uploads.actFileUploadToESP->isEnabled());
    QVERIFY(!uploads.actUploadFilesToESP->isEnabled());
    // The panel is visible even with no board.
    QVERIFY(panel().isPanelVisible());
}

// Folders stand before the files whatever the order, with their own picture and no size.
void TestFilesManager::foldersComeFirst()
{
    // The folders are added after the files, yet they are listed first.
    fill({{"b.py", 4096}, {"a.py", 10}}, {{"lib", 0}, {"data", 0}});
    QCOMPARE(panel().rowTexts(0), QStringList({"lib", "data", "b.py", "a.py"}));
    // Column 1 reads "Folder" and column 2 stays blank for each folder row.
    QCOMPARE(panel().rowTexts(1).mid(0, 2), QStringList({"Folder", "Folder"}));
    QCOMPARE(panel().rowTexts(2).mid(0, 2), QStringList({"", ""}));
    // Folder rows get picture 5, while b.py keeps the picture scripts get in pictures.
    QCOMPARE(panel().rowPicture(0), 5);
    QCOMPARE(panel().rowPicture(2), 2);
    // Sorting by name orders the folders and the files, each within its own group.
    panel().ColumnClick(0);
    QCOMPARE(panel().rowTexts(0), QStringList({"data", "lib", "a.py", "b.py"}));
    panel().ColumnClick(0);
    QCOMPARE(panel().rowTexts(0), QStringList({"lib", "data", "b.py", "a.py"}));
    // On the size column the folders, having no size, keep their order, while a.py (10 B) comes
    // before b.py (4 KB).
    panel().ColumnClick(2);
    QCOMPARE(panel().rowTexts(0), QStringList({"lib", "data", "a.py", "b.py"}));
    // The root has no way up, and its path is "/".
    QVERIFY(!panel().rowTexts(0).contains(".."));
    QCOMPARE(panel().shownPath(), QStringLiteral("/"));
    QCOMPARE(panel().findChild<QLabel *>("FilesPath")->text(), QStringLiteral("/"));
}

void TestFilesManager::commandsOnFolders_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("fileCommands"); // Run, View and Hex View
    QTest::addColumn<bool>("compile");
    // Any folder in the selection turns off the file-only commands, even when a runnable script is
    // selected with it.
    QTest::newRow("Python: a folder") << 2 << "lib" << false << false;
    QTest::newRow("Python: a folder and a script") << 2 << "lib|main.py" << false << false;
    QTest::newRow("Python: a script") << 2 << "main.py" << true << false;
    // In the Lua-labelled dialect, Compile still follows init.lua when a folder is selected too.
    QTest::newRow("Lua: a folder and a script") << 1 << "lib|init.lua" << false << true;
}

// Run, View and Hex View act on a file; Delete and Download on folders too.
void TestFilesManager::commandsOnFolders()
{
    QFETCH(int, dialect);
    QFETCH(QString, selection);
    QFETCH(bool, fileCommands);
    QFETCH(bool, compile);
    (*fForm)->doSelectESPLanguage(dialect);
    fill({{"main.py", 1}, {"init.lua", 1}}, {{"lib", 0}});
    panel().setSelectedFiles(selection);
    // The selection reads back as written, since folders come first in the list, just as each row
    // lists them.
    QCOMPARE(panel().getSelectedFiles(QString()), selection);
    panel().UpdateCommands();
    QCOMPARE(panel().mnuRun->isEnabled(), fileCommands);
    QCOMPARE(panel().mnuView->isEnabled(), fileCommands);
    QCOMPARE(panel().mnuHexView->isEnabled(), fileCommands);
    QCOMPARE(panel().mnuCompile->isEnabled(), compile);
    // Download stays enabled for every row, folders included.
    QVERIFY(panel().actDownloadFiles->isEnabled());
    // No board: no folder to make one in.
    QVERIFY(!panel().mnuNewFolder->isEnabled());
}

void TestFilesManager::deleteNamesTheFolders()
{
    TScriptedAnswerer answerer;
    fill({{"a.py", 1}}, {{"lib", 0}});
    // A folder and a file are both selected, so the question must name both kinds.
    panel().setSelectedFiles(QStringLiteral("lib|a.py"));
    (*fForm)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fForm->get()));
    panel().FilesList()->setFocus();
    answerer.answers = {TModalResult::No};
    QTest::keyClick(panel().FilesList(), Qt::Key_Delete);
    // The folder is named with a trailing slash, and the question adds a warning about everything
    // inside it.
    QCOMPARE(answerer.texts(), QStringList{QStringLiteral(
                                   "Are you sure that you want to remove \"lib/\", \"a.py\"? A "
                                   "folder goes with everything in it.")});
    // Answering No leaves both rows in place.
    QCOMPARE(panel().rowTexts(0), QStringList({"lib", "a.py"}));
}

QTEST_MAIN(TestFilesManager)
#include "tst_filesmanager.moc"

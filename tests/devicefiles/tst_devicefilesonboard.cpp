/*
 * Drives the whole main window against a virtual board, as a user would, through the device-file
 * features: uploads from editors, dialogs and drops, folders, deletion, formatting, downloads,
 * viewing, running, stopping, rescue and project sync. TBoardWindow builds the board and its
 * listed port, starts the window from a settings text, and waits until the first files list has
 * loaded and nothing is pending. Each test then acts through menus, keys, actions or the window's
 * own methods. Dialogs are answered by a TScriptedAnswerer, whose recorded texts and file requests
 * the tests check. Results are read back from the board's flash folder on disk, and many steps
 * first wait for the global sendInProgress flag to clear.
 */
#include "console/deviceconsole.h"
#include "device/consolepanel.h"
#include "device/exchange.h"
#include "device/serialcommunication.h"
#include "devicefiles/boarddownload.h"
#include "devicefiles/filedownloads.h"
#include "devicefiles/filesmanager.h"
#include "devicefiles/fileview.h"
#include "devicefiles/projectsynccommand.h"
#include "devicefiles/uploadcommands.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/tabpages.h"
#include "platform/filefilters.h"
#include "platform/progressform.h"
#include "platform/settingsvalues.h"
#include "shell/projects.h"
#include "shell/sessionsettings.h"
#include "support/exactbytesfiles.h"
#include "support/listedport.h"
#include "support/realisticscripts.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"
#include "support/virtualboard.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QtTest>
#include <functional>

namespace
{

// Answers from a script and runs a step of the test when the Abort/Retry/Ignore question
// comes, as a user would do something before answering Retry.
class THookedAnswerer final : public IAnswerer
{
public:
    // The constructor registers this object as the answerer and the destructor unregisters it, so
    // the hook is in force only while the object lives. Declare it after the script it wraps, so
    // it is destroyed first while fScript still refers to a live object.
    explicit THookedAnswerer(TScriptedAnswerer &script) : fScript(script) { setAnswerer(this); }
    ~THookedAnswerer() override { setAnswerer(nullptr); }
    // Runs only for Abort/Retry/Ignore questions, and before the scripted answer is taken. A step
    // placed here can change the board before a Retry reads again. Left empty, the question is
    // simply answered from the script.
    std::function<void()> beforeRetryQuestion;

    TModalResult messageDlg(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons) override
    {
        if (buttons == TMsgDlgButtons::AbortRetryIgnore && beforeRetryQuestion)
            beforeRetryQuestion();
        return fScript.messageDlg(text, kind, buttons);
    }
    // Every other dialog passes straight to the script, so its records stay complete and the test
    // checks them as usual.
    void showMessage(const QString &text) override { fScript.showMessage(text); }
    bool inputQuery(const QString &caption, const QString &prompt, QString &value,
                    bool selectAll) override
    {
        return fScript.inputQuery(caption, prompt, value, selectAll);
    }
    QStringList fileDialog(const TFileDialogRequest &request) override
    {
        return fScript.fileDialog(request);
    }

private:
    TScriptedAnswerer &fScript;
};

// A started main window connected to a virtual board, its files list loaded.
class TBoardWindow
{
public:
    // Member order matters here: board is declared before fListed, so the board already exists and
    // has a port path when fListed is built from it. The firmware only decides the language value
    // that start() writes.
    explicit TBoardWindow(TVirtualBoard::Firmware firmware, const QStringList &boardArguments = {},
                          const QList<QPair<QString, QByteArray>> &boardFiles = {})
        : board(firmware, boardArguments, boardFiles), fListed(board.portPath()),
          fFirmware(firmware)
    {
    }

    // Returns false at once if the virtual board did not come up. Otherwise it writes the settings
    // text, starts the window and waits in stages, each with its own timeout, so why() can explain
    // a failure.
    bool start()
    {
        if (!board.isReady())
            return false;
        // The language value written to the settings is 1 for NodeMCU and 2 for MicroPython.
        const int language = fFirmware == TVirtualBoard::NodeMCU ? 1 : 2;
        // Sorted by name: the board lists its files in an order of its own.
        form = std::make_unique<TStartedMainForm>(
            folders, QStringLiteral("[Main]\nAutoConnectOnPortApear=1\ncurrentESPLanguage=%1\n"
                                    "[FileManager]\nColumnToSort=0\n")
                         .arg(language)
                         .toUtf8());
        // Waits 30 s for "Loading files list." to reach the log. It then waits up to 10 s until no
        // send is in progress, the progress form is hidden and the list's reload timer has
        // stopped, so each test starts from a settled list.
        return form->waitStarted() &&
               form->waitForLog(QStringLiteral("Loading files list."), 30000) &&
               QTest::qWaitFor(
                   [this] {
                       return !sendInProgress && !progressShown() &&
                              !panel().findChild<QTimer *>("RefreshListTimer")->isActive();
                   },
                   10000);
    }

    // Valid only after start() has created the form.
    TMainForm &main() { return **form; }
    // Why start() failed: the board's error or the window's log.
    QString why() const { return board.isReady() && form ? form->log().join('\n') : board.error(); }
    TFilesManager &panel() { return *main().filesManager(); }
    TUploadCommands &uploads() { return *main().uploadCommands(); }
    bool progressShown() { return main().progressForm()->isVisible(); }
    // The path of name inside the board's flash folder on disk, where tests read and write the
    // board's files directly.
    QString flashFile(const QString &name) const { return board.flashFolder() + '/' + name; }
    int codePage() { return main().serialCommunication()->codePage(); }
    // Files "on the computer" live in a local subfolder of the test root, kept apart from the
    // flash folder.
    QString local(const QString &name) const { return folders.root() + "/local/" + name; }
    // Creates the local folder if it is missing, writes content there and returns the file's path.
    QString makeLocal(const QString &name, const QByteArray &content) const
    {
        QDir().mkpath(folders.root() + "/local");
        writeTextFile(local(name), content);
        return local(name);
    }
    // Reloads the list now and gives its names.
    QStringList reload()
    {
        // Column 0 of the panel holds the names; column 1 holds the kind, such as "Folder".
        main().actFilesListExecute();
        return panel().rowTexts(0);
    }
    bool logHas(const QString &text) const { return form->log().join('\n').contains(text); }
    TEditor *currentEditor() { return main().editorCommands()->CurrentEditor(); }
    // Presses key in the current editor as a user does: window active, editor focused.
    void pressInEditor(QKeyCombination key)
    {
        // The window must be active and the control focused before the key goes in. UpdateCommands
        // then sets the upload actions' enabled state for this editor.
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        QsciScintilla *control = currentEditor()->EditorControl();
        control->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return control->hasFocus(); }, 2000));
        uploads().UpdateCommands();
        QTest::keyClick(control, key.key(), key.keyboardModifiers());
        // Waits up to 30 s for the board exchange the key started to end.
        QVERIFY(QTest::qWaitFor([] { return !sendInProgress; }, 30000));
    }
    void trigger(QAction *action)
    {
        // Both command sets refresh first, so the check sees the state the current editor and
        // selection give, not one left over from an earlier step. A disabled action fails the
        // check with its object name.
        uploads().UpdateCommands();
        panel().UpdateCommands();
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        action->trigger();
    }
    // Drops local files (or folders) onto the list, as a drag from a file manager does.
    void drop(const QStringList &paths)
    {
        // The mime data carries the files as local-file URLs, as a file manager's drag does.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget *target = panel().FilesList()->viewport();
        // Both events go synchronously to the viewport at (5, 5) with a copy action. The enter
        // event comes first so the view can accept the drag before the drop arrives.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // Double-clicks the row called name as the mouse does it: a click, then the second press.
    void doubleClick(const QString &name)
    {
        QAbstractItemView *view = panel().FilesList();
        // The row is looked up by name in the names column; a name that is not shown fails the
        // helper's check.
        const int row = int(panel().rowTexts(0).indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        // The clicks land at the centre of the row's name cell.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        // Then waits up to 30 s for anything the double click sent to the board.
        QVERIFY(QTest::qWaitFor([] { return !sendInProgress; }, 30000));
    }

    // Declared first, so the temporary folders are destroyed last, after the window and the board
    // are gone.
    TTestFolders folders;
    TVirtualBoard board;
    // Declared after board, so the window is destroyed before the board it talks to.
    std::unique_ptr<TStartedMainForm> form;

private:
    // Built from the board's port path in the constructor, so it is only valid once board exists.
    TListedPort fListed;
    TVirtualBoard::Firmware fFirmware;
};

// NodeMCU is the only other firmware these tests use, so false means Lua.
bool isPython(TVirtualBoard::Firmware firmware)
{
    return firmware == TVirtualBoard::MicroPython;
}

} // namespace

class TestDeviceFilesOnBoard : public QObject
{
    Q_OBJECT
private slots:
    // Set once, before any test case starts a window.
    void initTestCase() { qputenv("ZARVEX_PORTS_ONLY", "1"); }
    void editorUploads_data();
    void editorUploads();
    void chosenFilesStopAtTheFirstFailure_data();
    void chosenFilesStopAtTheFirstFailure();
    void droppedFilesUploadAndReload();
    void foldersThroughThePanel();
    void deleteAndFormat();
    void downloadSeveralIntoAFolder_data();
    void downloadSeveralIntoAFolder();
    void failedReadAsksHowToGoOn_data();
    void failedReadAsksHowToGoOn();
    void viewAndSaveAs_data();
    void viewAndSaveAs();
    void unsafeBoardNameIsRefused();
    void doubleClickBySetting();
    void reloadWaitsForARunningUpload();
    void unusualNamesThroughTheWindow_data();
    void unusualNamesThroughTheWindow();
    void largeAndBinaryFilesAtRealSpeed_data();
    void largeAndBinaryFilesAtRealSpeed();
    void exactBytesThroughTheWindow_data();
    void exactBytesThroughTheWindow();
    void busyBoards_data();
    void busyBoards();
    void rescueThroughTheEspMenu_data();
    void rescueThroughTheEspMenu();
    void uploadChangedFilesFromTheMenus_data();
    void uploadChangedFilesFromTheMenus();

private:
    void firmwares();
};

// Adds one firmware column with a row for each of the two firmwares. Each *_data slot that calls
// it runs its test once per firmware.
void TestDeviceFilesOnBoard::firmwares()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::newRow("NodeMCU") << TVirtualBoard::NodeMCU;
    QTest::newRow("MicroPython") << TVirtualBoard::MicroPython;
}

void TestDeviceFilesOnBoard::editorUploads_data()
{
    firmwares();
}

// "Save to ESP" saves first; "Save to ESP and Run" runs; "Save All Opened Files to ESP" sends
// the unsaved text and leaves the editors modified.
void TestDeviceFilesOnBoard::editorUploads()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    const QString ext = isPython(firmware) ? ".py" : ".lua";

    const QString first = window.makeLocal("first" + ext, "x = 1\n");
    window.main().DoOpenFile(first);
    TEditor *editor = window.currentEditor();
    QVERIFY(editor);
    // This text differs from the file on disk, so the editor is modified and Save to ESP has to
    // save locally before it sends.
    const QByteArray saved = "x = 'Saved'\nprint(x)\n";
    editor->EditorControl()->setText(QString::fromUtf8(saved));
    QVERIFY(editor->IsModified());
    // Ctrl+U in the editor is "Save to ESP", not the editor control's lower case.
    editor->EditorControl()->selectAll();
    window.pressInEditor(Qt::CTRL | Qt::Key_U);
    // Save to ESP wrote the local file, cleared the modified flag, sent the same bytes to the
    // board and added the name to the list.
    QCOMPARE(readFileBytes(first), saved);
    QVERIFY(!editor->IsModified());
    QCOMPARE(readFileBytes(window.flashFile("first" + ext)), saved);
    QVERIFY(window.panel().rowTexts(0).contains("first" + ext));

    const QByteArray program =
        isPython(firmware) ? "print('ran', 6 * 7)\n" : "print('ran ' .. 6 * 7)\n";
    editor->EditorControl()->setText(QString::fromUtf8(program));
    // The console shows the Build page; a run brings its output to the front.
    TConsolePanel *console = window.main().consolePanel();
    // Picks the Build page by its tab text. The check after the loop proves the output page is not
    // in front before the run.
    for (int page = 0; page < console->count(); ++page) {
        if (console->tabText(page) == QStringLiteral("Build"))
            console->setCurrentIndex(page);
    }
    QVERIFY(console->currentWidget() != console->outputPage());
    // Save to ESP and Run saves, sends and runs. The output page comes to the front, and the board
    // prints 6 * 7 = 42.
    window.trigger(window.uploads().actFileUploadToESPandRun);
    QCOMPARE(console->currentWidget(), console->outputPage());
    QCOMPARE(readFileBytes(window.flashFile("first" + ext)), program);
    QVERIFY2(QTest::qWaitFor([&] { return window.logHas("ran 42"); }, 10000),
             qPrintable(window.form->log().join('\n')));

    const QString second = window.makeLocal("second.txt", "old\n");
    window.main().DoOpenFile(second);
    TEditor *other = window.currentEditor();
    QVERIFY(other != editor);
    // Both editors now hold text unlike their saved files. The second text has no final line end,
    // which must reach the board unchanged.
    editor->EditorControl()->setText("first unsaved\n");
    other->EditorControl()->setText("second unsaved\nno final line end");
    window.trigger(window.uploads().actFileUploadAllToESP);
    QCOMPARE(readFileBytes(window.flashFile("first" + ext)), QByteArray("first unsaved\n"));
    QCOMPARE(readFileBytes(window.flashFile("second.txt")),
             QByteArray("second unsaved\nno final line end"));
    // Save All sends only the editors' text, so both stay modified. Their files on disk keep what
    // was last saved: the program for the first, "old\n" for the second.
    QVERIFY(editor->IsModified());
    QVERIFY(other->IsModified());
    QCOMPARE(readFileBytes(first), program);
    QCOMPARE(readFileBytes(second), QByteArray("old\n"));
    QVERIFY(answerer.shown.isEmpty());
    QVERIFY2(window.logHas("Saved 2 files to ESP: first" + ext + ", second.txt"),
             qPrintable(window.form->log().join('\n')));

    // An untitled text whose save is cancelled sends nothing: it has no name for the board.
    const QStringList before = QDir(window.board.flashFolder()).entryList(QDir::Files);
    // An empty name opens an untitled editor.
    window.main().DoOpenFile(QString());
    window.currentEditor()->EditorControl()->setText("untitled\n");
    window.trigger(window.uploads().actFileUploadToESP);
    // No file answer is scripted for this save dialog, so the save ends without a name.
    QCOMPARE(answerer.fileRequests.size(), 1);
    QCOMPARE(answerer.fileRequests.first().kind, TFileDialogRequest::Kind::Save);
    // Save All again sends first and second under their own names, so the list of file names in
    // flash is unchanged.
    window.trigger(window.uploads().actFileUploadAllToESP);
    QCOMPARE(QDir(window.board.flashFolder()).entryList(QDir::Files), before);
    QVERIFY(answerer.shown.isEmpty());
}

void TestDeviceFilesOnBoard::chosenFilesStopAtTheFirstFailure_data()
{
    firmwares();
}

void TestDeviceFilesOnBoard::chosenFilesStopAtTheFirstFailure()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // No editor is open: files from the computer go all the same.
    QCOMPARE(window.main().editorCommands()->factory().EditorCount(), 0);
    window.uploads().UpdateCommands();
    // With no editor open, the single-file Save to ESP is disabled, while Upload Files stays
    // usable.
    QVERIFY(!window.uploads().actFileUploadToESP->isEnabled());
    // two.txt is named but never written, so its upload is the one that fails, between a good
    // first file and a third.
    answerer.fileAnswers = {{window.makeLocal("one.txt", "1\n"), window.local("two.txt"),
                             window.makeLocal("three.txt", "3\n")}};
    window.trigger(window.uploads().actUploadFilesToESP);

    QCOMPARE(answerer.fileRequests.size(), 1);
    QCOMPARE(answerer.fileRequests.first().title, QStringLiteral("Upload files to ESP"));
    // Opened on "All files", the last of the types.
    const TFileDialogRequest &request = answerer.fileRequests.first();
    // filterIndex counts from 1, hence the - 1 when indexing the list of name filters.
    QCOMPARE(fileFiltersToNameFilters(request.filter).at(request.filterIndex - 1),
             QStringLiteral("All files (*.*)"));
    QVERIFY(answerer.fileRequests.first().multiSelect);
    // The first file is on the board before the failure. The error names the second file, and the
    // third is never sent.
    QCOMPARE(readFileBytes(window.flashFile("one.txt")), QByteArray("1\n"));
    QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Cannot upload file \"two.txt\".")});
    QVERIFY(!QFile::exists(window.flashFile("three.txt")));
    // The list still reloads and shows the file that did arrive.
    QTRY_VERIFY(window.panel().rowTexts(0).contains("one.txt"));
}

void TestDeviceFilesOnBoard::droppedFilesUploadAndReload()
{
    TBoardWindow window(TVirtualBoard::NodeMCU);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // The panel accepts drops only while connected; this is checked again after the disconnect
    // below.
    QVERIFY(window.panel().acceptsFiles());
    window.drop({window.makeLocal("d1.lua", "print(1)\n"), window.makeLocal("d2.txt", "two\n")});

    QCOMPARE(readFileBytes(window.flashFile("d1.lua")), QByteArray("print(1)\n"));
    QCOMPARE(readFileBytes(window.flashFile("d2.txt")), QByteArray("two\n"));
    // After a drop the list reloads from a timer set to DroppedFilesReload, not at once;
    // QTRY_COMPARE waits for the timer to fire.
    const auto *reloadTimer = window.panel().findChild<QTimer *>("RefreshListTimer");
    QVERIFY(reloadTimer->isActive());
    QCOMPARE(reloadTimer->interval(), TUploadCommands::DroppedFilesReload);
    QTRY_COMPARE(window.panel().rowTexts(0).size(), 2);
    QVERIFY(answerer.shown.isEmpty());

    // Disconnected, the panel is empty and uploads no files.
    window.main().serialCommunication()->setConnected(false);
    QTRY_VERIFY(!window.panel().acceptsFiles());
    QTRY_COMPARE(window.panel().rowTexts(0), QStringList());
    window.drop({window.makeLocal("d3.txt", "three\n")});
    QVERIFY(!QFile::exists(window.flashFile("d3.txt")));
}

// A MicroPython board's folders through the panel as a user works them: a double click enters
// a folder and ".." goes up, uploads and drops land in the folder shown, View and Run get the
// full path, a folder downloads as a tree, the menu makes one and Delete removes one with
// everything in it.
void TestDeviceFilesOnBoard::foldersThroughThePanel()
{
    TBoardWindow window(TVirtualBoard::MicroPython);
    // The tree is written to flash before start(), so the first listing already shows it.
    writeTree(window.board.flashFolder(), {{"main.py", "print('main')\n"},
                                           {"lib/greet.py", "print('greet ' + 'ran')\n"},
                                           {"lib/drivers/d.py", "D = 1\n"}});
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    TFilesManager &panel = window.panel();
    // Folders sort ahead of files, and column 1 marks the folder's kind.
    QTRY_COMPARE(panel.rowTexts(0), QStringList({"lib", "main.py"}));
    QCOMPARE(panel.rowTexts(1).first(), QStringLiteral("Folder"));
    QCOMPARE(panel.shownPath(), QStringLiteral("/"));

    window.doubleClick("lib");
    QCOMPARE(panel.shownPath(), QStringLiteral("/lib"));
    QCOMPARE(panel.findChild<QLabel *>("FilesPath")->text(), QStringLiteral("/lib"));
    // Inside a folder, ".." comes first, then folders, then files, each group sorted by name.
    QCOMPARE(panel.rowTexts(0), QStringList({"..", "drivers", "greet.py"}));

    const QByteArray up = "print('up ' + 'here')\n";
    // The upload lands in /lib, the folder shown, not at the root.
    answerer.fileAnswers = {{window.makeLocal("up.py", up)}};
    window.trigger(window.uploads().actUploadFilesToESP);
    QCOMPARE(readFileBytes(window.flashFile("lib/up.py")), up);
    QVERIFY(!QFile::exists(window.flashFile("up.py")));
    // Since 7 is odd, (i * 7) % 256 takes every byte value within the first 256 steps. The dropped
    // tree therefore carries a true binary file, and also an empty folder given with a trailing
    // slash.
    QByteArray table;
    for (int i = 0; i < 5000; ++i)
        table += char((i * 7) % 256);
    writeTree(window.local("package"),
              {{"pkg/mod.py", "M = 2\n"}, {"pkg/data/table.bin", table}, {"pkg/empty/", {}}});
    // Dropping a folder uploads it as a whole tree under the folder shown. The two trees are then
    // compared entry by entry.
    window.drop({window.local("package/pkg")});
    QCOMPARE(readTree(window.flashFile("lib/pkg")), readTree(window.local("package/pkg")));
    QTRY_COMPARE(panel.rowTexts(0), QStringList({"..", "drivers", "pkg", "greet.py", "up.py"}));

    // The file is selected by its bare name. View puts the path below the root in the title and
    // reads the file at that path.
    panel.setSelectedFiles(QStringLiteral("greet.py"));
    window.trigger(panel.mnuView);
    const QList<TFileView *> views = window.main().findChildren<TFileView *>();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.first()->windowTitle(), QStringLiteral("lib/greet.py"));
    // The viewer's text is turned back into board bytes with the connection's code page before the
    // comparison.
    QCOMPARE(boardTextBytes(views.first()->text(), window.codePage()),
             readFileBytes(window.flashFile("lib/greet.py")));
    views.first()->close();
    // Run also uses the full path; the log line comes from the board running lib/greet.py.
    window.trigger(panel.mnuRun);
    QVERIFY2(window.form->waitForLog(QStringLiteral("greet ran"), 10000),
             qPrintable(window.form->log().join('\n')));
    // Waits for the run's exchange to end, plus 300 ms more, before the next command.
    QTRY_VERIFY(!sendInProgress);
    QTest::qWait(300);
    // "Save to ESP and Run": the editor's file goes into the folder shown and runs by its path.
    const QByteArray saved = "print('saved ' + 'in lib')\n";
    window.main().DoOpenFile(window.makeLocal("saved.py", saved));
    window.trigger(window.uploads().actFileUploadToESPandRun);
    // The saved file goes into /lib, the folder still shown, and runs from there.
    QCOMPARE(readFileBytes(window.flashFile("lib/saved.py")), saved);
    QVERIFY2(window.form->waitForLog(QStringLiteral("saved in lib"), 10000),
             qPrintable(window.form->log().join('\n')));
    QTRY_VERIFY(!sendInProgress);
    QTest::qWait(300);

    window.doubleClick("..");
    QCOMPARE(panel.shownPath(), QStringLiteral("/"));
    // Going up selects the folder just left.
    QCOMPARE(panel.getSelectedFiles(), QStringList{"lib"});
    const QString down = window.folders.root() + "/down";
    QDir().mkpath(down);
    answerer.fileAnswers = {{down}};
    window.trigger(panel.actDownloadFiles);
    // Downloading a folder asks for a folder rather than a file name, then copies the whole tree
    // into it.
    QCOMPARE(answerer.fileRequests.last().kind, TFileDialogRequest::Kind::Folder);
    QCOMPARE(readTree(down + "/lib"), readTree(window.flashFile("lib")));
    // The ten entries include up.py, saved.py and the dropped pkg tree with its empty folder,
    // besides the original files.
    QCOMPARE(readTree(down + "/lib").size(), 10);
    // The tree's files open in no editor: the one editor is the saved file's.
    QCOMPARE(window.main().editorCommands()->factory().EditorCount(), 1);

    // "New Folder..." from the panel's menu.
    answerer.inputs = {QStringLiteral("made")};
    QAbstractItemView *list = panel.FilesList();
    // Emitting the signal opens the list's context menu as a right click would. The click then
    // lands on the centre of the New Folder entry.
    emit list->customContextMenuRequested(QPoint(20, 5));
    QMenu *menu = panel.FilesPopupMenu;
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(panel.mnuNewFolder->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(panel.mnuNewFolder).center());
    // Waits until the menu has closed and the board exchange has ended. The new folder is then
    // listed and selected.
    QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible() && !sendInProgress; }, 10000));
    QVERIFY(QFileInfo(window.flashFile("made")).isDir());
    QCOMPARE(panel.rowTexts(0), QStringList({"lib", "made", "main.py"}));
    QCOMPARE(panel.getSelectedFiles(), QStringList{"made"});

    // Delete asks, then the folder goes with everything in it.
    panel.setSelectedFiles(QStringLiteral("lib"));
    window.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form->get()));
    list->setFocus();
    answerer.answers = {TModalResult::Yes};
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(QTest::qWaitFor([] { return !sendInProgress; }, 30000));
    QVERIFY(!QFile::exists(window.flashFile("lib")));
    QCOMPARE(panel.rowTexts(0), QStringList({"made", "main.py"}));
    // The first text comes from the New Folder prompt. In the delete question, the quoted name of
    // a folder ends in "/".
    QCOMPARE(answerer.texts(),
             QStringList({"New Folder", "Are you sure that you want to remove \"lib/\"? A folder "
                                        "goes with everything in it."}));
}

void TestDeviceFilesOnBoard::deleteAndFormat()
{
    TBoardWindow window(TVirtualBoard::NodeMCU);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // The files are written straight to flash, so only the reload makes them appear.
    for (const char *name : {"a.lua", "b.lua", "c.lua"})
        writeTextFile(window.flashFile(name), "x\n");
    QCOMPARE(window.reload().size(), 3);
    // NodeMCU's file system is flat: the panel offers no new folder.
    window.panel().UpdateCommands();
    QVERIFY(!window.panel().mnuNewFolder->isEnabled());

    // Several names are selected in one string, joined with '|'.
    window.panel().setSelectedFiles(QStringLiteral("a.lua|c.lua"));
    window.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form->get()));
    window.panel().FilesList()->setFocus();
    answerer.answers = {TModalResult::Yes};
    // The question lists each selected name in quotes, in order, and only those two files go.
    window.trigger(window.panel().mnuDelete);
    QCOMPARE(answerer.texts(),
             QStringList{"Are you sure that you want to remove \"a.lua\", \"c.lua\"?"});
    QCOMPARE(window.panel().rowTexts(0), QStringList{"b.lua"});
    QVERIFY(!QFile::exists(window.flashFile("a.lua")));
    QVERIFY(QFile::exists(window.flashFile("b.lua")));

    answerer.shown.clear();
    // Format asks once (Yes) and reports once (OK). Afterwards the flash folder holds no files and
    // the list empties.
    answerer.answers = {TModalResult::Yes, TModalResult::OK};
    window.trigger(window.panel().mnuFormat);
    QCOMPARE(answerer.texts(), QStringList({"All files will be removed from ESP. Are you sure "
                                            "that you want to format the ESP file system?",
                                            "Format done."}));
    QCOMPARE(QDir(window.board.flashFolder()).entryList(QDir::Files), QStringList());
    QTRY_COMPARE(window.panel().rowTexts(0), QStringList());
}

void TestDeviceFilesOnBoard::downloadSeveralIntoAFolder_data()
{
    firmwares();
}

// One folder question for all; each file saved under its name, byte for byte, and opened.
void TestDeviceFilesOnBoard::downloadSeveralIntoAFolder()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // One text has a final line end, one has none and one starts with blank lines, so line ends
    // must come back exactly as they were.
    QList<QPair<QString, QByteArray>> files{
        {"a.lua", "x = 1\nprint(x)\n"},
        {"b.txt", "no final line end"},
        {"c.txt", "\n\nblank lines first\n"},
    };
    QStringList names;
    for (const auto &[name, content] : files) {
        writeTextFile(window.flashFile(name), content);
        names.append(name);
    }
    window.reload();
    window.panel().setSelectedFiles(names.join('|'));
    const QString folder = window.folders.root() + "/down";
    QDir().mkpath(folder);
    answerer.fileAnswers = {{folder}};
    // A single folder answer serves every selected file.
    window.trigger(window.panel().actDownloadFiles);

    QCOMPARE(answerer.fileRequests.size(), 1);
    const TFileDialogRequest &request = answerer.fileRequests.first();
    QCOMPARE(request.kind, TFileDialogRequest::Kind::Folder);
    QCOMPARE(request.title, QStringLiteral("Select folder where the file(s) will be saved"));
    QCOMPARE(request.okCaption, QStringLiteral("Select"));
    for (const auto &[name, content] : files)
        QCOMPARE(readFileBytes(folder + '/' + name), content);
    const TEditorFactory &editors = window.main().editorCommands()->factory();
    // One editor opens per file, in the order of the selection.
    QCOMPARE(editors.EditorCount(), int(files.size()));
    for (int i = 0; i < editors.EditorCount(); ++i)
        QCOMPARE(editors.editorAt(i)->FileName(), folder + '/' + names.at(i));
    QVERIFY(answerer.shown.isEmpty());
    QVERIFY(!window.progressShown());
}

void TestDeviceFilesOnBoard::failedReadAsksHowToGoOn_data()
{
    QTest::addColumn<QList<TModalResult>>("answers");
    QTest::addColumn<bool>("appearsMeanwhile");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("saved");
    // late.py is missing on the board at first and sits between a.py and c.py, so each row decides
    // what happens to c.py. The columns are the scripted answers, whether late.py appears before
    // the first question, the number of questions and the files saved.
    QTest::newRow("Retry reads again") << QList<TModalResult>{TModalResult::Retry} << true << 1
                                       << QStringList({"a.py", "c.py", "late.py"});
    QTest::newRow("Retry, then Ignore")
        << QList<TModalResult>{TModalResult::Retry, TModalResult::Ignore} << false << 2
        << QStringList({"a.py", "c.py"});
    QTest::newRow("Ignore skips to the next")
        << QList<TModalResult>{TModalResult::Ignore} << false << 1 << QStringList({"a.py", "c.py"});
    QTest::newRow("Abort stops") << QList<TModalResult>{TModalResult::Abort} << false << 1
                                 << QStringList({"a.py"});
}

// The MicroPython board fails the read of a missing file.
void TestDeviceFilesOnBoard::failedReadAsksHowToGoOn()
{
    QFETCH(QList<TModalResult>, answers);
    QFETCH(bool, appearsMeanwhile);
    QFETCH(int, questions);
    QFETCH(QStringList, saved);
    TBoardWindow window(TVirtualBoard::MicroPython);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer script;
    THookedAnswerer answerer(script);
    writeTextFile(window.flashFile("a.py"), "a = 1\n");
    writeTextFile(window.flashFile("c.py"), "c = 3\n");
    if (appearsMeanwhile)
        answerer.beforeRetryQuestion = [&] { writeTextFile(window.flashFile("late.py"), "l\n"); };
    const QString folder = window.folders.root() + "/down";
    QDir().mkpath(folder);
    script.fileAnswers = {{folder}};
    script.answers = answers;
    // Downloads three names into the folder, in this order.
    window.main().fileDownloads()->espDownloadFilesSaveAsDialog("a.py|late.py|c.py", false);

    const QString question =
        QStringLiteral("Problem downloading file \"late.py\". Select how to continue.");
    // With Retry, Ignore: the first Retry still finds no file, so a second question comes, and
    // Ignore skips late.py and saves c.py. Abort keeps only a.py.
    QCOMPARE(script.texts(), QStringList(questions, question));
    QCOMPARE(script.shown.first().buttons, TMsgDlgButtons::AbortRetryIgnore);
    QCOMPARE(script.shown.first().kind, TMsgDlgType::Error);
    QCOMPARE(QDir(folder).entryList(QDir::Files), saved);
    QVERIFY(!window.progressShown());
    // openInEditor false: nothing opened.
    QCOMPARE(window.main().editorCommands()->factory().EditorCount(), 0);
}

void TestDeviceFilesOnBoard::viewAndSaveAs_data()
{
    firmwares();
}

void TestDeviceFilesOnBoard::viewAndSaveAs()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    const QString name = isPython(firmware) ? "view.py" : "view.lua";
    const QByteArray content = "-- a board file\nprint('viewed')\n";
    writeTextFile(window.flashFile(name), content);

    // espViewFile returns true once the view is open, and no progress form remains afterwards.
    QVERIFY(window.main().fileDownloads()->espViewFile(name));
    QVERIFY(!window.progressShown());
    const QList<TFileView *> views = window.main().findChildren<TFileView *>();
    QCOMPARE(views.size(), 1);
    // Held in a QPointer because Save As answered Yes closes and deletes the view, which the later
    // view.isNull() check waits for.
    QPointer<TFileView> view = views.first();
    QVERIFY(view->isVisible());
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->windowTitle(), name);
    // The viewer's text converts back to the exact board bytes under the connection's code page.
    QCOMPARE(boardTextBytes(view->text(), window.codePage()), content);
    // A lexer is set, and it matches the firmware's language.
    QVERIFY(view->editor()->lexer());
    QCOMPARE(QString::fromLatin1(view->editor()->lexer()->language()),
             isPython(firmware) ? QStringLiteral("Python") : QStringLiteral("Lua"));

    const QString saved = window.folders.root() + "/saved-" + name;
    answerer.fileAnswers = {{saved}};
    // Yes answers whether to open the saved file in an editor.
    answerer.answers = {TModalResult::Yes};
    view->findChild<QAction *>("actSaveAs")->trigger();
    QCOMPARE(answerer.fileRequests.first().kind, TFileDialogRequest::Kind::Save);
    // The save dialog proposes the board name as the file name.
    QCOMPARE(answerer.fileRequests.first().fileName, name);
    QCOMPARE(readFileBytes(saved), content);
    QCOMPARE(answerer.texts(), QStringList{"File \"" + saved +
                                           "\" has been saved. Do you want to open it in editor?"});
    QTRY_VERIFY(view.isNull());
    QVERIFY(window.currentEditor());
    QCOMPARE(window.currentEditor()->FileName(), saved);

    if (!isPython(firmware)) {
        // Hex View (its menu entry hidden) dumps the file into the log.
        window.reload();
        window.panel().setSelectedFiles(name);
        window.trigger(window.panel().mnuHexView);
        // The line the dump prints at its end, not the echo of the script line that prints it.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return window.form->log().contains(QStringLiteral("--HexDump done.")); },
                     10000),
                 qPrintable(window.form->log().join('\n')));
        // The dump reaches the log in chunks as it comes: a row may span two log lines.
        QString dump = window.form->log().join(QString());
        // Spaces are removed so the hex digits of the file's first bytes read as one run.
        dump.remove(QLatin1Char(' '));
        QVERIFY2(dump.contains("2D2D206120626F61"), qPrintable(window.form->log().join('\n')));
    }
    if (isPython(firmware)) {
        // A read that fails opens nothing and says nothing.
        answerer.shown.clear();
        // espViewFile returns false for a file the board cannot read.
        QVERIFY(!window.main().fileDownloads()->espViewFile("missing.py"));
        QVERIFY(window.main().findChildren<TFileView *>().isEmpty());
        QVERIFY(answerer.shown.isEmpty());
    }
}

// NodeMCU names may hold "/": the board keeps and lists them, but saving into a folder
// refuses them and writes nothing outside it.
void TestDeviceFilesOnBoard::unsafeBoardNameIsRefused()
{
    TBoardWindow window(TVirtualBoard::NodeMCU);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // Files reach the board under their own name; this one is written by a board program.
    SendToESP(*window.main().serialCommunication(), "file.putcontents('../evil.lua', 'print(1)')",
              true, ">", 200);
    writeTextFile(window.flashFile("good.lua"), "print(2)\n");
    // The list shows that name just as the board stores it.
    QCOMPARE(window.reload(), QStringList({"../evil.lua", "good.lua"}));

    const QString outer = window.folders.root() + "/outer";
    const QString folder = outer + "/inner";
    QDir().mkpath(folder);
    window.panel().setSelectedFiles(QStringLiteral("../evil.lua|good.lua"));
    answerer.fileAnswers = {{folder}};
    window.trigger(window.panel().actDownloadFiles);

    // The refused name gives one error that quotes it. good.lua is still saved and opened, so one
    // refusal does not stop the rest.
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown.first().kind, TMsgDlgType::Error);
    QVERIFY2(answerer.texts().first().contains("\"../evil.lua\""),
             qPrintable(answerer.texts().first()));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"good.lua"});
    // outer, the parent of the chosen folder, stays empty, so nothing was written through "..".
    QCOMPARE(QDir(outer).entryList(QDir::Files), QStringList());
    QCOMPARE(window.main().editorCommands()->factory().EditorCount(), 1);
}

void TestDeviceFilesOnBoard::doubleClickBySetting()
{
    TBoardWindow window(TVirtualBoard::MicroPython);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    writeTextFile(window.flashFile("main.py"), "print('main ' + 'ran')\n");
    writeTextFile(window.flashFile("init.lua"), "print('lua')\n");
    window.reload();

    // "Run": main.py runs; init.lua is no MicroPython script.
    window.panel().setSelectedFiles(QStringLiteral("init.lua"));
    // In the default Run mode, double-clicking init.lua starts nothing; the log check below
    // confirms that no exec line for it was sent.
    window.panel().FilesListDblClick();
    window.panel().setSelectedFiles(QStringLiteral("main.py"));
    window.panel().FilesListDblClick();
    QVERIFY2(QTest::qWaitFor([&] { return window.logHas("main ran"); }, 10000),
             qPrintable(window.form->log().join('\n')));
    QVERIFY(!window.logHas("exec(open('init.lua')"));

    // "Activate editor": the open editor of that name comes to the front ...
    window.main().session()->layout.fileManagerDblClick = 2;
    const QString local = window.makeLocal("main.py", "x\n");
    window.main().DoOpenFile(local);
    // The board file of the editor that became active is selected.
    QCOMPARE(window.panel().getActiveFile(), QStringLiteral("main.py"));
    window.main().DoOpenFile(window.makeLocal("other.py", "y\n"));
    QCOMPARE(window.panel().getActiveFile(), QString());
    window.panel().setSelectedFiles(QStringLiteral("main.py"));
    window.panel().FilesListDblClick();
    // The editor of the local main.py comes back to the front, with no file dialog.
    QTRY_COMPARE(window.currentEditor()->FileName(), local);
    QVERIFY(answerer.fileRequests.isEmpty());
    // ... and a name without an editor is downloaded: the save dialog asks where.
    window.panel().setSelectedFiles(QStringLiteral("init.lua"));
    window.panel().FilesListDblClick();
    QCOMPARE(answerer.fileRequests.size(), 1);
    // The download asks where to save the single file, with its name in the dialog title.
    QCOMPARE(answerer.fileRequests.first().title, QStringLiteral("Save init.lua as"));

    // "View": the viewer opens.
    window.main().session()->layout.fileManagerDblClick = 1;
    window.panel().FilesListDblClick();
    QCOMPARE(window.main().findChildren<TFileView *>().size(), 1);
}

// The list's reload falls due while an upload waits for the board: it waits for the upload's end
// instead of breaking into it.
void TestDeviceFilesOnBoard::reloadWaitsForARunningUpload()
{
    TBoardWindow window(TVirtualBoard::NodeMCU);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // 300 lines make the upload last long enough for the short reload delay set below to fall due
    // during it.
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "x" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\n";
    const QString local = window.makeLocal("long.lua", text);
    window.panel().RefreshFileList(20);
    QVERIFY(window.main().uploadFileToESP(local, std::nullopt, true, false));
    QCOMPARE(readFileBytes(window.flashFile("long.lua")), text);
    // The reload runs after the upload and shows the new file, and no message appears.
    QVERIFY2(
        QTest::qWaitFor([&] { return window.panel().rowTexts(0).contains("long.lua"); }, 10000),
        qPrintable(window.form->log().join('\n')));
    QVERIFY(answerer.shown.isEmpty());
}

void TestDeviceFilesOnBoard::busyBoards_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("programText");
    QTest::addColumn<QString>("stopped"); // the log line of the stop
    QTest::newRow("MicroPython: main.py loops")
        << TVirtualBoard::MicroPython << "main.py"
        << QByteArray("import time\nwhile True:\n    print('tick')\n    time.sleep_ms(50)\n")
        << "main.py was running: interrupted";
    QTest::newRow("NodeMCU: init.lua prints from a timer")
        << TVirtualBoard::NodeMCU << "init.lua"
        << QByteArray("tmr.create():alarm(50, tmr.ALARM_AUTO, function() print('tick') end)\n")
        << "Stopped 1 timer.";
}

// Boards running their own program at the line's real speed: connecting recognises them and
// lists their files, Save to ESP and a download work, each after a restart that starts the
// program again, and the ESP menu's Stop stops it.
void TestDeviceFilesOnBoard::busyBoards()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, program);
    QFETCH(QByteArray, programText);
    QFETCH(QString, stopped);
    // 115200 baud paces the virtual board like a real line. The program is on flash from the
    // start, so the board is already running it while the window connects.
    TBoardWindow window(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")},
                        {{program, programText}});
    QVERIFY2(window.start(), qPrintable(window.why()));
    QVERIFY2(window.panel().rowTexts(0).contains(program), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // Restarts through the console's action. It counts the "tick" lines at that moment and waits
    // up to 10 s for more than five new ones, so the next step meets a board that is busy again.
    auto restart = [&] {
        QAction *restartAction = window.main().deviceConsole()->actNodeRestart;
        QTRY_VERIFY(restartAction->isEnabled());
        restartAction->trigger();
        const int ticks = window.form->logCount(QStringLiteral("tick"));
        // Booted, the program prints again.
        QTRY_VERIFY_WITH_TIMEOUT(window.form->logCount(QStringLiteral("tick")) > ticks + 5, 10000);
    };

    restart();
    const QString ext = isPython(firmware) ? ".py" : ".lua";
    const QByteArray saved =
        isPython(firmware) ? realisticPythonScript(120) : realisticLuaScript(120);
    // A realistic script is saved from an open editor with Ctrl+U while the program runs.
    window.main().DoOpenFile(window.makeLocal("app" + ext, saved));
    window.pressInEditor(Qt::CTRL | Qt::Key_U);
    QCOMPARE(readFileBytes(window.flashFile("app" + ext)), saved);

    restart();
    window.panel().setSelectedFiles("app" + ext);
    const QString folder = window.folders.root() + "/down";
    QDir().mkpath(folder);
    // A single-file download asks for a file path, so the answer names the file rather than the
    // folder.
    answerer.fileAnswers = {{folder + "/app" + ext}};
    window.trigger(window.panel().actDownloadFiles);
    QCOMPARE(readFileBytes(folder + "/app" + ext), saved);

    restart();
    // Stop lines already in the log are counted first, so only a new one passes the check.
    const int stopsBefore = window.form->logCount(stopped);
    QMenu *esp = window.main().findChild<QMenu *>(QStringLiteral("mnuESP"));
    QAction *stop = window.main().deviceConsole()->actStopProgram;
    QVERIFY(esp->actions().contains(stop));
    // The ESP menu is opened and Stop is chosen with Return, as from the keyboard.
    esp->popup(window.main().mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(esp));
    esp->setActiveAction(stop);
    QTest::keyClick(esp, Qt::Key_Return);
    QVERIFY2(QTest::qWaitFor([&] { return window.form->logCount(stopped) > stopsBefore; }, 10000),
             qPrintable(window.why()));
    QVERIFY(answerer.shown.isEmpty());
}

void TestDeviceFilesOnBoard::rescueThroughTheEspMenu_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("programText");
    QTest::addColumn<QString>("report");     // how the rescue's report starts
    QTest::addColumn<QString>("programNow"); // where the program is afterwards
    QTest::newRow("MicroPython: main.py catches KeyboardInterrupt")
        << TVirtualBoard::MicroPython << "main.py"
        << QByteArray("import time\nwhile True:\n    try:\n        print('busy')\n"
                      "        time.sleep_ms(100)\n    except KeyboardInterrupt:\n"
                      "        print('not now')\n")
        << "main.py was running: interrupted\nThe board was reset"
        << "main.py";
    QTest::newRow("NodeMCU: init.lua restarts the board every second")
        << TVirtualBoard::NodeMCU << "init.lua"
        << QByteArray("print('busy')\ntmr.create():alarm(1000, tmr.ALARM_SINGLE, function() "
                      "node.restart() end)\n")
        << "init.lua was renamed to init.lua.off"
        << "init.lua.off";
}

// A board that starts its troublesome program after a restart: the ESP menu's Rescue asks,
// resets the board, says what it did, and the board answers again with its files listed.
void TestDeviceFilesOnBoard::rescueThroughTheEspMenu()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, program);
    QFETCH(QByteArray, programText);
    QFETCH(QString, report);
    QFETCH(QString, programNow);
    TBoardWindow window(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // The program is written only now, and the restart starts it; more than two "busy" lines show
    // it is running.
    writeTextFile(window.flashFile(program), programText);
    QAction *restart = window.main().deviceConsole()->actNodeRestart;
    QTRY_VERIFY(restart->isEnabled());
    restart->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.form->logCount(QStringLiteral("busy")) > 2, 10000);

    // Yes answers the confirmation and OK answers the report.
    answerer.answers = {TModalResult::Yes, TModalResult::OK};
    QMenu *esp = window.main().findChild<QMenu *>(QStringLiteral("mnuESP"));
    QAction *rescue = window.main().deviceConsole()->actRescueBoard;
    QVERIFY(esp->actions().contains(rescue));
    QTRY_VERIFY(rescue->isEnabled());
    esp->popup(window.main().mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(esp));
    esp->setActiveAction(rescue);
    QTest::keyClick(esp, Qt::Key_Return);
    // Waits up to 30 s for both dialogs to have been shown.
    QVERIFY2(QTest::qWaitFor([&] { return answerer.shown.size() >= 2; }, 30000),
             qPrintable(answerer.texts().join('\n') + window.why()));
    QCOMPARE(answerer.shown.at(0).kind, TMsgDlgType::Confirmation);
    // The confirmation names what the rescue will touch: boot.py and main.py, or the renamed
    // init.lua.off.
    QVERIFY(answerer.shown.at(0).text.contains(isPython(firmware) ? "boot.py and main.py"
                                                                  : "init.lua.off"));
    QCOMPARE(answerer.shown.at(1).kind, TMsgDlgType::Information);
    QVERIFY2(answerer.shown.at(1).text.startsWith(report), qPrintable(answerer.shown.at(1).text));
    // The program's bytes survive under programNow. The old name still exists only when the name
    // did not change.
    QCOMPARE(readFileBytes(window.flashFile(programNow)), programText);
    QCOMPARE(QFileInfo::exists(window.flashFile(program)), program == programNow);

    // The board answers: its list, with the renamed program, comes through the panel.
    QTRY_VERIFY_WITH_TIMEOUT(window.panel().rowTexts(0).contains(programNow), 10000);
    const int busy = window.form->logCount(QStringLiteral("busy"));
    QVERIFY2(window.reload().contains(programNow), qPrintable(window.why()));
    // 1.5 s is longer than the NodeMCU program's 1 s restart cycle. An unchanged "busy" count
    // shows that the program did not start again.
    QTest::qWait(1500);
    QCOMPARE(window.form->logCount(QStringLiteral("busy")), busy);
}

// QTEST_MAIN supplies main(). The slot definitions after it are ordinary member definitions.
QTEST_MAIN(TestDeviceFilesOnBoard)
void TestDeviceFilesOnBoard::unusualNamesThroughTheWindow_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("name");
    // Each firmware gets the same seven names, built with its own extension.
    for (const auto firmware : {TVirtualBoard::NodeMCU, TVirtualBoard::MicroPython}) {
        const QString suffix = isPython(firmware) ? ".py" : ".lua";
        const char *board = isPython(firmware) ? "MicroPython" : "NodeMCU";
        // The names hold quotes, a backslash, '>', ';', "--", leading and trailing blanks,
        // non-ASCII characters and '|'. Each is a character that a command line or the '|'
        // selection string could misread.
        for (const QString &name :
             {"dq\"uote" + suffix, "sq'uote" + suffix, "back\\slash" + suffix, "gt>x;y --" + suffix,
              " spaces " + suffix, "é日本" + suffix, "pi|pe" + suffix})
            QTest::addRow("%s: %s", board, qPrintable(name)) << firmware << name;
    }
}

// Uploaded, listed, viewed, run and deleted through the window, each name exactly; the
// victim beside it untouched.
void TestDeviceFilesOnBoard::unusualNamesThroughTheWindow()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, name);
    TBoardWindow window(firmware);
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // victim.lua sits beside the uploaded file. At the end it must be the only file left in flash,
    // with its bytes unchanged.
    const QByteArray victim = "print('victim')\n";
    writeTextFile(window.flashFile("victim.lua"), victim);
    const QByteArray program = "print('ran ' .. 'here')\n";
    const QByteArray pythonProgram = "print('ran ' + 'here')\n";
    // The Python program joins its strings with + instead of Lua's ..; both print "ran here".
    const QByteArray &content = isPython(firmware) ? pythonProgram : program;

    QVERIFY(
        window.main().uploadFileToESP(window.makeLocal(name, content), std::nullopt, true, false));
    QVERIFY2(answerer.shown.isEmpty(), qPrintable(answerer.texts().join('\n')));
    // The reloaded list holds the name exactly as uploaded.
    QVERIFY2(window.reload().contains(name), qPrintable(window.panel().rowTexts(0).join('\n')));
    QVERIFY(window.main().fileDownloads()->espViewFile(name));
    const QList<TFileView *> views = window.main().findChildren<TFileView *>();
    QCOMPARE(views.size(), 1);
    QCOMPARE(boardTextBytes(views.first()->text(), window.codePage()), content);
    views.first()->close();
    // Downloaded from the panel's selection, as a user does it.
    const QString saved = window.folders.root() + "/downloaded." + QFileInfo(name).suffix();
    answerer.fileAnswers = {{saved}};
    // The list form is used because the string form splits on '|', which would break "pi|pe" in
    // two.
    window.panel().setSelectedFiles(QStringList{name});
    window.trigger(window.panel().actDownloadFiles);
    QCOMPARE(readFileBytes(saved), content);
    QTRY_VERIFY(!sendInProgress);

    // After the run, the test waits for the exchange to end and pauses 300 ms before the delete.
    QVERIFY(window.main().espRunFile(name));
    QVERIFY2(window.form->waitForLog(QStringLiteral("ran here"), 10000),
             qPrintable(window.form->log().join('\n')));
    QTRY_VERIFY(!sendInProgress);
    QTest::qWait(300);
    QVERIFY(window.main().currentESPLanguage()->espDeleteFile(name, false));
    QVERIFY2(!window.reload().contains(name), qPrintable(window.panel().rowTexts(0).join('\n')));
    QCOMPARE(QDir(window.board.flashFolder()).entryList(QDir::Files), QStringList{"victim.lua"});
    QCOMPARE(readFileBytes(window.flashFile("victim.lua")), victim);
}

void TestDeviceFilesOnBoard::largeAndBinaryFilesAtRealSpeed_data()
{
    firmwares();
}

// Through the window's commands on a board paced like the real line: a 200 KB text file up
// and down byte-identical, a 30 KB file viewed, a binary file saved byte for byte and shown as
// a hex dump rather than in an editor.
void TestDeviceFilesOnBoard::largeAndBinaryFilesAtRealSpeed()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    QByteArray big;
    // Lines with a growing number and 0 to 49 'w's are added until the text reaches 200 * 1024 =
    // 204800 bytes, so it ends a little past that size.
    for (int i = 0; big.size() < 200 * 1024; ++i)
        big += "x" + QByteArray::number(i) + " = '" + QByteArray(i % 50, 'w') + "'\n";
    QVERIFY(
        window.main().uploadFileToESP(window.makeLocal("big.txt", big), std::nullopt, true, false));
    QCOMPARE(readFileBytes(window.flashFile("big.txt")), big);
    const QString folder = window.folders.root() + "/down";
    QDir().mkpath(folder);
    answerer.fileAnswers = {{folder + "/big.txt"}};
    // A single name with a file answer is saved straight to that path.
    window.main().fileDownloads()->espDownloadFilesSaveAsDialog("big.txt", false);
    QCOMPARE(readFileBytes(folder + "/big.txt"), big);

    // The first 30 * 1024 = 30720 bytes are written to flash for the viewer.
    writeTextFile(window.flashFile("view.txt"), big.left(30 * 1024));
    QVERIFY(window.main().fileDownloads()->espViewFile("view.txt"));
    QList<TFileView *> views = window.main().findChildren<TFileView *>();
    QCOMPARE(views.size(), 1);
    QCOMPARE(boardTextBytes(views.first()->text(), window.codePage()), big.left(30 * 1024));
    views.first()->close();
    QTRY_VERIFY(window.main().findChildren<TFileView *>().isEmpty());
    if (!isPython(firmware)) {
        // The hex dump of the 30 KB file runs to its last row, 0x77F0.
        window.main().fileDownloads()->espHexViewFile("view.txt");
        QVERIFY2(QTest::qWaitFor([&] { return window.logHas("--HexDump done."); }, 60000),
                 qPrintable(window.form->log().join('\n').right(2000)));
        QVERIFY(window.form->log().join(QString()).contains("000077F0"));
        // The hex view returns with the board's prompt after the dump: the upload that follows
        // at once gets only its own answers.
    }

    QByteArray binary;
    // (i * 37) % 256 gives 0, 37, 74 and 111 for i = 0 to 3, which is 00 25 4A 6F, the row start
    // checked below. Since 37 is odd, the 4096 bytes take every byte value.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37) % 256);
    QVERIFY(window.main().uploadFileToESP(window.makeLocal("data.bin", binary), std::nullopt, true,
                                          false));
    QCOMPARE(readFileBytes(window.flashFile("data.bin")), binary);
    answerer.fileAnswers = {{folder + "/data.bin"}};
    const int editors = window.main().editorCommands()->factory().EditorCount();
    // Opening in an editor is asked for, yet the binary file opens no editor: the editor count
    // stays the same and a view shows the hex dump instead.
    window.main().fileDownloads()->espDownloadFilesSaveAsDialog("data.bin", true);
    QCOMPARE(readFileBytes(folder + "/data.bin"), binary);
    QCOMPARE(window.main().editorCommands()->factory().EditorCount(), editors);
    views = window.main().findChildren<TFileView *>();
    QCOMPARE(views.size(), 1);
    QVERIFY(views.first()->text().startsWith(QStringLiteral("00000000  00 25 4A 6F")));
    QVERIFY2(answerer.shown.isEmpty(), qPrintable(answerer.texts().join('\n')));
}

void TestDeviceFilesOnBoard::exactBytesThroughTheWindow_data()
{
    firmwares();
}

// Upload any files, then Download... into a folder, on a board paced like the real line: each
// file replaces its old one with exactly its bytes and comes back as it went.
void TestDeviceFilesOnBoard::exactBytesThroughTheWindow()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    TBoardWindow window(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")});
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    // Each entry pairs a label, used in failure messages, with the bytes to send.
    const QList<QPair<const char *, QByteArray>> files = exactBytesFiles();
    QStringList locals;
    QStringList names;
    for (qsizetype i = 0; i < files.size(); ++i) {
        names.append(QStringLiteral("f%1.txt").arg(i));
        // Each name holds "old\n" on the board first, so the upload must replace it completely
        // with the new bytes.
        writeTextFile(window.flashFile(names.last()), "old\n");
        locals.append(window.makeLocal(names.last(), files.at(i).second));
    }
    // All the local files go in one dialog answer, so one Upload Files run sends them all.
    answerer.fileAnswers = {locals};
    window.trigger(window.uploads().actUploadFilesToESP);
    QVERIFY2(answerer.shown.isEmpty(), qPrintable(answerer.texts().join('\n')));
    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(readFileBytes(window.flashFile(names.at(i))) == files.at(i).second,
                 files.at(i).first);

    const QString folder = window.folders.root() + "/down";
    QDir().mkpath(folder);
    answerer.fileAnswers = {{folder}};
    // The list overload, with one folder answer, downloads every name into that folder.
    window.main().fileDownloads()->espDownloadFilesSaveAsDialog(names, false);
    QVERIFY2(answerer.shown.isEmpty(), qPrintable(answerer.texts().join('\n')));
    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(readFileBytes(folder + '/' + names.at(i)) == files.at(i).second,
                 files.at(i).first);
}

#include "tst_devicefilesonboard.moc"

void TestDeviceFilesOnBoard::uploadChangedFilesFromTheMenus_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QStringList>("boardArguments");
    // The columns are the menu the action is taken from and the board arguments.
    // "--corrupt-writes" makes the board store damaged copies.
    QTest::newRow("NodeMCU, ESP menu") << TVirtualBoard::NodeMCU << "mnuESP" << QStringList();
    QTest::newRow("MicroPython, File menu")
        << TVirtualBoard::MicroPython << "mnuFile" << QStringList();
    QTest::newRow("MicroPython, a damaging flash")
        << TVirtualBoard::MicroPython << "mnuESP" << QStringList{"--corrupt-writes"};
}

// With a project open, "Upload Changed Files" chosen with the keys in an open menu sends the
// new and the changed file (same size: the digest tells), leaves the unchanged one and the
// project file, logs each file and reloads the list. A board that stores a damaged copy
// makes it stop with a message.
void TestDeviceFilesOnBoard::uploadChangedFilesFromTheMenus()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(QString, menuName);
    QFETCH(QStringList, boardArguments);
    const QByteArray same("print('same')\n");
    // same.py on the board equals the project's copy. changed.py's "print('old')\n" and
    // "print('new')\n" are both 13 bytes, so only the digest can tell them apart.
    TBoardWindow window(firmware, boardArguments,
                        {{"same.py", same}, {"changed.py", "print('old')\n"}});
    QVERIFY2(window.start(), qPrintable(window.why()));
    TScriptedAnswerer answerer;
    QAction *action = window.main().projectSyncCommand()->actUploadChangedFiles;
    QMenu *menu = window.main().findChild<QMenu *>(menuName);
    QVERIFY(menu && menu->actions().contains(action));
    window.main().projectSyncCommand()->UpdateCommand();
    // The action is disabled until a project exists.
    QVERIFY(!action->isEnabled()); // no project yet

    const QString folder = window.folders.root() + "/project";
    QDir().mkpath(folder);
    writeTextFile(folder + "/same.py", same);
    writeTextFile(folder + "/changed.py", "print('new')\n");
    writeTextFile(folder + "/added.py", "print('added')\n");
    // SaveProject writes app.esp into the folder that holds same.py, changed.py and added.py.
    QVERIFY(window.main().projects()->SaveProject(folder + "/app.esp", false));

    window.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.main()));
    menu->popup(window.main().mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Down moves through the menu until the action is active. The bound by the action count keeps
    // the loop finite, and the QCOMPARE after it fails if the action was never reached.
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != action; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), action);
    QTest::keyClick(menu, Qt::Key_Return);

    // Only the damaging-flash row has board arguments. It stops with a message that the board's
    // copy differs, and the normal checks are skipped.
    if (!boardArguments.isEmpty()) {
        QVERIFY(QTest::qWaitFor([&] { return !answerer.shown.isEmpty(); }, 30000));
        QVERIFY2(
            answerer.shown.first().text.contains("the board's copy differs from the file sent"),
            qPrintable(answerer.shown.first().text));
        return;
    }
    // The summary counts added.py and changed.py as sent and same.py as unchanged. Each file also
    // gets its own log line, exactly once.
    QVERIFY2(window.form->waitForLog("Upload Changed Files: 2 sent, 1 unchanged.", 30000),
             qPrintable(window.why()));
    for (const QString &line : {"sent added.py", "sent changed.py", "unchanged same.py"})
        QVERIFY2(window.form->logCount(line) == 1, qPrintable(line));
    QCOMPARE(readFileBytes(window.flashFile("changed.py")), QByteArray("print('new')\n"));
    QCOMPARE(readFileBytes(window.flashFile("added.py")), QByteArray("print('added')\n"));
    // The project file itself is never sent.
    QVERIFY(!QFile::exists(window.flashFile("app.esp")));
    // The list reloads and shows the new file.
    QVERIFY(
        QTest::qWaitFor([&] { return window.panel().rowTexts(0).contains("added.py"); }, 10000));
    QVERIFY(answerer.shown.isEmpty());
}

/*
 * Starts the program over a folder of its own, drives its editor, project and window calls, closes
 * it as a user would, and starts it again to compare what came back. Each test gets new folders
 * and a TScriptedAnswerer in init. startProgram builds a TStartedMainForm over those folders from
 * chosen settings text and arguments, and closeProgram queues No answers before closing so that no
 * question is left waiting. The helpers list the open editors or find one by path through the
 * editor factory. Several tests write the settings or project file by hand to feed start-up gaps,
 * missing files, damaged bytes or odd names, and one makes the settings file unchangeable so that
 * saving fails.
 */
#include "console/deviceconsole.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/recentfiles.h"
#include "editor/viewswitches.h"
#include "platform/apppaths.h"
#include "platform/formplacement.h"
#include "platform/inifile.h"
#include "shell/maindialecthost.h"
#include "shell/openfilesstate.h"
#include "shell/projects.h"
#include "shell/sessionsettings.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <QDir>
#include <QMenu>
#include <QScreen>
#include <Qsci/qsciscintilla.h>

#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// Makes a file unchangeable even for the administrator: writing or replacing it fails the way a
// crash or a read-only file system would. False where the file system has no such flag.
bool setImmutable(const QString &path, bool on)
{
    // Read-only access is enough: the flags are changed through ioctl, not by writing the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and every other flag
    // is written back as it was.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // For example, on=false clears just FS_IMMUTABLE_FL and leaves the rest of the mask alone.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // False also comes back when the process lacks the right to change this flag
    // (CAP_LINUX_IMMUTABLE on Linux), so callers treat false as "cannot test here".
    return done;
}

} // namespace

// The program run more than once over one user folder: what it remembers of the open files,
// layout, switches and projects.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeStateSurvivesARestart();
    void restoreSkipsMissingFilesAndKeepsTheLastOneCurrent();
    void restoredCaretShowsTheFirstColumn();
    void maximizedWindowRoundTrip();
    void projectSaveAndReopen();
    void projectFromRecentFilesReplacesTheCurrentOne();
    void projectReopensAtStartInsteadOfTheOpenFiles();
    void commandLineProjectOpensOnce();
    void unreadableProjectGivesAnEmptyWorkspace();
    void unwritableSettingsFileSaysSoOnceAndKeepsTheOldOne();
    void oddPathsSurviveARestart();
    void damagedSettingsWithThousandsOfMissingFiles();

private:
    // The default settings turn off connecting when a port appears, and wholeStateSurvivesARestart
    // checks after a restart that this value was kept.
    void startProgram(const QByteArray &settingsText = "[Main]\nAutoConnectOnPortApear=0\n",
                      const QStringList &arguments = {});
    // Closes the window the way the user does (the settings are saved), answering No to every
    // question.
    void closeProgram();
    QString
    makeFile(const QString &name,
             const QByteArray &content = "line one\nline two\nline three\nline four\nline five\n");
    // Dereferences fForm twice, so it may only be called between startProgram and closeProgram.
    TEditorCommands &commands() { return *(*fForm)->editorCommands(); }
    QStringList openFiles();
    // Matches the full path exactly, case included, and gives nullptr when no editor holds that
    // file.
    TEditor *editorFor(const QString &path);

    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TStartedMainForm> fForm;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

void TestSession::init()
{
    // Set in init so it is already in place before any startProgram call in the test.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
}

void TestSession::cleanup()
{
    // A test that called closeProgram itself has already reset fForm, so the program is not closed
    // a second time.
    if (fForm)
        closeProgram();
    fAnswerer.reset();
    fFolders.reset();
}

void TestSession::startProgram(const QByteArray &settingsText, const QStringList &arguments)
{
    fForm = std::make_unique<TStartedMainForm>(*fFolders, settingsText, arguments);
    QVERIFY(fForm->waitStarted());
}

void TestSession::closeProgram()
{
    // Twenty No answers cover every question that closing may ask, such as saving a changed file;
    // unused ones are dropped afterwards.
    for (int i = 0; i < 20; ++i)
        fAnswerer->answers.append(TModalResult::No);
    (*fForm)->close();
    fForm.reset();
    // Left-over answers are cleared so that the next startProgram in the same test does not use
    // them for its own questions.
    fAnswerer->answers.clear();
}

QString TestSession::makeFile(const QString &name, const QByteArray &content)
{
    const QString path = fFolders->root() + QStringLiteral("/files/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeTextFile(path, content);
    return path;
}

QStringList TestSession::openFiles()
{
    QStringList names;
    for (int i = 0; i < commands().factory().EditorCount(); ++i)
        names.append(QFileInfo(commands().factory().editorAt(i)->FileName()).fileName());
    return names;
}

TEditor *TestSession::editorFor(const QString &path)
{
    for (int i = 0; i < commands().factory().EditorCount(); ++i) {
        if (commands().factory().editorAt(i)->FileName() == path)
            return commands().factory().editorAt(i).get();
    }
    return nullptr;
}

void TestSession::wholeStateSurvivesARestart()
{
    // The three extensions give each editor a different kind of file, and c is closed again so
    // that only a and b come back.
    const QString a = makeFile("a.lua"), b = makeFile("b.py"), c = makeFile("c.txt");
    startProgram();
    (*fForm)->DoOpenFile(a);
    (*fForm)->DoOpenFile(QString()); // untitled: not remembered
    (*fForm)->DoOpenFile(b);
    (*fForm)->DoOpenFile(c);
    editorFor(a)->SetCaretPosition(3, 4);
    // Two bookmarks given as text; their text form is captured before closing and compared after
    // the restart rather than this literal.
    editorFor(a)->ApplyBookmarksText(QStringLiteral("1,2,3;7,1,5"));
    editorFor(b)->SetCaretPosition(2, 2);
    editorFor(c)->CloseDocument(); // goes to the recent files
    // A recent entry for a path that does not exist must come back in the list unchanged.
    commands().recentFiles().AddMRUEntry(QStringLiteral("/elsewhere/old.lua"));
    // b is made active last, so after the restart it must be the current editor and the window
    // title must name it.
    editorFor(b)->Activate();
    (*fForm)->setMainFormOrientation(3);
    (*fForm)->setCommunicationPanelSize(280);
    (*fForm)->SetFormOrientation();
    (*fForm)->session()->switches.OnFileUpload_dontWait = true;
    (*fForm)->session()->switches.gbSearchCaseSensitive = true;
    // One trigger flips the gutter switch; after the restart it must read off.
    commands().viewSwitches().actGutterVisible->trigger();
    // The bookmarks and recent entries are captured now, while the editors still exist, to compare
    // with what is restored.
    const QString bookmarks = editorFor(a)->BookmarksText();
    const QStringList recent = commands().recentFiles().entries();
    closeProgram();
    // The panel size is read straight from the settings file after closing. More than 100 shows
    // that a real size was written, and the restored size must equal it.
    const int storedSize =
        TIniFile(appPaths().mainIniFile).ReadInteger("Main", "communicationPanel.Size", -1);
    QVERIFY(storedSize > 100);

    startProgram();
    QCOMPARE(openFiles(), (QStringList{"a.lua", "b.py"}));
    QCOMPARE(editorFor(a)->CaretPosition(), QPoint(3, 4));
    QCOMPARE(editorFor(a)->BookmarksText(), bookmarks);
    QCOMPARE(editorFor(b)->CaretPosition(), QPoint(2, 2));
    QCOMPARE((*fForm)->LastEditor(), editorFor(b));
    QCOMPARE(commands().recentFiles().entries(), recent);
    QVERIFY(recent.contains(c));
    QCOMPARE((*fForm)->MainFormOrientation(), 3);
    QCOMPARE((*fForm)->communicationPanelSize(), storedSize);
    QVERIFY((*fForm)->session()->switches.OnFileUpload_dontWait);
    // The switch reaches the dialect host's upload options as well as the session switches.
    QVERIFY((*fForm)->dialectHost()->uploadOptions().OnFileUpload_dontWait);
    QVERIFY((*fForm)->session()->switches.gbSearchCaseSensitive);
    QVERIFY(!(*fForm)->deviceConsole()->autoConnectOnPortApear);
    QVERIFY(!commands().viewSwitches().options().gutterVisible);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex - b.py"));
}

void TestSession::restoreSkipsMissingFilesAndKeepsTheLastOneCurrent()
{
    const QString a = makeFile("a.lua"), b = makeFile("b.lua");
    // A script saved under a project's extension is still a document.
    const QString notes = makeFile("notes.esp", "print('my work')\n");
    const QString missing = fFolders->root() + QStringLiteral("/files/gone.lua");
    // The remembered active file differs in case: it does not count.
    startProgram(("[Main]\nAutoConnectOnPortApear=0\nActiveEditor=" + a.toUpper() +
                  "\n[Files]\nFile0=" + a + "\nFile2=" + notes + "\nFile4=" + missing +
                  "\nFile9=" + b + "\n[" + a + "]\ncaret=2,3\n")
                     .toUtf8());
    // The file numbers 0, 2, 4 and 9 have gaps that are skipped over. The missing file is dropped
    // with one warning, and the others keep their order. Because the upper-case ActiveEditor
    // matches nothing, b, the last file opened, becomes current. The [a] section gives a its
    // caret.
    QCOMPARE(openFiles(), (QStringList{"a.lua", "notes.esp", "b.lua"}));
    // Opening notes.esp from the file list does not start a project.
    QVERIFY((*fForm)->projects()->currentProjectName().isEmpty());
    QCOMPARE(fAnswerer->texts(), QStringList{QStringLiteral("Cannot open file \"") + missing +
                                             QStringLiteral("\". The file is not found.")});
    QCOMPARE(fAnswerer->shown.first().kind, TMsgDlgType::Warning);
    QCOMPARE(editorFor(a)->CaretPosition(), QPoint(2, 3));
    QCOMPARE((*fForm)->LastEditor(), editorFor(b));
}

// A caret restored at the end of a line that fits in the window leaves the text unshifted:
// the line reads from its first column.
void TestSession::restoredCaretShowsTheFirstColumn()
{
    // The line holds 37 characters, so caret column 38 lies at its end.
    const QString hello = makeFile("hello.lua", "print(\"free memory: \" .. node.heap())\n");
    startProgram(("[Main]\nAutoConnectOnPortApear=0\n[Files]\nFile0=" + hello + "\n[" + hello +
                  "]\ncaret=38,1\n")
                     .toUtf8());
    // Scrolling only takes place once the window is on screen, so the test waits for it to be
    // exposed before checking the offset.
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    QsciScintilla *control = editorFor(hello)->EditorControl();
    // The viewport must first be wide enough for the whole 37-character line. Otherwise a
    // horizontal shift to show the caret would be correct.
    QTRY_VERIFY(control->isVisible() && control->viewport()->width() > 300);
    QCOMPARE(editorFor(hello)->CaretPosition(), QPoint(38, 1));
    // SCI_GETXOFFSET is the horizontal scroll in pixels. QTRY keeps polling because the scrolling
    // may happen in later events.
    QTRY_COMPARE(control->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 0L);
}

void TestSession::maximizedWindowRoundTrip()
{
    // The placement file is separate from the program's settings, so this test needs no started
    // program.
    TIniFile ini(fFolders->root() + QStringLiteral("/placement.ini"));
    int frameLeft = 0;
    {
        QWidget window;
        window.setObjectName(QStringLiteral("MainForm"));
        // The window's inside is 640 by 480, and 640 is the width expected in the file.
        window.setGeometry(110, 120, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The place kept is the frame's corner, left of the inside by the frame's border.
        frameLeft = window.frameGeometry().left();
        // The window is maximized only after it is shown, so the saved size must be the normal
        // size, not the size of the screen.
        window.setWindowState(Qt::WindowMaximized);
        QVERIFY(QTest::qWaitFor([&] { return window.isMaximized(); }));
        SaveFormPlacement(window, &ini);
    }
    QCOMPARE(ini.ReadInteger("Window.MainForm", "Maximized", -1), 1);
    QCOMPARE(ini.ReadInteger("Window.MainForm", "Width", -1), 640);
    QCOMPARE(ini.ReadInteger("Window.MainForm", "Left", -1), frameLeft);

    QWidget again;
    again.setObjectName(QStringLiteral("MainForm"));
    LoadFormPlacement(again, &ini);
    QVERIFY(again.windowState() & Qt::WindowMaximized);
    // The restored window opens maximized, and its normal geometry keeps the saved 640 by 480 for
    // when it is restored.
    QCOMPARE(again.normalGeometry().size(), QSize(640, 480));

    // A width of 0 stores no size: the window keeps its own and opens centred.
    ini.WriteInteger("Window.MainForm", "Width", 0);
    // With Maximized set to 0, the window's own size and placement decide the result.
    ini.WriteInteger("Window.MainForm", "Maximized", 0);
    QWidget unchanged;
    unchanged.setObjectName(QStringLiteral("MainForm"));
    // The size given here must survive loading, and only the position changes, to the centre of
    // the primary screen's available area.
    unchanged.setGeometry(30, 40, 300, 200);
    LoadFormPlacement(unchanged, &ini);
    QCOMPARE(unchanged.size(), QSize(300, 200));
    QCOMPARE(unchanged.geometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());
    QVERIFY(!(unchanged.windowState() & Qt::WindowMaximized));
}

void TestSession::projectSaveAndReopen()
{
    const QString a = makeFile("a.lua"), b = makeFile("b.lua");
    startProgram();
    (*fForm)->DoOpenFile(a);
    (*fForm)->DoOpenFile(b);
    editorFor(a)->SetCaretPosition(2, 5);
    editorFor(b)->ApplyBookmarksText(QStringLiteral("3,1,2"));
    editorFor(a)->Activate();
    TProjects &projects = *(*fForm)->projects();
    // Saving under any name gives a ".esp" file; the dialog is asked when told to.
    const QString work = fFolders->root() + QStringLiteral("/work.esp");
    // The dialog answers with a .txt name, and the save must replace that extension with .esp.
    fAnswerer->fileAnswers = {{fFolders->root() + QStringLiteral("/work.txt")}};
    // An empty name together with true makes SaveProject ask through the Save Project As dialog.
    QVERIFY(projects.SaveProject(QString(), true));
    QCOMPARE(fAnswerer->fileRequests.first().title, QStringLiteral("Save Project As"));
    QCOMPARE(fAnswerer->fileRequests.first().filter,
             QStringLiteral("Zarvex Project file|*.esp|All Files|*.*"));
    QVERIFY(QFileInfo(work).isFile());
    QVERIFY(!QFileInfo::exists(fFolders->root() + QStringLiteral("/work.txt")));
    QCOMPARE(projects.currentProjectName(), work);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("work - Zarvex"));
    // The settings file remembers the current project, which is how it can reopen at the next
    // start.
    QCOMPARE(TIniFile(appPaths().mainIniFile).ReadString("Main", "project", ""), work);
    QStringList sections = TIniFile(work).ReadSections();
    sections.sort(Qt::CaseInsensitive);
    // The project holds the window placement, the Main, Files and FilesManager sections, and one
    // section for each open file, named by its full path. Both lists are sorted so that the order
    // of the sections does not matter.
    QStringList expected{"Window.MainForm", "Main", "Files", a, b, "FilesManager"};
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(sections, expected);

    // Close All ends the project.
    commands().actFileCloseAll->trigger();
    QVERIFY(projects.currentProjectName().isEmpty());
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Zarvex"));
    // The project that was ended goes into the recent files.
    QVERIFY(commands().recentFiles().entries().contains(work));

    // Opening a ".esp" file (any case) brings everything back.
    const QString copy = fFolders->root() + QStringLiteral("/Copy.ESP");
    // The copy's extension is in upper case, so opening it checks that the extension is matched
    // without regard to case.
    QVERIFY(QFile::copy(work, copy));
    (*fForm)->DoOpenFile(copy);
    QCOMPARE(openFiles(), (QStringList{"a.lua", "b.lua"}));
    QCOMPARE(editorFor(a)->CaretPosition(), QPoint(2, 5));
    QCOMPARE(editorFor(b)->BookmarksText(), QStringLiteral("3,1,2"));
    QCOMPARE((*fForm)->LastEditor(), editorFor(a));
    QCOMPARE((*fForm)->projects()->currentProjectName(), copy);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("Copy - Zarvex"));
    // Saved again (as on closing), it stays the same file.
    QVERIFY(projects.SaveProject(copy, false));
    QCOMPARE(projects.currentProjectName(), copy);
    // No lower-case Copy.esp appears beside it: the name is used exactly as given.
    QVERIFY(!QFileInfo::exists(fFolders->root() + QStringLiteral("/Copy.esp")));
}

void TestSession::projectFromRecentFilesReplacesTheCurrentOne()
{
    const QString a = makeFile("a.lua"), b = makeFile("b.lua"), other = makeFile("other.lua");
    const QString projectA = fFolders->root() + QStringLiteral("/A.esp");
    const QString projectB = fFolders->root() + QStringLiteral("/B.esp");
    // A lists only a.lua. B also names its active file.
    writeTextFile(projectA, ("[Files]\nFile0=" + a + "\n").toUtf8());
    writeTextFile(projectB,
                  ("[Files]\nFile0=" + b + "\n[Main]\nActiveEditor=" + b + "\n").toUtf8());
    // A's bytes are kept to check that switching away from the changed project does not write it.
    const QByteArray projectABytes = readFileBytes(projectA);
    startProgram();
    (*fForm)->DoOpenFile(projectA);
    (*fForm)->DoOpenFile(other); // A now differs from its file, which must stay as it is
    // The menu is rebuilt so that it holds an item for the entry just added.
    commands().recentFiles().AddMRUEntry(projectB);
    commands().RebuildRecentMenu();
    QAction *itemB = nullptr;
    // Items are matched by their full text, which here is the project's full path.
    for (QAction *item : commands().recentMenu()->actions()) {
        if (item->text() == projectB)
            itemB = item;
    }
    QVERIFY(itemB);
    itemB->trigger();
    QCOMPARE(openFiles(), QStringList{"b.lua"});
    QCOMPARE(readFileBytes(projectA), projectABytes);
    // The project that was replaced joins the recent files, and the one now open leaves them.
    QVERIFY(commands().recentFiles().entries().contains(projectA));
    QVERIFY(!commands().recentFiles().entries().contains(projectB));
    QCOMPARE((*fForm)->projects()->currentProjectName(), projectB);
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("B - Zarvex"));
}

void TestSession::projectReopensAtStartInsteadOfTheOpenFiles()
{
    const QString a = makeFile("a.lua"), b = makeFile("b.lua"), c = makeFile("c.lua");
    startProgram();
    (*fForm)->DoOpenFile(a);
    (*fForm)->DoOpenFile(b);
    // p.esp is saved with a and b. Passing false means no dialog is asked for.
    QVERIFY((*fForm)->projects()->SaveProject(fFolders->root() + QStringLiteral("/p.esp"), false));
    editorFor(b)->CloseDocument(); // the project is saved again on closing: only a.lua
    closeProgram();
    // The settings file's own open files name another file: the project wins.
    {
        TIniFile settings(appPaths().mainIniFile);
        settings.WriteString("Files", "File0", c);
        // UpdateFile writes the change to disk, so the next start reads c among the settings' open
        // files.
        QVERIFY(settings.UpdateFile());
    }
    startProgram();
    // Only a.lua comes back, so both c from the settings file and b, closed before exiting, stay
    // closed.
    QCOMPARE(openFiles(), QStringList{"a.lua"});
    QCOMPARE((*fForm)->windowTitle(), QStringLiteral("p - Zarvex"));
}

void TestSession::commandLineProjectOpensOnce()
{
    const QString a = makeFile("a.lua"), loose = makeFile("loose.lua");
    const QString missing = fFolders->root() + QStringLiteral("/files/gone.lua");
    const QString project = fFolders->root() + QStringLiteral("/cli.esp");
    // The project names one file that exists and one that does not.
    writeTextFile(project, ("[Files]\nFile0=" + a + "\nFile1=" + missing + "\n").toUtf8());
    startProgram("[Main]\nAutoConnectOnPortApear=0\n", {project});
    QCOMPARE(openFiles(), QStringList{"a.lua"});
    QCOMPARE((*fForm)->projects()->currentProjectName(), project);
    QCOMPARE(fAnswerer->texts().size(), 1); // the missing file, reported once
    closeProgram();
    // Next time the remembered project opens by itself, and a file named on the command line
    // joins it.
    startProgram("[Main]\nAutoConnectOnPortApear=0\n", {loose});
    // loose.lua is opened after the project's own file, so it is listed second.
    QCOMPARE(openFiles(), (QStringList{"a.lua", "loose.lua"}));
    QCOMPARE((*fForm)->projects()->currentProjectName(), project);
}

void TestSession::unreadableProjectGivesAnEmptyWorkspace()
{
    const QString project = fFolders->root() + QStringLiteral("/broken.esp");
    // The length 15 is given so that the NUL bytes inside the text are written too; without it the
    // array would stop at the first NUL.
    writeTextFile(project, QByteArray("\x00\xff\x01[Files\x00\nFile0=\xfe", 15));
    const QString a = makeFile("a.lua");
    startProgram();
    (*fForm)->DoOpenFile(a);
    (*fForm)->DoOpenFile(project);
    // Opening the damaged project closes a.lua, leaves nothing open and still makes it the current
    // project, without any message.
    QCOMPARE(openFiles(), QStringList());
    QCOMPARE((*fForm)->projects()->currentProjectName(), project);
    QVERIFY(fAnswerer->shown.isEmpty());
}

void TestSession::unwritableSettingsFileSaysSoOnceAndKeepsTheOldOne()
{
    startProgram();
    const QString settings = appPaths().mainIniFile;
    const QByteArray before = readFileBytes(settings);
    // Setting the flag needs a suitable file system and the right to change it; without either,
    // the test is skipped.
    if (!setImmutable(settings, true))
        QSKIP("this file system cannot make a file unchangeable");
    (*fForm)->DoOpenFile(makeFile("a.lua"));
    (*fForm)->doSelectESPLanguage(2); // written at once: fails
    closeProgram();                   // the full save fails too, without a second message
    // The flag is cleared before the file is read and before cleanup, which closes the program
    // again only if fForm is still set.
    setImmutable(settings, false);
    QCOMPARE(readFileBytes(settings), before);
    const QStringList texts = fAnswerer->texts();
    // Both failures together give exactly one message containing this text.
    QCOMPARE(texts.filter(QStringLiteral("Settings cannot be saved")).size(), 1);
    // QStringList::filter matches part of a name, so any file named like the settings file
    // followed by a dot counts as left behind.
    QVERIFY(QDir(QFileInfo(settings).absolutePath())
                .entryList(QDir::Files)
                .filter(QStringLiteral("zarvex.ini."))
                .isEmpty()); // no temporary file left behind
}

// Files whose names hold "]" or end in a blank come back with their carets and bookmarks, also
// as the active one and in a project.
void TestSession::oddPathsSurviveARestart()
{
    // A "]" in a name can clash with how section headers end, and a trailing blank could be
    // trimmed off; plain.lua is there for comparison.
    const QString bracket = makeFile("a]b.lua"), blank = makeFile("t.lua "),
                  plain = makeFile("plain.lua");
    startProgram();
    for (const QString &path : {bracket, blank, plain})
        (*fForm)->DoOpenFile(path);
    editorFor(bracket)->SetCaretPosition(2, 3);
    editorFor(bracket)->ApplyBookmarksText(QStringLiteral("4,1,2"));
    editorFor(blank)->SetCaretPosition(3, 4);
    editorFor(blank)->Activate();
    // The project's own name holds a blank and a "]" as well.
    const QString project = fFolders->root() + QStringLiteral("/odd ]project.esp");
    QVERIFY((*fForm)->projects()->SaveProject(project, false));
    const QString bookmarks = editorFor(bracket)->BookmarksText();
    closeProgram();

    // No arguments are given: the project reopens because the settings remember it.
    startProgram();
    QCOMPARE((*fForm)->projects()->currentProjectName(), project);
    // The order in which the files were opened is kept, trailing blank included.
    QCOMPARE(openFiles(), (QStringList{"a]b.lua", "t.lua ", "plain.lua"}));
    QCOMPARE(editorFor(bracket)->CaretPosition(), QPoint(2, 3));
    QCOMPARE(editorFor(bracket)->BookmarksText(), bookmarks);
    QCOMPARE(editorFor(blank)->CaretPosition(), QPoint(3, 4));
    QCOMPARE((*fForm)->LastEditor(), editorFor(blank));
    QVERIFY(fAnswerer->shown.isEmpty());
}

// A settings file with a NUL byte that remembers 5,000 files that have gone: one warning with
// the first twenty, the remaining file opens, start-up completes, and the file as it was stays
// beside the rewritten one.
void TestSession::damagedSettingsWithThousandsOfMissingFiles()
{
    const QString a = makeFile("a.lua");
    // CheckForUpdates sits before the damage and must still be in the rewritten file.
    QByteArray settings = "[Main]\nAutoConnectOnPortApear=0\nCheckForUpdates=0\n";
    // The NUL byte is placed just before the [Files] section, so the file list comes after the
    // damage.
    settings += QByteArray(1, '\0') + "[Files]\nFile0=" + a.toUtf8() + "\n";
    QStringList gone;
    // Starting at 1 keeps File0 for a.lua: 4,999 missing paths plus a make 5,000 entries.
    for (int i = 1; i < 5000; ++i) {
        const QString path = QStringLiteral("/gone/%1.lua").arg(i);
        settings += QStringLiteral("File%1=%2\n").arg(i).arg(path).toUtf8();
        // gone collects File1 up to File(maxFiles − 1), the paths the single warning is expected
        // to list.
        if (i < TOpenFilesState::maxFiles)
            gone.append(path);
    }
    settings += "[" + a.toUtf8() + "]\ncaret=2,3\n";
    // The start must log a warning matching this text; QtTest fails the test if it is never
    // logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read in full"));
    startProgram(settings);
    QCOMPARE(openFiles(), QStringList{"a.lua"});
    QCOMPARE(editorFor(a)->CaretPosition(), QPoint(2, 3));
    QCOMPARE(fAnswerer->texts(), QStringList{MissingFilesText(gone)});
    QCOMPARE(fAnswerer->shown.first().kind, TMsgDlgType::Warning);

    const QString file = appPaths().mainIniFile;
    closeProgram();
    // The damaged file is kept byte for byte beside the settings file under the ".bad" suffix.
    QCOMPARE(readFileBytes(file + QStringLiteral(".bad")), settings);
    const TIniFile rewritten(file);
    // The file rewritten on closing reads without damage and still holds the value from before the
    // NUL.
    QVERIFY(rewritten.damage().isEmpty());
    QCOMPARE(rewritten.ReadString("Main", "CheckForUpdates", "?"), QStringLiteral("0"));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"

/*
 * Checks how the settings file is turned into values: panel layout, program switches, the list of
 * open files with their carets and bookmarks, the message for missing files, and window placement.
 * Each case writes its INI bytes to a new file, so damaged, empty and binary content reaches the
 * readers as it would from disk. Loading must never fail: unreadable or absent keys give the
 * defaults listed in each data table. The round-trip cases save through TIniFile, flush with
 * UpdateFile and read a fresh TIniFile from the same path, so what counts is what was written to
 * disk.
 */
#include "platform/inifile.h"
#include "shell/mainsettings.h"
#include "shell/openfilesstate.h"
#include "support/testfolders.h"

#include <QtTest>

// The settings file's values as the program reads and writes them: layout, switches, open
// files and window bounds, from good, odd and damaged files.
class TestMainSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void layout_data();
    void layout();
    void switches_data();
    void switches();
    void switchesRoundTrip();
    void openFilesKeepGapsForUntitledEditors();
    void openFilesReadInKeyOrder();
    void openFilesWithOddPathsComeBackExactly();
    void missingFilesText_data();
    void missingFilesText();
    void placement_data();
    void placement();

private:
    // Each call writes a new file, s1.ini, s2.ini and so on. The counter is not reset by init, so
    // names also stay unique across tests.
    QString fileWith(const QByteArray &content);
    std::unique_ptr<TTestFolders> fFolders;
    int fFileNumber = 0;
};

void TestMainSettings::init()
{
    fFolders = std::make_unique<TTestFolders>();
}

QString TestMainSettings::fileWith(const QByteArray &content)
{
    const QString path = fFolders->root() + QStringLiteral("/s%1.ini").arg(++fFileNumber);
    writeTextFile(path, content);
    return path;
}

void TestMainSettings::layout_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<int>>("expected"); // orientation, size, files width, double-click, bar
    // The defaults in column order: orientation 1, panel size 200, files width 300, double-click 0
    // and the status bar shown.
    const QList<int> defaults{1, 200, 300, 0, 1};
    QTest::newRow("empty file") << QByteArray() << defaults;
    QTest::newRow("binary") << QByteArray("\x00\x01\xff[Main\x00]\n=\xfe", 12) << defaults;
    QTest::newRow("truncated") << QByteArray("[Main]\ncommunicationPanel.Ori") << defaults;
    QTest::newRow("not numbers") << QByteArray("[Main]\ncommunicationPanel.Orientation=left\n"
                                               "communicationPanel.Size=big\nShowStatusbar=x\n")
                                 << defaults;
    // A lower-case [main] section and an upper-case key are both read, and keys spread over two
    // spellings of the section add up.
    QTest::newRow("all keys, any case")
        << QByteArray("[main]\nCOMMUNICATIONPANEL.ORIENTATION=0\n[Main]\ncommunicationPanel.Size="
                      "120\nfileManager.Size=250\nfileManager.DblClick=2\nShowStatusbar=0\n")
        << QList<int>{0, 120, 250, 2, 0};
    // Orientation 3 changes the default panel size from 200 to 350, while the other defaults stay
    // the same.
    QTest::newRow("beside the editors the size defaults to 350")
        << QByteArray("[Main]\ncommunicationPanel.Orientation=3\n")
        << QList<int>{3, 350, 300, 0, 1};
    // Too small a size is not clamped up to 10; it is replaced by 30.
    QTest::newRow("a size below 10 gives 30")
        << QByteArray("[Main]\ncommunicationPanel.Size=5\n") << QList<int>{1, 30, 300, 0, 1};
}

void TestMainSettings::layout()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, expected);
    TLayoutSettings layout;
    layout.load(TIniFile(fileWith(ini)));
    QCOMPARE((QList<int>{layout.orientation, layout.communicationPanelSize, layout.fileManagerSize,
                         layout.fileManagerDblClick, layout.showStatusbar ? 1 : 0}),
             expected);
}

void TestMainSettings::switches_data()
{
    QTest::addColumn<QByteArray>("ini");
    // dontWait, hideConversation, autoConnect, addParams, the four search options
    QTest::addColumn<QString>("expected");
    // The missing and garbage rows read "01100000": of all eight switches, only hideConversation
    // and autoConnect are on by default.
    QTest::newRow("missing") << QByteArray() << "01100000";
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00garbage", 10) << "01100000";
    // The four Main switches count as on only for exactly 1. Here dontWait=2 reads off,
    // hideConversation=0 turns a default off, and the last two are on, which gives "00110000".
    QTest::newRow("on only when 1")
        << QByteArray("[Main]\nOnFileUpload_dontWait=2\nOnFileUpload_hiddeConversation=0\n"
                      "AutoConnectOnPortApear=1\nadd_params_to_word_list=1\n")
        << "00110000";
    // Search switches are on for any non-zero number. The value 5 is on and "no" reads as off, so
    // the result is "01101010".
    QTest::newRow("search booleans: any non-zero")
        << QByteArray("[search]\ngbSearchBackwards=5\ngbSearchCaseSensitive=0\n"
                      "gbSearchFromCaret=1\ngbSearchSelectionOnly=no\n")
        << "01101010";
}

// One character per switch, in the column order of switches_data, so a mismatch shows which switch
// differs.
static QString switchesText(const TProgramSwitches &s)
{
    QString text;
    for (bool on : {s.OnFileUpload_dontWait, s.OnFileUpload_hiddeConversation,
                    s.AutoConnectOnPortApear, s.add_params_to_word_list, s.gbSearchBackwards,
                    s.gbSearchCaseSensitive, s.gbSearchFromCaret, s.gbSearchSelectionOnly})
        text.append(on ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

void TestMainSettings::switches()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    TProgramSwitches switches;
    switches.load(TIniFile(fileWith(ini)));
    QCOMPARE(switchesText(switches), expected);
}

void TestMainSettings::switchesRoundTrip()
{
    TProgramSwitches written;
    written.OnFileUpload_dontWait = true;
    written.AutoConnectOnPortApear = false;
    written.gbSearchSelectionOnly = true;
    // An empty file, so every value read back comes only from save.
    TIniFile ini(fileWith({}));
    written.save(ini);
    QVERIFY(ini.UpdateFile());
    const TIniFile again(ini.fileName());
    QCOMPARE(again.ReadString("Main", "OnFileUpload_dontWait", "?"), QStringLiteral("1"));
    QCOMPARE(again.ReadString("Search", "gbSearchSelectionOnly", "?"), QStringLiteral("1"));
    TProgramSwitches read;
    // The fields left unset keep their defaults and must also survive the round trip.
    read.load(again);
    QCOMPARE(switchesText(read), switchesText(written));
}

void TestMainSettings::openFilesKeepGapsForUntitledEditors()
{
    // An old key beyond the new list must go.
    TIniFile ini(fileWith("[Files]\nFile5=/old/gone.lua\n"));
    // Editors are numbered by their position in the list. The untitled second editor writes no key
    // but still uses index 1, so c.py is stored as File2. The stale File5 must be removed, and
    // each named file gets a section named by its path holding its caret as "x,y" and its
    // bookmarks.
    TOpenFilesState::save(ini,
                          {{"/work/a.lua", QPoint(3, 7), "0,1,2"},
                           {QString(), QPoint(1, 1), QString()},
                           {"/work/c.py", QPoint(0, 12), QString()}},
                          "/work/c.py");
    QCOMPARE(ini.ReadString("Files", "File0", ""), QStringLiteral("/work/a.lua"));
    QVERIFY(!ini.ValueExists("Files", "File1"));
    QCOMPARE(ini.ReadString("Files", "File2", ""), QStringLiteral("/work/c.py"));
    QVERIFY(!ini.ValueExists("Files", "File5"));
    QCOMPARE(ini.ReadString("/work/a.lua", "caret", ""), QStringLiteral("3,7"));
    QCOMPARE(ini.ReadString("/work/a.lua", "bookmarks", ""), QStringLiteral("0,1,2"));
    QCOMPARE(ini.ReadString("Main", "ActiveEditor", ""), QStringLiteral("/work/c.py"));

    // Reading skips the gap, so three editors come back as two files.
    const TOpenFilesState state = TOpenFilesState::read(ini);
    QCOMPARE(state.files.size(), 2);
    QCOMPARE(state.files.at(0).fileName, QStringLiteral("/work/a.lua"));
    QCOMPARE(state.files.at(0).caret, QPoint(3, 7));
    QCOMPARE(state.files.at(1).fileName, QStringLiteral("/work/c.py"));
    QCOMPARE(state.activeEditor, QStringLiteral("/work/c.py"));
}

void TestMainSettings::openFilesReadInKeyOrder()
{
    // Files come back sorted by their number, not in file order. File718 is left out even though
    // it is present, so reading stops after File717.
    const TOpenFilesState state = TOpenFilesState::read(TIniFile(
        fileWith("[Files]\nFile717=/z.lua\nFile3=/b.lua\nFile718=/beyond.lua\nFile0=/a.lua\n"
                 "[/b.lua]\ncaret= 4 ,x\n")));
    QStringList names;
    for (const TOpenFile &file : state.files)
        names.append(file.fileName);
    QCOMPARE(names, (QStringList{"/a.lua", "/b.lua", "/z.lua"}));
    // The spaces around 4 are tolerated, and a.lua, which has no section, gets the caret (0,0).
    QCOMPARE(state.files.at(1).caret, QPoint(4, 0)); // a part that is no number counts as 0
    QCOMPARE(state.files.at(0).caret, QPoint(0, 0));
}

// Paths the INI file would trim, cut or break are stored escaped; each file keeps its caret and
// bookmarks, and the active one is found again.
void TestMainSettings::openFilesWithOddPathsComeBackExactly()
{
    const QList<TOpenFile> editors{{"/work/a]b.lua", QPoint(3, 7), "0,1,2"},
                                   {"/work/trailing.lua ", QPoint(1, 2), "1,1,1"},
                                   {"/work/line\nbreak.py", QPoint(5, 6), QString()},
                                   {"/work/[50%].lua", QPoint(8, 9), "2,2,2"},
                                   {"/work/plain.lua", QPoint(4, 4), "3,3,3"}};
    const QString path = fileWith("");
    {
        TIniFile ini(path);
        TOpenFilesState::save(ini, editors, "/work/trailing.lua ");
        QVERIFY(ini.UpdateFile());
    }
    const TOpenFilesState state = TOpenFilesState::read(TIniFile(path));
    QCOMPARE(state.files.size(), editors.size());
    for (int i = 0; i < editors.size(); ++i) {
        QCOMPARE(state.files[i].fileName, editors[i].fileName);
        QCOMPARE(state.files[i].caret, editors[i].caret);
        QCOMPARE(state.files[i].bookmarks, editors[i].bookmarks);
    }
    QCOMPARE(state.activeEditor, QStringLiteral("/work/trailing.lua "));
    // A plain path keeps the form every earlier version wrote.
    QCOMPARE(TIniFile(path).ReadString("/work/plain.lua", "caret", ""), QStringLiteral("4,4"));
}

void TestMainSettings::missingFilesText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // One path gives a sentence in the singular. From two on, the count is given and each path
    // follows on its own line.
    QTest::newRow("one") << 1 << "Cannot open file \"/gone/0.lua\". The file is not found.";
    QString two = "Cannot open 2 files. The files are not found:\n\"/gone/0.lua\"\n\"/gone/1.lua\"";
    QTest::newRow("two") << 2 << two;
    QString many = "Cannot open 5000 files. The files are not found:";
    for (int i = 0; i < 20; ++i)
        many += QStringLiteral("\n\"/gone/%1.lua\"").arg(i);
    // Past twenty paths only the first twenty are listed, then the rest as a count: 5000 - 20 =
    // 4980.
    many += "\n... and 4980 more.";
    QTest::newRow("5000: the first twenty and a count") << 5000 << many;
}

void TestMainSettings::missingFilesText()
{
    QFETCH(int, count);
    QFETCH(QString, expected);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/gone/%1.lua").arg(i));
    QCOMPARE(MissingFilesText(paths), expected);
}

void TestMainSettings::placement_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("hasSize");
    QTest::addColumn<bool>("maximized");
    // The current bounds passed to read are the fallback for every key that is absent or
    // unreadable.
    const QRect current(5, 6, 700, 500);
    QTest::newRow("missing keeps the current bounds") << QByteArray() << current << true << false;
    QTest::newRow("stored") << QByteArray("[Window.MainForm]\nLeft=10\nTop=20\nWidth=800\n"
                                          "Height=600\nMaximized=1\n")
                            << QRect(10, 20, 800, 600) << true << true;
    // Width 0 is taken as stored, and the other values come from the current bounds. hasSize then
    // reports false because the width is zero.
    QTest::newRow("width 0 is no size")
        << QByteArray("[Window.MainForm]\nWidth=0\n") << QRect(5, 6, 0, 500) << false << false;
    // Unreadable Left and Maximized values leave the current bounds and a window that is not
    // maximized.
    QTest::newRow("not numbers") << QByteArray("[Window.MainForm]\nLeft=a\nMaximized=b\n")
                                 << current << true << false;
}

void TestMainSettings::placement()
{
    QFETCH(QByteArray, ini);
    QFETCH(QRect, bounds);
    QFETCH(bool, hasSize);
    QFETCH(bool, maximized);
    TFormPlacementValues current;
    current.bounds = QRect(5, 6, 700, 500);
    const TFormPlacementValues values =
        TFormPlacementValues::read(TIniFile(fileWith(ini)), "Window.MainForm", current);
    QCOMPARE(values.bounds, bounds);
    QCOMPARE(values.hasSize(), hasSize);
    QCOMPARE(values.maximized, maximized);
}

// Nothing here shows a widget, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"

/*
 * Exercises the settings-file reader and writer on one file in fresh test folders. init points
 * appPaths().mainIniFile at settings.ini there, so TIniFile and the ReadIniValue and WriteIniValue
 * helpers all work on that file, and cleanup drops the folders after every test. Changes made
 * through TIniFile stay in memory until UpdateFile, which reports whether it succeeded, while the
 * helpers write at once. The cases cover names that differ only in case, typed reads, missing,
 * damaged and unwritable files, the .bad copy and warning for a damaged file, escaped paths, and
 * UTF-8 mark bytes inside names and values.
 */
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/inipath.h"
#include "platform/settingsvalues.h"
#include "support/testfolders.h"

#include <QtTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fFolders.reset(); }
    void namesIgnoreCase();
    void readsTypedValues_data();
    void readsTypedValues();
    void oneValueHelpersWriteAtOnce();
    void missingOrDamagedFileGivesDefaults_data();
    void missingOrDamagedFileGivesDefaults();
    void unwritableFileKeepsTheOldOne();
    void damagedFileIsReadAndKept_data();
    void damagedFileIsReadAndKept();
    void escapedPaths_data();
    void escapedPaths();
    void pathValuesComeBackExactly();
    void markBytesInNamesAndValuesStay_data();
    void markBytesInNamesAndValuesStay();

private:
    std::unique_ptr<TTestFolders> fFolders;
};

void TestSettingsFile::init()
{
    fFolders = std::make_unique<TTestFolders>();
    appPaths().mainIniFile = fFolders->root() + QStringLiteral("/settings.ini");
}

void TestSettingsFile::namesIgnoreCase()
{
    // The sections [main] and [Main] are one section, as the later ReadSections count of 1 shows,
    // so keys from both are found under any spelling.
    writeTextFile(appPaths().mainIniFile, "[main]\nSyntaxCheck=0\n[Main]\nproject=\n");
    TIniFile ini(appPaths().mainIniFile);
    QCOMPARE(ini.ReadString("Main", "syntaxcheck", "1"), QStringLiteral("0"));
    QVERIFY(ini.ValueExists("MAIN", "Project"));
    ini.WriteString("MAIN", "SYNTAXCHECK", "1");
    // Only UpdateFile puts WriteString's change on disk; a fresh TIniFile then reads it.
    QVERIFY(ini.UpdateFile());
    QCOMPARE(TIniFile(appPaths().mainIniFile).ReadString("main", "SyntaxCheck", "?"),
             QStringLiteral("1"));
    QCOMPARE(TIniFile(appPaths().mainIniFile).ReadSections().size(), 1);
}

void TestSettingsFile::readsTypedValues_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");
    QTest::newRow("one") << QByteArray("1") << 1 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    QTest::newRow("other non-zero is true") << QByteArray("7") << 7 << true;
    // "abc" holds no integer, so ReadInteger returns its default of -3 and ReadBool its default of
    // true.
    QTest::newRow("no integer gives the default") << QByteArray("abc") << -3 << true;
    // Blanks around the number are skipped, so " 12 " reads as 12.
    QTest::newRow("blanks around") << QByteArray(" 12 ") << 12 << true;
}

void TestSettingsFile::readsTypedValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    writeTextFile(appPaths().mainIniFile, "[S]\nK=" + stored + "\n");
    const TIniFile ini(appPaths().mainIniFile);
    // The file holds [S] and K, which are read here as s and k.
    QCOMPARE(ini.ReadInteger("s", "k", -3), integer);
    QCOMPARE(ini.ReadBool("s", "k", true), boolean);
}

void TestSettingsFile::oneValueHelpersWriteAtOnce()
{
    writeTextFile(appPaths().mainIniFile, "; kept comment\n[Main]\nOther=x\n");
    // WriteIniValue changes the file at once, without UpdateFile, and keeps the comment line above
    // the section, as the last check shows.
    WriteIniValue("main", "currentESPLanguage", "2");
    QCOMPARE(ReadIniValue("Main", "CurrentEspLanguage", "1"), QStringLiteral("2"));
    QCOMPARE(ReadIniValue("Main", "Other", ""), QStringLiteral("x"));
    QCOMPARE(ReadIniValue("Main", "Missing", "dflt"), QStringLiteral("dflt"));
    WriteIniValue("Main", "Name", QStringLiteral("Grüße ✓"));
    QCOMPARE(ReadIniValue("Main", "Name", ""), QStringLiteral("Grüße ✓"));
    QVERIFY(readFileBytes(appPaths().mainIniFile).contains("kept comment"));
}

void TestSettingsFile::missingOrDamagedFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << QByteArray() << false;
    // The length 10 is given because the first byte is NUL, which would otherwise end the literal
    // at once.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[=\x01\n\x02", 10) << true;
    QTest::newRow("lines without section") << QByteArray("K=1\n=2\n[unclosed\n") << true;
}

void TestSettingsFile::missingOrDamagedFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    if (exists)
        writeTextFile(appPaths().mainIniFile, content);
    // Whatever the file held, a missing key reads as its default and a written value reads back.
    QCOMPARE(ReadIniValue("Main", "CheckForUpdates", "1"), QStringLiteral("1"));
    WriteIniValue("Main", "CheckForUpdates", "0");
    QCOMPARE(ReadIniValue("Main", "CheckForUpdates", "1"), QStringLiteral("0"));
}

void TestSettingsFile::unwritableFileKeepsTheOldOne()
{
    // The settings file stands in a folder that is a file: the write fails and says so.
    TIniFile ini(fFolders->root() + QStringLiteral("/settings.ini/inner.ini"));
    // This file is written after the TIniFile above was made and sits where that TIniFile needs a
    // folder. It is also the main settings file, whose A must still read 1 after the failed write.
    writeTextFile(fFolders->root() + QStringLiteral("/settings.ini"), "[Main]\nA=1\n");
    ini.WriteString("Main", "A", "2");
    QVERIFY(!ini.UpdateFile());
    QCOMPARE(TIniFile(appPaths().mainIniFile).ReadString("Main", "A", ""), QStringLiteral("1"));
}

namespace
{

// A settings file as the program writes it, with values the program never changes.
const QString soundSettings = QStringLiteral(
    "[Main]\nproject=\nActiveEditor=/home/me/init.lua\nShowStatusbar=1\n"
    "communicationPanel.Orientation=1\ncommunicationPanel.Size=200\nfileManager.Size=300\n"
    "AutoConnectOnPortApear=1\nCheckForUpdates=1\nAnsiCodePage=1252\nName=Grüße\n"
    "[MRUFiles]\nMRUFile0=/home/me/old.lua\n[Files]\nFile0=/home/me/init.lua\n"
    "[/home/me/init.lua]\ncaret=4,12\nbookmarks=1,1,3\n"
    "[Window.MainForm]\nLeft=10\nTop=20\nWidth=800\nHeight=600\nMaximized=0\n");

// Encodes text as UTF-16 with a leading byte order mark, FF FE for little endian and FE FF for big
// endian, then writes each code unit in that order, so 'A' gives 41 00 or 00 41.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        // One-byte arrays built from a pointer and a length keep zero high bytes, which a C string
        // would drop.
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                         : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}

} // namespace

// A damaged file is read as far as it goes; writing one key keeps every other value, and the
// file as it was stays beside it as ".bad", said once in the log.
void TestSettingsFile::damagedFileIsReadAndKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("damage");
    const QByteArray sound = soundSettings.toUtf8();
    QByteArray withNul = sound;
    // The NUL goes just before the ShowStatusbar key in [Main].
    withNul.insert(sound.indexOf("ShowStatusbar"), QByteArray(1, '\0'));
    QTest::newRow("NUL byte in the middle") << withNul << "NUL bytes";
    QTest::newRow("UTF-16 LE with mark") << utf16(soundSettings, false) << "UTF-16";
    QTest::newRow("UTF-16 BE with mark") << utf16(soundSettings, true) << "UTF-16";
    QByteArray stray = sound;
    // The stray line lands at the end of the [MRUFiles] section.
    stray.insert(sound.indexOf("[Files]"), "this line is no setting\n");
    QTest::newRow("a line that is no setting") << stray << "lines that are no setting";
}

void TestSettingsFile::damagedFileIsReadAndKept()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, damage);
    const QString file = appPaths().mainIniFile;
    writeTextFile(file, content);
    // Each row's file is expected to report one damage, in the words of its damage column.
    QCOMPARE(TIniFile(file).damage(), QStringList{damage});

    // QTest::ignoreMessage hides this warning and also fails the test if the write below does not
    // emit it.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Settings file \"%1\" could not be read in full "
                                                   "(%2); its old content is kept as \"%1.bad\".")
                                        .arg(file, damage)));
    WriteIniValue("Main", "currentESPLanguage", "2");
    QCOMPARE(readFileBytes(file + ".bad"), content);

    // Every value the file held is there, the new one too, and the file is sound now.
    const TIniFile written(file);
    QVERIFY(written.damage().isEmpty());
    // A clean copy of the same settings serves as the reference. Keys absent from a section read
    // as "?" on both sides, so every section can be checked against every listed key.
    writeTextFile(fFolders->root() + "/sound.ini", soundSettings.toUtf8());
    const TIniFile sound(fFolders->root() + "/sound.ini");
    for (const QString &section : sound.ReadSections())
        for (const QString &key :
             {"ActiveEditor", "ShowStatusbar", "communicationPanel.Size", "CheckForUpdates", "Name",
              "MRUFile0", "File0", "caret", "bookmarks", "Left", "Maximized"})
            QCOMPARE(written.ReadString(section, key, "?"), sound.ReadString(section, key, "?"));
    QCOMPARE(written.ReadString("Main", "currentESPLanguage", ""), QStringLiteral("2"));

    // Written once; later writes say nothing.
    QTest::failOnWarning(QRegularExpression(".*"));
    WriteIniValue("Main", "currentESPLanguage", "1");
    QCOMPARE(readFileBytes(file + ".bad"), content);
}

void TestSettingsFile::escapedPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "/home/me/init.lua"
                           << "/home/me/init.lua";
    // Brackets, blanks or tabs at either end, CR, LF and percent become %XX with the code in hex.
    // Blanks inside and non-ASCII letters are kept.
    QTest::newRow("closing bracket") << "/tmp/a]b.lua"
                                     << "/tmp/a%5Db.lua";
    QTest::newRow("opening bracket") << "/tmp/[x].lua"
                                     << "/tmp/%5Bx%5D.lua";
    QTest::newRow("trailing blank") << "/tmp/x.lua "
                                    << "/tmp/x.lua%20";
    QTest::newRow("leading blanks and tab") << " \t/tmp/x"
                                            << "%20%09/tmp/x";
    QTest::newRow("blank inside stays") << "/tmp/my file.lua"
                                        << "/tmp/my file.lua";
    QTest::newRow("line break") << "/tmp/a\nb\r.lua"
                                << "/tmp/a%0Ab%0D.lua";
    // The percent sign itself becomes %25, so the stored %255D cannot be read back as a bracket.
    QTest::newRow("percent") << "/tmp/50%5Doff"
                             << "/tmp/50%255Doff";
    QTest::newRow("not ASCII") << "/tmp/Grüße ✓"
                               << "/tmp/Grüße ✓";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSettingsFile::escapedPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, stored);
    QCOMPARE(escapeIniPath(path), stored);
    QCOMPARE(unescapeIniPath(stored), path);
    // A path counts as plain exactly when escaping leaves it unchanged.
    QCOMPARE(isPlainIniPath(path), path == stored);
}

// Paths as values and as section names come back exactly through the file; the form written
// before escaping is read too.
void TestSettingsFile::pathValuesComeBackExactly()
{
    const QStringList paths{"/tmp/a]b.lua", "/tmp/x.lua ", " /tmp/y",
                            "/tmp/a\nb",    "/tmp/%41",    "/tmp/plain.lua"};
    const QString file = appPaths().mainIniFile;
    {
        TIniFile ini(file);
        // A plain File1 is written first, to see what WritePath of a path that needs escaping does
        // to it.
        ini.WriteString("Files", "File1", "stale");
        for (int i = 0; i < paths.size(); ++i) {
            ini.WritePath("Files", QStringLiteral("File%1").arg(i), paths[i]);
            // The caret value i tells each path's section apart when the file is read back.
            ini.WriteString(TIniFile::PathSection(paths[i]), "caret", QString::number(i));
        }
        QVERIFY(ini.UpdateFile());
    }
    // The inner block has ended, so the file is read fresh and every check below goes through the
    // disk.
    const TIniFile ini(file);
    QVERIFY(ini.damage().isEmpty());
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(ini.ReadPath("Files", QStringLiteral("File%1").arg(i)), paths[i]);
        QCOMPARE(ini.ReadPathSectionString(paths[i], "caret", ""), QString::number(i));
    }
    QVERIFY(!ini.ValueExists("Files", "File1")); // replaced by its escaped form

    // This file is in the older form, with an unescaped path. ReadPath and ReadPathSectionString
    // are expected to return it as stored, with %41 not decoded.
    writeTextFile(file, "[Files]\nFile0=/tmp/50%41off.lua\n[/tmp/50%41off.lua]\ncaret=3,4\n");
    const TIniFile old(file);
    QCOMPARE(old.ReadPath("Files", "File0"), QStringLiteral("/tmp/50%41off.lua"));
    QCOMPARE(old.ReadPathSectionString("/tmp/50%41off.lua", "caret", ""), QStringLiteral("3,4"));
}

// Names and values that start with the bytes of a UTF-8 mark, anywhere in the file: they list
// and read with the mark, and a rewrite, which may put one of them first, keeps them all.
void TestSettingsFile::markBytesInNamesAndValuesStay_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // U+FEFF, whose UTF-8 bytes EF BB BF open each row's name or value.
    const QString mark(QChar(0xFEFF));
    // The bytes start the second line, not the file, so they belong to a key in the unnamed
    // section "".
    QTest::newRow("key without section, after a first line")
        << QByteArray("\n\xEF\xBB\xBFwS=1\n") << "" << mark + "wS"
        << "1";
    QTest::newRow("key that is only the mark")
        << QByteArray("\n\xEF\xBB\xBF=1\n") << "" << mark << "1";
    QTest::newRow("value") << QByteArray("[Main]\nA=\xEF\xBB\xBFx\n") << "Main"
                           << "A" << mark + "x";
    QTest::newRow("section") << QByteArray("[\xEF\xBB\xBFS]\nA=1\n") << mark + "S"
                             << "A"
                             << "1";
}

void TestSettingsFile::markBytesInNamesAndValuesStay()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString file = appPaths().mainIniFile;
    writeTextFile(file, content);
    TIniFile ini(file);
    QVERIFY(ini.ReadSections().contains(section));
    QVERIFY(ini.ReadSection(section).contains(key));
    QCOMPARE(ini.ReadString(section, key, "?"), value);

    // Writing another key makes UpdateFile rewrite the file.
    ini.WriteString("Main", "currentESPLanguage", "2");
    QVERIFY(ini.UpdateFile());
    const TIniFile written(file);
    QVERIFY(written.damage().isEmpty());
    QVERIFY(written.ReadSection(section).contains(key));
    QCOMPARE(written.ReadString(section, key, "?"), value);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

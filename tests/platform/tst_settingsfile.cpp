#include "platform/apppaths.h"
#include "platform/inifile.h"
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
    writeTextFile(appPaths().mainIniFile, "[main]\nSyntaxCheck=0\n[Main]\nproject=\n");
    TIniFile ini(appPaths().mainIniFile);
    QCOMPARE(ini.ReadString("Main", "syntaxcheck", "1"), QStringLiteral("0"));
    QVERIFY(ini.ValueExists("MAIN", "Project"));
    ini.WriteString("MAIN", "SYNTAXCHECK", "1");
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
    QTest::newRow("no integer gives the default") << QByteArray("abc") << -3 << true;
    QTest::newRow("blanks around") << QByteArray(" 12 ") << 12 << true;
}

void TestSettingsFile::readsTypedValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    writeTextFile(appPaths().mainIniFile, "[S]\nK=" + stored + "\n");
    const TIniFile ini(appPaths().mainIniFile);
    QCOMPARE(ini.ReadInteger("s", "k", -3), integer);
    QCOMPARE(ini.ReadBool("s", "k", true), boolean);
}

void TestSettingsFile::oneValueHelpersWriteAtOnce()
{
    writeTextFile(appPaths().mainIniFile, "; kept comment\n[Main]\nOther=x\n");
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
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[=\x01\n\x02", 10) << true;
    QTest::newRow("lines without section") << QByteArray("K=1\n=2\n[unclosed\n") << true;
}

void TestSettingsFile::missingOrDamagedFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    if (exists)
        writeTextFile(appPaths().mainIniFile, content);
    QCOMPARE(ReadIniValue("Main", "CheckForUpdates", "1"), QStringLiteral("1"));
    WriteIniValue("Main", "CheckForUpdates", "0");
    QCOMPARE(ReadIniValue("Main", "CheckForUpdates", "1"), QStringLiteral("0"));
}

void TestSettingsFile::unwritableFileKeepsTheOldOne()
{
    // The settings file stands in a folder that is a file: the write fails and says so.
    TIniFile ini(fFolders->root() + QStringLiteral("/settings.ini/inner.ini"));
    writeTextFile(fFolders->root() + QStringLiteral("/settings.ini"), "[Main]\nA=1\n");
    ini.WriteString("Main", "A", "2");
    QVERIFY(!ini.UpdateFile());
    QCOMPARE(TIniFile(appPaths().mainIniFile).ReadString("Main", "A", ""), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

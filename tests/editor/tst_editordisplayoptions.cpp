/*
 * Checks how TEditorDisplayOptions loads from an INI file, saves into one and formats gutter line
 * numbers. Each load row writes raw INI bytes to a fresh temporary folder and compares
 * TOptions::load on that file with a default TOptions that has only some fields changed, so
 * operator== on the whole struct decides the row. The save test writes through one TIniFile and
 * flushes it. It then reopens the path to read back both the raw keys and a full load.
 */
#include "editor/editordisplayoptions.h"
#include "platform/inifile.h"
#include "support/testfolders.h"

#include <QtTest>

using TOptions = TEditorDisplayOptions;
// Registers the type so that QTest::addColumn<TOptions> and QFETCH can carry whole option sets as
// test data.
Q_DECLARE_METATYPE(TEditorDisplayOptions)

class TestEditorDisplayOptions : public QObject
{
    Q_OBJECT
private slots:
    void loadedFromTheSettingsFile_data();
    void loadedFromTheSettingsFile();
    void savedSwitchesKeepTheOtherOptions();
    void lineNumberText_data();
    void lineNumberText();
};

namespace
{

// Builds an expected value as the defaults plus whatever the callback sets, so each row names only
// what differs from TOptions(); captureless lambdas convert to this function pointer.
TOptions with(void (*change)(TOptions &))
{
    TOptions options;
    change(options);
    return options;
}

} // namespace

void TestEditorDisplayOptions::loadedFromTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<TOptions>("expected");
    // An empty byte array gives an empty file, so load must fall back to every default.
    QTest::newRow("missing: defaults") << QByteArray() << TOptions();
    // Section and key case vary here ("[editor]", "gutter.zerostart"), yet all four keys must be
    // read, so the lookups must not depend on case.
    QTest::newRow("gutter keys") << QByteArray("[editor]\nGutter.Visible=0\nGutter.LeadingZeros=1\n"
                                               "gutter.zerostart=1\nGutter.ShowLineNumbers=0\n")
                                 << with([](TOptions &o) {
                                        o.gutterVisible = false;
                                        o.leadingZeros = true;
                                        o.zeroStart = true;
                                        o.lineNumbers = false;
                                    });
    // This mask value alone must switch specialChars on while every other field keeps its default.
    QTest::newRow("special chars bit") << QByteArray("[Editor]\nOptions=1048576\n")
                                       << with([](TOptions &o) { o.specialChars = true; });
    // Values that are not integers count as absent rather than as zero, so the defaults stay.
    QTest::newRow("not numbers keep defaults")
        << QByteArray("[Editor]\nOptions=lots\nGutter.Visible=yes\n") << TOptions();
    // "HighlightText" of "main" is read last and decides.
    QTest::newRow("highlight: main decides")
        << QByteArray("[Editor-additional]\ncolorTextSelect.Visible=1\n[Main]\nHighlightText=0\n")
        << with([](TOptions &o) { o.highlightText = false; });
    // Without a key in the main section, the editor-additional value of 0 loses to main's default,
    // which the default TOptions already holds.
    QTest::newRow("highlight: main's default decides")
        << QByteArray("[Editor-additional]\ncolorTextSelect.Visible=0\n") << TOptions();
    // Only the value 1 counts as on; 2 reads as off rather than as any nonzero truth.
    QTest::newRow("highlight: only the text 1 is on")
        << QByteArray("[main]\nHighlightText=2\n")
        << with([](TOptions &o) { o.highlightText = false; });
}

// The bytes reach settings.ini unchanged, so key case and malformed values arrive at load exactly
// as the row wrote them.
void TestEditorDisplayOptions::loadedFromTheSettingsFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(TOptions, expected);
    TTestFolders folders;
    const QString path = folders.root() + QStringLiteral("/settings.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    // The whole struct must match, so a stray change to any field the row does not name also fails
    // it.
    QVERIFY(TOptions::load(TIniFile(path)) == expected);
}

// A mask of 3 is stored first, so save must add the special-chars bit to the stored mask rather
// than replace it.
void TestEditorDisplayOptions::savedSwitchesKeepTheOtherOptions()
{
    TTestFolders folders;
    const QString path = folders.root() + QStringLiteral("/settings.ini");
    {
        TIniFile ini(path);
        ini.WriteInteger("Editor", "Options", 3);
        TOptions options;
        options.specialChars = true;
        options.highlightText = false;
        options.zeroStart = true;
        options.save(ini);
        // The writer lives in its own scope and is flushed here before a second TIniFile reopens
        // the same path.
        QVERIFY(ini.UpdateFile());
    }
    const TIniFile ini(path);
    // 3 | showSpecialCharsBit: the bits already stored survive and the switch is added.
    QCOMPARE(ini.ReadInteger("Editor", "Options", 0), 3 | TOptions::showSpecialCharsBit);
    // highlightText goes to two places, the main section and Editor-additional, both written as 0.
    QCOMPARE(ini.ReadString("main", "HighlightText", "?"), QStringLiteral("0"));
    QCOMPARE(ini.ReadString("Editor-additional", "colorTextSelect.Visible", "?"),
             QStringLiteral("0"));
    TOptions expected;
    expected.specialChars = true;
    expected.highlightText = false;
    expected.zeroStart = true;
    // A round trip through load gives back exactly the options that were saved.
    QVERIFY(TOptions::load(ini) == expected);
    // Without a stored mask, the switch goes into the options a new editor starts with.
    TIniFile fresh(folders.root() + QStringLiteral("/fresh.ini"));
    // fresh.ini has no Options key, so save starts from defaultOptionsMask; with specialChars off,
    // the stored mask equals that default.
    TOptions().save(fresh);
    QCOMPARE(fresh.ReadInteger("Editor", "Options", 0), TOptions::defaultOptionsMask);
}

void TestEditorDisplayOptions::lineNumberText_data()
{
    QTest::addColumn<bool>("leadingZeros");
    QTest::addColumn<bool>("zeroStart");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << false << false << 7 << 100 << "7";
    QTest::newRow("zero start") << false << true << 1 << 100 << "0";
    // Leading zeros pad to the digit count of the numbers shown, but to at least four: 100 lines
    // give 0007, and 123456 lines give six digits, 000007.
    QTest::newRow("leading zeros, four digits at least") << true << false << 7 << 100 << "0007";
    QTest::newRow("leading zeros, wide file") << true << false << 7 << 123456 << "000007";
    QTest::newRow("both") << true << true << 1 << 10 << "0000";
    QTest::newRow("zero start, last of 10000 lines") << true << true << 10000 << 10000 << "9999";
}

void TestEditorDisplayOptions::lineNumberText()
{
    QFETCH(bool, leadingZeros);
    QFETCH(bool, zeroStart);
    QFETCH(int, line);
    QFETCH(int, lineCount);
    QFETCH(QString, text);
    TOptions options;
    options.leadingZeros = leadingZeros;
    options.zeroStart = zeroStart;
    // All other fields keep their defaults, so only the two switches under test shape the text.
    QCOMPARE(options.lineNumberText(line, lineCount), text);
}

// No widgets are involved, so no GUI application is created.
QTEST_GUILESS_MAIN(TestEditorDisplayOptions)
#include "tst_editordisplayoptions.moc"

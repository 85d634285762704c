/*
 * Checks the stored forms of the editor look against real INI files. These are colour values and
 * their names, the Editor section read by TEditorSettings, the highlighter sections of
 * TSyntaxColors and the Editor-additional section of TAdditionalColors. Colours are ints in
 * 0x00BBGGRR form with system colours negative, and several tests write, read back and compare
 * single values or whole files. The remaining tests cover which stored highlighter of a language
 * counts, the two keys of the text-highlight switch and the list of scheme files in a folder.
 */
#include "editorsettings/additionalcolors.h"
#include "editorsettings/colorschemes.h"
#include "editorsettings/colorvalues.h"
#include "editorsettings/editorsettings.h"
#include "editorsettings/syntaxcolors.h"
#include "platform/inifile.h"
#include "support/testfolders.h"

#include <QDir>
#include <QtTest>

using namespace ColorValues;

// The stored forms of the editor look: section "Editor", the highlighters' sections and
// "Editor-additional", read from and written to real files.
class TestEditorSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void colorEncodings_data();
    void colorEncodings();
    void namedColorsInTheirOrder();
    void editorSectionRead_data();
    void editorSectionRead();
    void editorSectionKeyOrder();
    void schemeRoundTripReproducesEveryKey();
    void storedHighlighters_data();
    void storedHighlighters();
    void highlightSwitchWrittenInBothPlaces();
    void schemeList();

private:
    QString fileIn(const QTemporaryDir &dir, const char *name, const QByteArray &text)
    {
        const QString path = dir.filePath(QLatin1String(name));
        writeTextFile(path, text);
        return path;
    }
};

void TestEditorSettingsStore::colorEncodings_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stored");
    // rgb puts red in the low byte, so pure red is stored as 255 and pure blue as 0xFF << 16 =
    // 16711680.
    QTest::newRow("plain red") << rgb(0xFF, 0, 0) << "255";
    QTest::newRow("plain blue") << rgb(0, 0, 0xFF) << "16711680";
    // System colours are stored as negative numbers, and clNone as 536870911.
    QTest::newRow("window frame") << systemColor(clWindowFrame) << "-16777210";
    QTest::newRow("window") << systemColor(clWindow) << "-16777211";
    QTest::newRow("none") << clNone << "536870911";
}

void TestEditorSettingsStore::colorEncodings()
{
    QFETCH(int, value);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("c.ini"));
    TEditorSettings settings;
    settings.color = value;
    settings.write(ini);
    QCOMPARE(ini.ReadString("Editor", "Color", {}), stored);
    TEditorSettings back;
    back.read(ini);
    QCOMPARE(back.color, value);
    // The value survives write and read, and isSystemColor must agree with the minus sign of the
    // stored text.
    QCOMPARE(isSystemColor(value), stored.startsWith('-'));
}

void TestEditorSettingsStore::namedColorsInTheirOrder()
{
    const QList<TNamedColor> &colors = namedColors();
    // The 42 entries run from clBlack to clWhite at 0 to 15, then system colours from clScrollBar
    // at 16, with clInfoBk at 40 and clNone last.
    QCOMPARE(colors.size(), 42);
    QCOMPARE(colors.first().name, QStringLiteral("clBlack"));
    QCOMPARE(colors.at(15).name, QStringLiteral("clWhite"));
    QCOMPARE(colors.at(16).name, QStringLiteral("clScrollBar"));
    QCOMPARE(colors.at(22).value, systemColor(clWindowFrame));
    QCOMPARE(colors.at(40).name, QStringLiteral("clInfoBk"));
    QCOMPARE(colors.last().name, QStringLiteral("clNone"));
    QCOMPARE(namedColorIndex(clNone), 41);
    QCOMPARE(namedColorIndex(rgb(1, 2, 3)), 0); // a colour the list lacks: the first entry
    // What the colour boxes show: names a user reads, and a shade as #RRGGBB.
    QCOMPARE(colors.first().label, QStringLiteral("Black"));
    QCOMPARE(colors.at(21).name, QStringLiteral("clWindow"));
    QCOMPARE(colors.at(21).label, QStringLiteral("Window background"));
    QCOMPARE(colors.last().label, QStringLiteral("None"));
    // colorLabel reads the value from the low byte up: 0x0030231D has red 0x1D, green 0x23 and
    // blue 0x30, so it shows as #1D2330.
    QCOMPARE(colorLabel(0x0030231D), QStringLiteral("#1D2330"));
    QCOMPARE(colorLabel(rgb(1, 2, 3)), QStringLiteral("#010203"));
}

void TestEditorSettingsStore::editorSectionRead_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("activeLineColor");
    QTest::addColumn<int>("fontStyle");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("rightEdge");

    // The settings held before reading mark the caret line, are bold and have every option.
    const int held = editorOptionsMask;
    // Without the key, ActiveLineColor becomes clNone rather than keeping the held yellow; other
    // absent keys keep their held values.
    QTest::newRow("no ActiveLineColor: the caret line is not marked")
        << QByteArray("Font.Size=12\n") << clNone << int(fsBold) << held << 80;
    QTest::newRow("ActiveLineColor stored")
        << QByteArray("ActiveLineColor=65280\n") << rgb(0, 0xFF, 0) << int(fsBold) << held << 80;
    QTest::newRow("style 3 is bold italic")
        << QByteArray("Font.Style=3\n") << clNone << int(fsBold | fsItalic) << held << 80;
    QTest::newRow("style 16 is no style")
        << QByteArray("Font.Style=16\n") << clNone << 0 << held << 80;
    QTest::newRow("options bits 1 and 25 only")
        << QByteArray("Options=33554434\n") << clNone << int(fsBold)
        << (optionBit(eoAutoIndent) | optionBit(eoTabsToSpaces)) << 80;
    // Options=-1 sets every bit, and read keeps only those in editorOptionsMask.
    QTest::newRow("option bits above 26 are ignored")
        << QByteArray("Options=-1\n") << clNone << int(fsBold) << editorOptionsMask << 80;
    // Values that are not integers leave RightEdge at its default 80 and Font.Style at the held
    // bold.
    QTest::newRow("no integer keeps the value")
        << QByteArray("RightEdge=wide\nFont.Style=x\n") << clNone << int(fsBold) << held << 80;
    QTest::newRow("RightEdge stored")
        << QByteArray("RightEdge=100\n") << clNone << int(fsBold) << held << 100;
}

void TestEditorSettingsStore::editorSectionRead()
{
    QFETCH(QByteArray, section);
    QFETCH(int, activeLineColor);
    QFETCH(int, fontStyle);
    QFETCH(int, options);
    QFETCH(int, rightEdge);
    QTemporaryDir dir;
    const TIniFile ini(fileIn(dir, "e.ini", "[Editor]\n" + section));
    TEditorSettings settings;
    settings.activeLineColor = rgb(0xFF, 0xFF, 0);
    settings.fontStyle = fsBold;
    settings.options = editorOptionsMask;
    settings.read(ini);
    QCOMPARE(settings.activeLineColor, activeLineColor);
    QCOMPARE(settings.fontStyle, fontStyle);
    QCOMPARE(settings.options, options);
    QCOMPARE(settings.rightEdge, rightEdge);
}

void TestEditorSettingsStore::editorSectionKeyOrder()
{
    const QStringList order = TEditorSettings::keyOrder();
    // keyOrder lists RightEdgeColor twice: once before index 10, and again directly after
    // RightEdge.
    QCOMPARE(order.count("RightEdgeColor"), 2);
    QCOMPARE(order.indexOf("RightEdgeColor", 10), order.indexOf("RightEdge") + 1);
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("o.ini"));
    // A default TEditorSettings, written and flushed, holds each key once, in keyOrder's order
    // with RightEdgeColor at its first place, so the later copy is dropped from the expectation.
    TEditorSettings().write(ini);
    QVERIFY(ini.UpdateFile());
    QStringList once = order;
    once.removeAt(order.lastIndexOf("RightEdgeColor"));
    QCOMPARE(TIniFile(ini.fileName()).ReadSection("Editor"), once);
}

void TestEditorSettingsStore::schemeRoundTripReproducesEveryKey()
{
    TEditorSettings editor;
    editor.font = QStringLiteral("DejaVu Sans Mono");
    editor.fontSize = 13;
    editor.fontStyle = fsItalic;
    editor.fontColor = rgb(0xD4, 0xD4, 0xD4);
    editor.options = optionBit(eoAutoIndent) | optionBit(eoShowSpecialChars);
    editor.color = rgb(0x1E, 0x1E, 0x1E);
    editor.activeLineColor = rgb(0x2A, 0x2A, 0x2A);
    editor.gutterVisible = false;
    editor.gutterWidth = 44;
    // The Lua colours mix a clNone background, plain colours and the italic style, so each form of
    // value is stored.
    TSyntaxColors lua{QStringLiteral("Lua"),
                      {{QStringLiteral("Comment"), clNone, rgb(0x6A, 0x99, 0x55), fsItalic},
                       {QStringLiteral("String"), rgb(1, 2, 3), rgb(0xCE, 0x91, 0x78), 0}}};
    TAdditionalColors additional{rgb(0x80, 0x80, 0), clNone, rgb(0x33, 0x33, 0x33), false};

    QTemporaryDir dir;
    TIniFile first(dir.filePath("scheme.ini"));
    editor.write(first);
    lua.write(first);
    additional.write(first);
    QVERIFY(first.UpdateFile());

    const TIniFile reread(first.fileName());
    TEditorSettings editorBack;
    editorBack.read(reread);
    // luaBack starts with the attribute names and zero values, so matching lua after the read
    // shows every value came from the file.
    TSyntaxColors luaBack{
        QStringLiteral("Lua"),
        {{QStringLiteral("Comment"), 0, 0, 0}, {QStringLiteral("String"), 0, 0, 0}}};
    luaBack.read(reread);
    TAdditionalColors additionalBack;
    additionalBack.read(reread);
    QCOMPARE(editorBack, editor);
    QCOMPARE(luaBack, lua);
    QCOMPARE(additionalBack, additional);

    // Writing the read-back values to a second file must give identical bytes, so nothing is lost
    // or reordered between write and read.
    TIniFile second(dir.filePath("again.ini"));
    editorBack.write(second);
    luaBack.write(second);
    additionalBack.write(second);
    QVERIFY(second.UpdateFile());
    QCOMPARE(readFileBytes(second.fileName()), readFileBytes(first.fileName()));
}

void TestEditorSettingsStore::storedHighlighters_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QList<int>>("stored");
    // storedHighlighters returns indexes into the given list, sorted by language name: HTML at 2,
    // Lua at 1, Python at 0.
    QTest::newRow("sorted by name") << QStringList{"Python", "Lua", "HTML"} << QList<int>{2, 1, 0};
    // Of two entries with one name, compared without case, only the later index remains, so
    // {"Lua","Python","Lua"} gives 2 for Lua and 1 for Python.
    QTest::newRow("the later of one name wins")
        << QStringList{"Lua", "Python", "Lua"} << QList<int>{2, 1};
    QTest::newRow("names compare without case") << QStringList{"lua", "Lua"} << QList<int>{1};
    QTest::newRow("none") << QStringList{} << QList<int>{};
}

void TestEditorSettingsStore::storedHighlighters()
{
    QFETCH(QStringList, languages);
    QFETCH(QList<int>, stored);
    QCOMPARE(::storedHighlighters(languages), stored);
}

void TestEditorSettingsStore::highlightSwitchWrittenInBothPlaces()
{
    QTemporaryDir dir;
    // The file starts with HighlightText on; writing colours with visible false sets both keys to
    // "0".
    TIniFile ini(fileIn(dir, "h.ini", "[Main]\nHighlightText=1\n"));
    TAdditionalColors colors;
    colors.visible = false;
    colors.write(ini);
    QCOMPARE(ini.ReadString("Editor-additional", "colorTextSelect.Visible", {}), "0");
    QCOMPARE(ini.ReadString("main", "HighlightText", {}), "0");
    QVERIFY(!TAdditionalColors::readHighlightText(ini, true));
    // At start-up "HighlightText" decides, whatever the other key says.
    ini.WriteString("Editor-additional", "colorTextSelect.Visible", "0");
    ini.WriteString("Main", "HighlightText", "1");
    // In both calls the result follows HighlightText, whichever value the second argument passes.
    QVERIFY(TAdditionalColors::readHighlightText(ini, false));
}

void TestEditorSettingsStore::schemeList()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Besides three schemes the folder holds a .txt file and a directory named folder.ini, and the
    // list leaves both out.
    fileIn(dir, "Night.ini", "[Editor]\n");
    fileIn(dir, "default.ini", "[Editor]\n");
    fileIn(dir, "Paper.light.ini", "[Editor]\n");
    fileIn(dir, "notes.txt", "");
    QDir(folder).mkdir(QStringLiteral("folder.ini"));
    const QStringList list = TColorSchemes::list(folder);
    QCOMPARE(list.size(), 4);
    // An empty name opens the list, with "default" after it, and "Paper.light.ini" is listed as
    // "Paper", cut at its first dot.
    QCOMPARE(list.at(0), QString());
    QCOMPARE(list.at(1), QStringLiteral("default"));
    QVERIFY(list.contains("Night"));
    QVERIFY(list.contains("Paper"));
    QCOMPARE(TColorSchemes::fileOf("Night", folder), folder + "Night.ini");
    // A missing folder gives only the empty entry.
    QCOMPARE(TColorSchemes::list(folder + "missing/"), QStringList{QString()});
}

QTEST_GUILESS_MAIN(TestEditorSettingsStore)
#include "tst_editorsettingsstore.moc"

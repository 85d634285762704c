/*
 * Loads stored editor looks into real QScintilla controls and Lua highlighters through
 * TCommandsDataModule, then checks what the control shows and what is saved again.
 * editorSectionApplied first loads a known starting look and then a one-key Editor section. It
 * compares the caret line, the font style and the option switches, then saves.
 * laterHighlighterOfALanguageWins shows that when two highlighters share a language, only the
 * later one takes and writes the stored colours. shippedSchemesRoundTrip loads each scheme shipped
 * under ZARVEX_DATA_DIR into every highlighter and an editor, and expects saving to give back the
 * same keys and values.
 */
#include "editor/editorlexer.h"
#include "editor/highlighterchoice.h"
#include "editorsettings/commandsdatamodule.h"
#include "editorsettings/lexercolors.h"
#include "editorsettings/qtcolors.h"
#include "platform/inifile.h"
#include "support/testfolders.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QtTest>

// The store operations on real editor controls and highlighters: what a stored look does to
// an editor, and what is written back.
class TestEditorLook : public QObject
{
    Q_OBJECT
private slots:
    void editorSectionApplied_data();
    void editorSectionApplied();
    void laterHighlighterOfALanguageWins();
    void shippedSchemesRoundTrip_data();
    void shippedSchemesRoundTrip();

private:
    static QString write(const QTemporaryDir &dir, const char *name, const QByteArray &text)
    {
        const QString path = dir.filePath(QLatin1String(name));
        writeTextFile(path, text);
        return path;
    }
    // Every key and value of the sections a scheme holds.
    static QMap<QString, QString> schemeKeys(const TIniFile &ini)
    {
        QMap<QString, QString> keys;
        for (const QString &section : ini.ReadSections()) {
            // Section "main" is skipped whatever its case, so only the look's sections are
            // compared.
            if (section.compare("main", Qt::CaseInsensitive) == 0)
                continue;
            for (const QString &key : ini.ReadSection(section))
                keys.insert(section + '/' + key, ini.ReadString(section, key, {}));
        }
        return keys;
    }
};

void TestEditorLook::editorSectionApplied_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("caretLineMarked");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("autoIndent");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("optionsWritten");

    // Before each row the editor marks its caret line in red, is bold and has every option on.
    QTest::newRow("no ActiveLineColor")
        << QByteArray("Font.Size=11\n") << false << true << false << true << false << "134217727";
    QTest::newRow("ActiveLineColor") << QByteArray("ActiveLineColor=65280\n") << true << true
                                     << false << true << false << "134217727";
    QTest::newRow("Font.Style 3") << QByteArray("Font.Style=3\n") << false << true << true << true
                                  << false << "134217727";
    QTest::newRow("Font.Style 16")
        << QByteArray("Font.Style=16\n") << false << false << false << true << false << "134217727";
    QTest::newRow("Options bits 1 and 25") << QByteArray("Options=33554434\n") << false << true
                                           << false << true << false << "33554434";
    QTest::newRow("Options without both")
        << QByteArray("Options=0\n") << false << true << false << false << true << "0";
}

void TestEditorLook::editorSectionApplied()
{
    QFETCH(QByteArray, section);
    QFETCH(bool, caretLineMarked);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, autoIndent);
    QFETCH(bool, tabs);
    QFETCH(QString, optionsWritten);
    QTemporaryDir dir;
    QsciScintilla control;
    auto *lexer = new QsciLexerLua(&control);
    control.setLexer(lexer);
    // The first load sets the starting look (caret line marked in 255, bold, every option), and
    // the check confirms the caret line shows before the row's section is applied.
    TCommandsDataModule::LoadEditorFromIni(
        control, nullptr,
        write(dir, "before.ini",
              "[Editor]\nActiveLineColor=255\nFont.Style=1\nOptions=134217727\n"));
    QVERIFY(control.SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE) != 0);

    TCommandsDataModule::LoadEditorFromIni(control, nullptr,
                                           write(dir, "look.ini", "[Editor]\n" + section));
    // A section without ActiveLineColor unmarks the caret line instead of keeping the earlier red.
    QCOMPARE(control.SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE) != 0, caretLineMarked);
    // Numbers belong to no attribute of the Lua highlighter: they show the editor font's style.
    const QFont font = lexer->font(QsciLexerLua::Number);
    // Font.Style 3 gives bold and italic, 16 gives neither, and a section without Font.Style keeps
    // the bold from the first load.
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QVERIFY(!font.underline() && !font.strikeOut());
    // Together, the two Options rows show that the bits set by 33554434 switch on auto indent and
    // spaces instead of tabs, while Options=0 leaves auto indent off and indents with tabs.
    QCOMPARE(control.autoIndent(), autoIndent);
    QCOMPARE(control.indentationsUseTabs(), tabs);
    // Only the two-bit row checks that the control's other switches are off: tab indents,
    // backspace unindents and visible whitespace, with the caret drawn as a line.
    if (optionsWritten == "33554434") {
        // Nothing else the control can do is left on.
        QVERIFY(!control.tabIndents());
        QVERIFY(!control.backspaceUnindents());
        QCOMPARE(control.whitespaceVisibility(), QsciScintilla::WsInvisible);
        QCOMPARE(control.SendScintilla(QsciScintilla::SCI_GETCARETSTYLE),
                 long(QsciScintilla::CARETSTYLE_LINE));
    }

    TIniFile saved(dir.filePath("saved.ini"));
    // Saving reads the look back from the control, so Options and ActiveLineColor reflect what was
    // applied. An unmarked caret line is written as 536870911, the stored form of clNone.
    TCommandsDataModule::SaveEditorToIni(control, &saved);
    QCOMPARE(saved.ReadString("Editor", "Options", {}), optionsWritten);
    QCOMPARE(saved.ReadString("Editor", "ActiveLineColor", {}),
             caretLineMarked ? QStringLiteral("65280") : QStringLiteral("536870911"));
}

void TestEditorLook::laterHighlighterOfALanguageWins()
{
    QTemporaryDir dir;
    QObject owner;
    // Both highlighters are Lua and children of owner, which is the object the load and save calls
    // are given.
    auto *earlier = new QsciLexerLua(&owner);
    auto *later = new QsciLexerLua(&owner);
    const TSyntaxColors before = TLexerColors::of(*earlier).colors();
    TCommandsDataModule::LoadSynHighlightFromIni(
        owner, nullptr,
        write(dir, "s.ini", "[SyntaxHighLight-Lua]\nComment.Foreground=255\nComment.Style=2\n"));
    QCOMPARE(TLexerColors::of(*later).colors().attribute("Comment")->foreground, 255);
    QCOMPARE(TLexerColors::of(*later).colors().attribute("Comment")->style, 2);
    // The earlier highlighter keeps every colour it had before the load.
    QCOMPARE(TLexerColors::of(*earlier).colors(), before);

    // The earlier highlighter is changed after the load, yet saving writes one Lua section holding
    // the later one's 255, so the change does not reach the file.
    TLexerColors::of(*earlier).setAttribute({"Comment", 0, 65280, 0});
    TIniFile saved(dir.filePath("saved.ini"));
    TCommandsDataModule::SaveSynHighlightToIni(owner, &saved);
    QCOMPARE(saved.ReadSections(), QStringList{"SyntaxHighLight-Lua"});
    QCOMPARE(saved.ReadString("SyntaxHighLight-Lua", "Comment.Foreground", {}), "255");
    // Within the section, Comment.Background is the first key written.
    QCOMPARE(saved.ReadSection("SyntaxHighLight-Lua").first(), "Comment.Background");
}

void TestEditorLook::shippedSchemesRoundTrip_data()
{
    QTest::addColumn<QString>("scheme");
    // Schemes come from the colors folder under ZARVEX_DATA_DIR; with fewer than four .ini files
    // the data function fails.
    const QDir colors(qEnvironmentVariable("ZARVEX_DATA_DIR") + "/colors");
    const QStringList files = colors.entryList({"*.ini"}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 4);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << colors.filePath(file);
}

void TestEditorLook::shippedSchemesRoundTrip()
{
    QFETCH(QString, scheme);
    // Every highlighter the program has, and an editor, take the scheme and give it back.
    QObject owner;
    QFont font(QStringLiteral("Courier New"));
    // createEditorLexer builds one highlighter of each kind under owner, so the load and save
    // calls below cover all of them.
    for (const THighlighterInfo &info : THighlighterChoice::highlighters())
        createEditorLexer(info.kind, font, &owner);
    QsciScintilla control;
    TAdditionalColors additional;
    const TIniFile file(scheme);
    TCommandsDataModule::LoadEditorFromIni(control, &file);
    TCommandsDataModule::LoadSynHighlightFromIni(owner, &file);
    TCommandsDataModule::LoadAdditionalColorsFromIni(additional, &file);

    QTemporaryDir dir;
    TIniFile saved(dir.filePath("saved.ini"));
    TCommandsDataModule::SaveEditorToIni(control, &saved);
    TCommandsDataModule::SaveSynHighlightToIni(owner, &saved);
    TCommandsDataModule::SaveAdditionalColorsToIni(additional, &saved);
    // The scheme is complete: it holds every key the program writes, with the same value.
    QCOMPARE(schemeKeys(file), schemeKeys(saved));
}

QTEST_MAIN(TestEditorLook)
#include "tst_editorlook.moc"

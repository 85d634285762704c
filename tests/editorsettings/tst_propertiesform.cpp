/*
 * Opens the settings dialog in a started main window through withSettingsDialog and works it with
 * mouse clicks, key presses and synthetic events. Each test sets up files or stored settings and
 * runs steps on the filled TPropertiesForm. It then checks the dialog's widgets, the open editors,
 * the main window or the main settings file. init starts the fixture and copies the shipped colour
 * schemes into TColorSchemes::folder() so the scheme list can offer them, and chooseScheme picks
 * one with the Down key. Colour values are ints in 0x00BBGGRR form, and fromValue turns them into
 * QColor to compare with the highlighters.
 */
#include "console/deviceconsole.h"
#include "device/consolepanel.h"
#include "editorsettings/colorbox.h"
#include "editorsettings/colorschemes.h"
#include "editorsettings/editorsettings.h"
#include "editorsettings/propertiesform.h"
#include "editorsettings/settingscommand.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "shell/maindialecthost.h"
#include "support/editorworkspacefixture.h"
#include "support/settingsdialogsteps.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

namespace
{

// The Midnight scheme's background and its Lua comments' colour (0x00BBGGRR).
constexpr int midnightBackground = 0x30231D;
constexpr int midnightComment = 0x9C8A7D;

// Check boxes and radio buttons answer a click on their mark or caption, at their left.
void clickMark(QAbstractButton *button)
{
    // QTest::mouseClick would otherwise click the widget's centre; x = 8 keeps the click on the
    // mark whatever the button's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

QColor fromValue(int value)
{
    // Red comes from the low byte: 0x30231D gives red 0x1D, green 0x23 and blue 0x30.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

// The settings dialog in a started main window, opened from the tool bar and worked with the
// mouse and keys.
class TestPropertiesForm : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { stop(); }
    void withoutEditorShowsTheStoredLook();
    void tabOfTheCurrentFile_data();
    void tabOfTheCurrentFile();
    void schemeThenCancelWritesNothing();
    void saveAppliesToEveryEditorAndMovesTheConsole();
    void saveAsShowsOnlyWithItsKeys_data();
    void saveAsShowsOnlyWithItsKeys();
    void saveAsWritesAScheme();
    void chosenFontKeepsItsStyle();
    void colourListsReadAsNames_data();
    void colourListsReadAsNames();

private:
    TSettingsCommand &command() { return *(*fForm)->settingsCommand(); }
    // Clicks the tool bar's settings button and runs steps on the dialog once it is filled; a
    // dialog the steps left open is cancelled. False when the dialog never came up.
    bool withDialog(const std::function<void(TPropertiesForm &)> &steps)
    {
        return withSettingsDialog(**fForm, steps);
    }
    static void chooseScheme(TPropertiesForm &dialog, const QString &name);
    // The paper of style 0 of the editor's highlighter; the editor must have a lexer set.
    QColor paperOf(int editor) { return editorAt(editor)->EditorControl()->lexer()->paper(0); }
};

void TestPropertiesForm::init()
{
    // Without a started window nothing else can run, so a failed start stops the test here.
    QVERIFY(start());
    // The program folder gets the schemes that ship with the program.
    const QDir shipped(qEnvironmentVariable("ZARVEX_DATA_DIR") + "/colors");
    QDir().mkpath(TColorSchemes::folder());
    for (const QString &file : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(file), TColorSchemes::folder() + file);
}

// The font dialog's style (italic here) is saved with the font and its size.
void TestPropertiesForm::chosenFontKeepsItsStyle()
{
    // The click on btnFont does not return while the modal font dialog is open. A timer therefore
    // looks for that dialog every 20 ms, stops itself once it finds it, and sets size 12 and
    // italic before accepting.
    QVERIFY(withDialog([](TPropertiesForm &dialog) {
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *fonts = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!fonts || !fonts->isVisible())
                return;
            answer.stop();
            QFont font = fonts->currentFont();
            font.setPointSize(12);
            // Italic: the test machine's monospaced fonts may lack a bold face.
            font.setItalic(true);
            fonts->setCurrentFont(font);
            fonts->accept();
        });
        answer.start();
        QTest::mouseClick(dialog.btnFont, Qt::LeftButton);
        // The font button's caption ends with the chosen size, here " 12".
        QVERIFY(dialog.btnFont->text().endsWith(" 12"));
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    }));
    const TIniFile settings(appPaths().mainIniFile);
    // Save writes the size and the style bits to the Editor section.
    QCOMPARE(settings.ReadInteger("Editor", "Font.Size", 0), 12);
    QCOMPARE(settings.ReadInteger("Editor", "Font.Style", 0), int(fsItalic));
}

void TestPropertiesForm::colourListsReadAsNames_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("background"); // what the editor colour's list shows
    // DEFAULT's editor colour is the system window colour, shown by its label, while Midnight's is
    // a plain shade, shown as #RRGGBB.
    QTest::newRow("DEFAULT") << "DEFAULT"
                             << "Window background";
    QTest::newRow("Midnight") << "Midnight"
                              << "#1D2330";
}

// The colour lists name their colours as a user reads them, never by their stored form. With
// ZARVEX_SCREENSHOT_DIR set, the dialog and its open colour list are saved there as
// settings-<scheme>.png and settings-<scheme>-list.png (the README's pictures).
void TestPropertiesForm::colourListsReadAsNames()
{
    QFETCH(QString, scheme);
    QFETCH(QString, background);
    QVERIFY(withDialog([&](TPropertiesForm &dialog) {
        chooseScheme(dialog, scheme);
        QCOMPARE(dialog.cbColor->currentText(), background);
        dialog.EditorPages->setCurrentIndex(2); // Syntax
        dialog.cbForeground->setFocus();
        dialog.cbForeground->showPopup();
        QAbstractItemView *list = dialog.cbForeground->view();
        QTRY_VERIFY(list->isVisible());
        // Every entry of the open foreground list is checked: none may start with "cl", as the
        // stored names do, or with "$".
        for (int row = 0; row < dialog.cbForeground->count(); ++row) {
            const QString name = dialog.cbForeground->itemText(row);
            QVERIFY2(!name.startsWith(QLatin1String("cl")) && !name.startsWith('$'),
                     qPrintable(name));
        }
        const QString folder = qEnvironmentVariable("ZARVEX_SCREENSHOT_DIR");
        // Pictures are taken only when ZARVEX_SCREENSHOT_DIR is set, with the scheme name in lower
        // case in the file name.
        if (!folder.isEmpty()) {
            const QString stem = folder + "/settings-" + scheme.toLower();
            QVERIFY(dialog.grab().save(stem + ".png"));
            QVERIFY(list->window()->grab().save(stem + "-list.png"));
        }
        dialog.cbForeground->hidePopup();
    }));
}

// Schemes sit on page 1. Each Down press moves one entry down from the current one, with at most
// count presses, stopping once name shows. The check fails when name is never reached.
void TestPropertiesForm::chooseScheme(TPropertiesForm &dialog, const QString &name)
{
    dialog.PageControl1->setCurrentIndex(1);
    dialog.cbTemplates->setFocus();
    for (int i = 0; i < dialog.cbTemplates->count() && dialog.cbTemplates->currentText() != name;
         ++i)
        QTest::keyClick(dialog.cbTemplates, Qt::Key_Down);
    QCOMPARE(dialog.cbTemplates->currentText(), name);
}

void TestPropertiesForm::withoutEditorShowsTheStoredLook()
{
    {
        // The stored look is written and flushed in its own block before the dialog opens, so the
        // dialog reads it from the file.
        TIniFile settings(appPaths().mainIniFile);
        settings.WriteInteger("Editor", "Color", 0x1E140A);
        settings.WriteInteger("Editor", "Font.Size", 13);
        settings.WriteInteger("SyntaxHighLight-Lua", "Comment.Foreground", 0x00FF00);
        QVERIFY(settings.UpdateFile());
    }
    QVERIFY(withDialog([](TPropertiesForm &dialog) {
        // With no editor open, the dialog picks the Lua tab and its Comment attribute, and shows
        // the stored colours in both the sample and the colour boxes.
        QCOMPARE(dialog.ActiveLang, QStringLiteral("Lua"));
        QCOMPARE(dialog.cbxHighlighterSelect->tabText(dialog.cbxHighlighterSelect->currentIndex()),
                 QStringLiteral("Lua"));
        QsciLexer *lexer = dialog.SynEditor->lexer();
        QVERIFY(lexer);
        QCOMPARE(QString::fromLatin1(lexer->language()), QStringLiteral("Lua"));
        QCOMPARE(lexer->paper(QsciLexerLua::Default), fromValue(0x1E140A));
        QCOMPARE(lexer->color(QsciLexerLua::Comment), fromValue(0x00FF00));
        QCOMPARE(dialog.cbColor->colorValue(), 0x1E140A);
        QVERIFY(dialog.btnFont->text().endsWith(" 13"));
        QCOMPARE(dialog.cbxAttrSelect->currentItem()->text(), QStringLiteral("Comment"));
        QCOMPARE(dialog.cbForeground->colorValue(), 0x00FF00);
        // Line numbers, auto size and text highlighting start checked, and terminal button 1 is
        // selected. The scheme list shows its empty first entry, with DEFAULT second.
        QVERIFY(dialog.cbLineNumbers->isChecked());
        QVERIFY(dialog.cbAutoSize->isChecked());
        QVERIFY(dialog.cbHighlightText->isChecked());
        QVERIFY(dialog.rbTerminal[1]->isChecked());
        QCOMPARE(dialog.cbTemplates->currentText(), QString());
        QCOMPARE(dialog.cbTemplates->itemText(1), QStringLiteral("DEFAULT"));
    }));
}

void TestPropertiesForm::tabOfTheCurrentFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("sampleHolds");
    QTest::newRow("Python") << "main.py"
                            << "Python"
                            << "import machine";
    QTest::newRow("HTML") << "page.html"
                          << "HTML"
                          << "<body";
    QTest::newRow("Lua") << "init.lua"
                         << "Lua"
                         << "gpio.mode";
    // A plain text file and a .cs file both leave the dialog on the Lua tab with the Lua sample.
    QTest::newRow("plain text") << "notes.txt"
                                << "Lua"
                                << "gpio.mode";
    QTest::newRow("a kind the dialog lacks") << "tool.cs"
                                             << "Lua"
                                             << "gpio.mode";
}

void TestPropertiesForm::tabOfTheCurrentFile()
{
    QFETCH(QString, file);
    QFETCH(QString, tab);
    QFETCH(QString, sampleHolds);
    (*fForm)->DoOpenFile(makeFile("other.lua", "x = 1\n"));
    (*fForm)->DoOpenFile(makeFile(file, "\n"));
    QVERIFY(withDialog([&](TPropertiesForm &dialog) {
        QCOMPARE(dialog.ActiveLang, tab);
        QCOMPARE(dialog.cbxHighlighterSelect->tabText(dialog.cbxHighlighterSelect->currentIndex()),
                 tab);
        QVERIFY(dialog.SynEditor->text().contains(sampleHolds));
        // Another tab shows its highlighter's sample and attributes.
        dialog.PageControl1->setCurrentIndex(1);
        // Tab 1 is taken as the CSS tab when more than one tab exists, and it is clicked at its
        // centre.
        const int css = dialog.cbxHighlighterSelect->count() > 1 ? 1 : 0;
        QTest::mouseClick(dialog.cbxHighlighterSelect, Qt::LeftButton, {},
                          dialog.cbxHighlighterSelect->tabRect(css).center());
        // The tab reads "CSS"; its settings keep their section name.
        QCOMPARE(dialog.cbxHighlighterSelect->tabText(css), QStringLiteral("CSS"));
        // tabData holds the settings section name, which differs from the caption.
        QCOMPARE(dialog.cbxHighlighterSelect->tabData(css).toString(),
                 QStringLiteral("CascadingStyleSheet"));
        QVERIFY(dialog.SynEditor->text().contains("body.status"));
        QVERIFY(!dialog.cbxAttrSelect->findItems("Comment", Qt::MatchExactly).isEmpty());
    }));
}

void TestPropertiesForm::schemeThenCancelWritesNothing()
{
    (*fForm)->DoOpenFile(makeFile("a.lua", "-- note\nx = 1\n"));
    // The editor's paper and the settings file's bytes are taken first, to show that cancelling
    // changes neither.
    const QColor paperBefore = paperOf(0);
    const QByteArray settingsBefore = readFileBytes(appPaths().mainIniFile);
    QVERIFY(withDialog([](TPropertiesForm &dialog) {
        chooseScheme(dialog, "Midnight");
        // Choosing Midnight changes the dialog's sample and colour box at once.
        QCOMPARE(dialog.SynEditor->lexer()->paper(QsciLexerLua::Default),
                 fromValue(midnightBackground));
        QCOMPARE(dialog.cbColor->colorValue(), midnightBackground);
        // The empty entry changes nothing.
        QTest::keyClick(dialog.cbTemplates, Qt::Key_Home);
        QCOMPARE(dialog.cbTemplates->currentText(), QString());
        QCOMPARE(dialog.SynEditor->lexer()->paper(QsciLexerLua::Default),
                 fromValue(midnightBackground));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    }));
    QCOMPARE(readFileBytes(appPaths().mainIniFile), settingsBefore);
    QCOMPARE(paperOf(0), paperBefore);
    // Orientation stays 1 after the cancel, whereas a save with terminal button 2 sets 2.
    QCOMPARE((*fForm)->MainFormOrientation(), 1);
}

void TestPropertiesForm::saveAppliesToEveryEditorAndMovesTheConsole()
{
    (*fForm)->DoOpenFile(makeFile("a.lua", "-- note\nx = 1\n"));
    (*fForm)->DoOpenFile(makeFile("b.py", "# note\nx = 1\n"));
    // Before the save, the console lies below the editors and auto-connect is off.
    QVERIFY((*fForm)->consolePanel()->y() > 0); // below the editors
    QVERIFY(!(*fForm)->deviceConsole()->autoConnectOnPortApear);
    QVERIFY(withDialog([](TPropertiesForm &dialog) {
        // Terminal button 2, auto-connect, fast upload, the Midnight scheme and the syntax check
        // on editor page 3 are all changed before Save.
        clickMark(dialog.rbTerminal[2]);
        clickMark(dialog.cbAutoConnect);
        clickMark(dialog.cbFastUpload);
        QVERIFY(dialog.rbTerminal[2]->isChecked());
        chooseScheme(dialog, "Midnight");
        dialog.EditorPages->setCurrentIndex(3);
        clickMark(dialog.cbSyntaxCheck);
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    }));
    // Save gives both open editors Midnight's paper, and gives the Lua editor Midnight's comment
    // colour.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(paperOf(i), fromValue(midnightBackground));
    QCOMPARE(editorAt(0)->EditorControl()->lexer()->color(QsciLexerLua::Comment),
             fromValue(midnightComment));
    QCOMPARE((*fForm)->MainFormOrientation(), 2);
    // Orientation 2 puts the console in the left half at the top; QTRY_VERIFY retries because the
    // panel may move only after events run.
    QTRY_VERIFY((*fForm)->consolePanel()->x() <
                (*fForm)->consolePanel()->parentWidget()->width() / 2);
    QCOMPARE((*fForm)->consolePanel()->y(), 0);
    QVERIFY(!(*fForm)->syntaxCheckOn());
    // The communication switches work at once.
    QVERIFY((*fForm)->deviceConsole()->autoConnectOnPortApear);
    QVERIFY((*fForm)->dialectHost()->uploadOptions().OnFileUpload_dontWait);

    const TIniFile settings(appPaths().mainIniFile);
    // The saved look and switches reach the main settings file: Midnight's colours, SyntaxCheck as
    // "0" and CheckForUpdates as "1".
    QCOMPARE(settings.ReadInteger("Editor", "Color", 0), midnightBackground);
    QCOMPARE(settings.ReadInteger("SyntaxHighLight-Lua", "Comment.Foreground", 0), midnightComment);
    QCOMPARE(settings.ReadString("main", "SyntaxCheck", {}), QStringLiteral("0"));
    QCOMPARE(settings.ReadString("Main", "CheckForUpdates", {}), QStringLiteral("1"));
    // A file opened afterwards looks the same.
    (*fForm)->DoOpenFile(makeFile("c.lua", "y = 2\n"));
    QCOMPARE(paperOf(2), fromValue(midnightBackground));
}

void TestPropertiesForm::saveAsShowsOnlyWithItsKeys_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<bool>("shown");
    // The Save As button shows only when Ctrl is held together with Shift or with Alt.
    QTest::newRow("no keys") << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Shift Alt") << (Qt::ShiftModifier | Qt::AltModifier) << false;
    QTest::newRow("Ctrl Shift") << (Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl Alt") << (Qt::ControlModifier | Qt::AltModifier) << true;
}

void TestPropertiesForm::saveAsShowsOnlyWithItsKeys()
{
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(bool, shown);
    QVERIFY(withDialog([&](TPropertiesForm &dialog) {
        QVERIFY(!dialog.btnSaveScheme->isVisible());
        const QPointF at(dialog.BottomBar->width() / 2.0, dialog.BottomBar->height() / 2.0);
        // A mouse move that carries the modifiers is sent straight to the bottom bar, and the
        // button's visibility is read right after it.
        QMouseEvent move(QEvent::MouseMove, at, dialog.BottomBar->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, keys);
        QApplication::sendEvent(dialog.BottomBar, &move);
        QCOMPARE(dialog.btnSaveScheme->isVisible(), shown);
    }));
}

void TestPropertiesForm::saveAsWritesAScheme()
{
    TScriptedAnswerer answerer;
    // The answerer supplies "Mine" as the scheme's name and records the texts it is shown, "Save
    // As..." and then "Done".
    answerer.inputs = {QStringLiteral("Mine")};
    QVERIFY(withDialog([](TPropertiesForm &dialog) {
        chooseScheme(dialog, "Charcoal");
        const QPointF at(5, 5);
        QMouseEvent move(QEvent::MouseMove, at, dialog.BottomBar->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(dialog.BottomBar, &move);
        QTest::mouseClick(dialog.btnSaveScheme, Qt::LeftButton);
    }));
    QCOMPARE(answerer.texts(), (QStringList{"Save As...", "Done"}));
    // The dialog's look is the scheme it loaded, for the seven highlighters it carries.
    const TIniFile mine(TColorSchemes::fileOf("Mine"));
    const TIniFile charcoal(TColorSchemes::fileOf("Charcoal"));
    // Mine must have 9 sections besides main, each non-empty in Charcoal too, with every Charcoal
    // key read back equal. The different defaults "?" and "!" make a key missing from Mine fail.
    QStringList sections = mine.ReadSections();
    sections.removeAll("main");
    QCOMPARE(sections.size(), 9);
    for (const QString &section : std::as_const(sections)) {
        QVERIFY(!charcoal.ReadSection(section).isEmpty());
        for (const QString &key : charcoal.ReadSection(section))
            QCOMPARE(mine.ReadString(section, key, "?"), charcoal.ReadString(section, key, "!"));
    }
    // The new scheme joins the scheme list.
    QVERIFY(TColorSchemes::list().contains("Mine"));
}

QTEST_MAIN(TestPropertiesForm)
#include "tst_propertiesform.moc"

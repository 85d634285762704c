/*
 * End-to-end checks, on the editor workspace fixture, that the colour scheme chosen in the
 * settings dialog, or stored in the settings file at start, recolours the whole main window. The
 * window parts checked are the files list, the serial console and its highlighted numbers, a newly
 * opened settings dialog, the toolbar icon tint, the help view and the editor lexers. A typical
 * run starts the workspace with a settings text that embeds one shipped scheme's ini. It then
 * copies the shipped schemes into the scheme folder so the dialog lists them, sets GTK_THEME for
 * the DEFAULT rows, and chooses and saves with keys and mouse. init and cleanup clear GTK_THEME,
 * and cleanup also stops the workspace.
 */
#include "device/seriallogview.h"
#include "devicefiles/filesmanager.h"
#include "editorsettings/colorschemes.h"
#include "editorsettings/propertiesform.h"
#include "editorsettings/settingscommand.h"
#include "help/helpcommands.h"
#include "help/helpform.h"
#include "look/apppalette.h"
#include "look/tintedsvgiconengine.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "support/editorworkspacefixture.h"
#include "support/settingsdialogsteps.h"

#include <Qsci/qscilexer.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QToolBar>
#include <QtTest>

namespace
{

// The same lightness threshold of 128 that the palette tests use for dark.
bool isDark(const QColor &color)
{
    return color.lightness() < 128;
}

// Background roles dark and text light, or the other way round.
void verifyLook(const QString &what, const QPalette &palette, bool dark)
{
    // Background roles must be on the expected side and text roles on the opposite side; the
    // failure message names the role number and its colour.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
        if (isDark(palette.color(role)) != dark)
            QFAIL(qPrintable(what + ": background role " + QString::number(role) + " is " +
                             palette.color(role).name()));
    }
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
        if (isDark(palette.color(role)) == dark)
            QFAIL(qPrintable(what + ": text role " + QString::number(role) + " is " +
                             palette.color(role).name()));
    }
}

} // namespace

// The colour scheme chosen in the settings dialog gives the whole window its palette at once:
// the files list, the console and the dialogs, light or dark, and "DEFAULT" follows the desktop.
class TestWindowLook : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chosenSchemeGivesTheWholeWindow_data();
    void chosenSchemeGivesTheWholeWindow();
    void storedSchemeAppliesAtStart_data();
    void storedSchemeAppliesAtStart();
    void helpPageFollowsTheScheme();

private:
    TSettingsCommand &command() { return *(*fForm)->settingsCommand(); }
    bool withDialog(const std::function<void(TPropertiesForm &)> &steps)
    {
        // Returns what withSettingsDialog returns; chooseAndSave treats false as the steps not
        // having run.
        return withSettingsDialog(**fForm, steps);
    }
    void copyShippedSchemes();
    static QByteArray shippedScheme(const QString &name);
    void verifyWindow(bool dark);
    bool chooseAndSave(const QString &scheme);
};

void TestWindowLook::init()
{
    qunsetenv("GTK_THEME");
}

void TestWindowLook::cleanup()
{
    stop();
    qunsetenv("GTK_THEME");
}

void TestWindowLook::copyShippedSchemes()
{
    // The shipped schemes are found under the folder named by ZARVEX_DATA_DIR and copied into the
    // scheme folder; QFile::copy leaves a file that already exists untouched.
    const QDir shipped(qEnvironmentVariable("ZARVEX_DATA_DIR") + "/colors");
    QDir().mkpath(TColorSchemes::folder());
    for (const QString &file : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(file), TColorSchemes::folder() + file);
}

QByteArray TestWindowLook::shippedScheme(const QString &name)
{
    // An unreadable scheme yields an empty array, so start then gets only the [Main] section.
    QFile file(qEnvironmentVariable("ZARVEX_DATA_DIR") + "/colors/" + name + ".ini");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files list, the console (its numbers readable on it), a dialog opened now and the
// toolbar's pictures.
void TestWindowLook::verifyWindow(bool dark)
{
    verifyLook("files list", (*fForm)->filesManager()->FilesList()->palette(), dark);
    TSerialLogView *log = (*fForm)->serialLog();
    verifyLook("console", log->palette(), dark);
    // The console colours numbers in its output, so the line must come back with exactly one
    // format range whose foreground reaches 4.5:1 on the console's Base colour.
    log->addToComWindow(QStringLiteral("heap 41234"));
    // The appended line is the block before the last one, since an empty block follows it.
    const QTextBlock block = log->document()->lastBlock().previous();
    QCOMPARE(block.text(), QStringLiteral("heap 41234"));
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    QCOMPARE(formats.size(), 1);
    QVERIFY(TAppPalette::contrastRatio(formats.first().format.foreground().color(),
                                       log->palette().color(QPalette::Base)) >= 4.5);
    // The dialog is opened after the change, so it must start with the new look; the scheme combo
    // box is checked separately from its dialog.
    QVERIFY(withDialog([&](TPropertiesForm &dialog) {
        verifyLook("settings dialog", dialog.palette(), dark);
        verifyLook("scheme list", dialog.cbTemplates->palette(), dark);
    }));
    // Icons in normal mode must be tinted with the toolbar's current text colour.
    QCOMPARE(TTintedSvgIconEngine::tint(QIcon::Normal),
             (*fForm)->toolBar()->palette().color(QPalette::WindowText));
}

void TestWindowLook::chosenSchemeGivesTheWholeWindow_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("gtkTheme");
    QTest::addColumn<bool>("dark");
    // dark is the side expected after saving; the DEFAULT rows take their side from gtkTheme.
    QTest::newRow("Midnight") << "Midnight" << QByteArray() << true;
    QTest::newRow("Charcoal") << "Charcoal" << QByteArray() << true;
    QTest::newRow("HighContrast") << "HighContrast" << QByteArray() << false;
    QTest::newRow("DEFAULT, light desktop") << "DEFAULT" << QByteArray() << false;
    QTest::newRow("DEFAULT, dark desktop") << "DEFAULT" << QByteArray("Adwaita:dark") << true;
    QTest::newRow("DEFAULT, light variant named") << "DEFAULT" << QByteArray("Adwaita") << false;
}

// Chosen with the keys, saved with the mouse, in a window that started with a scheme of the
// other side; no restart.
void TestWindowLook::chosenSchemeGivesTheWholeWindow()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, gtkTheme);
    QFETCH(bool, dark);
    // The window starts on the other side, and the check just below confirms it, so a passing run
    // shows an actual switch without a restart.
    const QString before = dark ? QStringLiteral("HighContrast") : QStringLiteral("Midnight");
    QVERIFY(start("[Main]\nAutoConnectOnPortApear=0\n" + shippedScheme(before)));
    verifyLook("files list at start", (*fForm)->filesManager()->FilesList()->palette(), !dark);
    copyShippedSchemes();
    // Set after start and before saving; an empty row sets the variable to an empty value, which
    // must read as a light desktop.
    qputenv("GTK_THEME", gtkTheme);
    QVERIFY(chooseAndSave(scheme));
    verifyWindow(dark);
}

// The scheme chosen with the keys, saved with the mouse.
bool TestWindowLook::chooseAndSave(const QString &scheme)
{
    bool chosen = false;
    const bool ran = withDialog([&](TPropertiesForm &dialog) {
        // Switches to the second page, where the scheme list is, before giving the list focus.
        dialog.PageControl1->setCurrentIndex(1);
        dialog.cbTemplates->setFocus();
        // Home selects the first entry, then Down is pressed at most count times until the wanted
        // name is current.
        QTest::keyClick(dialog.cbTemplates, Qt::Key_Home);
        for (int i = 0;
             i < dialog.cbTemplates->count() && dialog.cbTemplates->currentText() != scheme; ++i)
            QTest::keyClick(dialog.cbTemplates, Qt::Key_Down);
        // Save is clicked even when the name was not found, so the dialog closes either way and
        // the false result is reported to the caller.
        chosen = dialog.cbTemplates->currentText() == scheme;
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });
    return ran && chosen;
}

// The page shown takes the new scheme's colours at once.
void TestWindowLook::helpPageFollowsTheScheme()
{
    QVERIFY(start());
    copyShippedSchemes();
    // A light style sheet in the fixture folder, linked from the page, gives the view a known
    // starting background.
    const QString style = fFolders->root() + QStringLiteral("/page.css");
    writeTextFile(style, "body { color: #222222; background-color: #ffffff; }\n");
    THelpForm *help = (*fForm)->help()->helpForm();
    QVERIFY(help);
    help->SetHTML("<link rel=\"stylesheet\" href=\"" + style + "\"><p>tmr.create()</p>");
    const QTextBrowser *view = help->findChild<QTextBrowser *>(QStringLiteral("HelpView"));
    QVERIFY(view);
    QVERIFY(view->document()->defaultStyleSheet().contains("background-color: #ffffff"));
    QVERIFY(chooseAndSave(QStringLiteral("Midnight")));
    const QString dark = view->document()->defaultStyleSheet();
    // After Midnight is saved, the default style sheet must carry the view's new Base colour as it
    // prints in QColor::name form, e.g. "background-color: #1d2330".
    QVERIFY2(dark.contains("background-color: " + view->palette().color(QPalette::Base).name()),
             qPrintable(dark));
    QVERIFY(isDark(view->palette().color(QPalette::Base)));
    // The page text must survive the restyle.
    QCOMPARE(view->toPlainText(), QStringLiteral("tmr.create()"));
}

void TestWindowLook::storedSchemeAppliesAtStart_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("gtkTheme");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Midnight") << "Midnight" << QByteArray() << true;
    QTest::newRow("DEFAULT, light desktop") << "DEFAULT" << QByteArray() << false;
    QTest::newRow("DEFAULT, dark desktop") << "DEFAULT" << QByteArray("Adwaita:dark") << true;
}

// The settings file's editor colours decide from the first paint on.
void TestWindowLook::storedSchemeAppliesAtStart()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, gtkTheme);
    QFETCH(bool, dark);
    // Set only when given, so the light row runs with the variable unset, as init left it.
    if (!gtkTheme.isEmpty())
        qputenv("GTK_THEME", gtkTheme);
    // The scheme's ini text follows the [Main] section in the settings file read at start, so it
    // decides before the first paint.
    QVERIFY(start("[Main]\nAutoConnectOnPortApear=0\n" + shippedScheme(scheme)));
    verifyWindow(dark);
    // Editors on colours of the desktop's palette take the dark one too.
    TEditorForm *form = openFocused(makeFile("a.lua", "print(1)\n"));
    // An editor opened afterwards must paint style 0 on a background of the same side.
    QCOMPARE(isDark(form->SynEditor->lexer()->paper(0)), dark);
}

QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"

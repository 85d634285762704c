/*
 * Drives the "Convert to" commands end to end, one data row at a time. Each row starts the main
 * window with an ANSI page in its settings, opens a file written with the row's bytes and reads
 * the encoding from the status bar. It then triggers one action and answers the code page dialog
 * through a polling timer. Afterwards it checks the status, the modified flag, the editor text,
 * any message the scripted answerer caught, that undo and redo move text and encoding together,
 * and the bytes Save writes. Two more tests check the dialog's list on its own and where the
 * commands sit in the menus.
 */
#include "common/ansicodepage.h"
#include "editor/codepagedlg.h"
#include "editor/editor.h"
#include "editor/encodingcommands.h"
#include "support/editorworkspacefixture.h"
#include "support/scriptedanswerer.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

// The "Convert to" commands on files of every encoding, in a started main window whose ANSI
// code page is 1252, or 65001 as on a UTF-8 desktop. The code page dialog is answered with the
// keys a user presses.
class TestEncodingCommands : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    // Stops the window that startWith started, so no row inherits the editors or settings of the
    // one before.
    void cleanup() { stop(); }
    void convert_data();
    void convert();
    void dialogListsThePagesWithTheAnsiPageChosen();
    void commandsInTheMenus();

private:
    // Dereferences the started form, so it may only be called after startWith has succeeded.
    TEncodingCommands &encodings() { return *(*fForm)->encodingCommands(); }
    // Builds the settings the window starts from, e.g. 1252 gives "AnsiCodePage=1252" under
    // [Main], with AutoConnectOnPortApear set to 0. It returns what start reports so that callers
    // can QVERIFY it.
    bool startWith(int ansiCodePage)
    {
        return start("[Main]\nAutoConnectOnPortApear=0\nAnsiCodePage=" +
                     QByteArray::number(ansiCodePage) + "\n");
    }
};

namespace
{

// Copies the string's UTF-16 code units as raw bytes, two per unit, in the host's byte order; the
// rows put them after the UTF-16 LE mark.
QByteArray utf16le(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Answers the code page dialog once it shows: types the code page's number into the list (as
// a user picks an entry by typing), then Enter for "Ok" or Esc for "Cancel".
class TCodePageAnswerer : public QObject
{
public:
    // The timer fires inside the dialog's modal loop, so an answerer must exist before the action
    // is triggered, because trigger does not return until the dialog closes.
    TCodePageAnswerer(const QString &typed, bool accept) : fTyped(typed), fAccept(accept)
    {
        connect(&fTimer, &QTimer::timeout, this, &TCodePageAnswerer::look);
        fTimer.start(20);
    }
    // How many visible code page dialogs were answered; convert expects exactly one, also for rows
    // that cancel or are refused.
    int shown = 0;
    QString chosen; // the entry selected when it was answered

private:
    void look()
    {
        // With no modal window open, or with a different one such as a message box, the cast gives
        // null and the tick does nothing.
        auto *dialog = qobject_cast<TCodePageDlg *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++shown;
        // An empty fTyped keeps the entry the dialog preselected, which is the ANSI page.
        if (!fTyped.isEmpty()) {
            // From the first entry, so that the typed prefix finds the lowest number.
            QTest::keyClick(dialog->cpCombo, Qt::Key_Home);
            QTest::keyClicks(dialog->cpCombo, fTyped);
        }
        // Read after typing, so convert can check that "866" landed on the entry "866 - ...".
        chosen = dialog->cpCombo->currentText();
        // The key goes to the dialog rather than the list, so that Return and Escape reach its
        // default and cancel handling.
        QTest::keyClick(dialog, fAccept ? Qt::Key_Return : Qt::Key_Escape);
    }
    QString fTyped;
    bool fAccept;
    QTimer fTimer;
};

} // namespace

// Every row runs under both ANSI pages unless an if limits it to 1252. Its tag is prefixed with
// the page, e.g. "1252: Cancel changes nothing".
void TestEncodingCommands::convert_data()
{
    QTest::addColumn<int>("ansi");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed"); // the code page typed in the dialog, empty: preselected
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("statusBefore");
    QTest::addColumn<QString>("statusAfter");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QByteArray>("saved"); // the file's bytes after Save
    QTest::addColumn<QString>("message");

    // These texts already end in CR LF, so the break rewriting that conversion does leaves them as
    // they are.
    const QString cyrillic = QString::fromUtf8("Добрый день\r\n");
    const QString hello = QString::fromUtf8("Привет, мир!\r\n");
    for (const int ansi : {1252, 65001}) {
        auto row = [ansi](const char *tag) -> QTestData & {
            return QTest::addRow("%d: %s", ansi, tag) << ansi;
        };
        if (ansi == 1252) // under UTF-8's page an ASCII file is UTF-8 already
            row("7-bit ANSI file to UTF-8 with the preselected page")
                << QByteArray("print(1)\r\n") << "actConvertToUTF8"
                << "" << true << "ANSI"
                << "UTF8"
                << "print(1)\r\n"
                << true << QByteArray("print(1)\r\n") << "";
        // The file holds the text encoded with 866; converting with 866 must give back the
        // Cyrillic text, and Save must write its UTF-8 bytes.
        row("bytes of 866 read as ANSI, converted with 866")
            << TAnsiCodePage(866).encode(cyrillic) << "actConvertToUTF8"
            << "866" << true << "ANSI"
            << "UTF8" << cyrillic << true << cyrillic.toUtf8() << "";
        row("bytes of 1251 read as ANSI, converted with 1251")
            << TAnsiCodePage(1251).encode(hello) << "actConvertToUTF8"
            << "1251" << true << "ANSI"
            << "UTF8" << hello << true << hello.toUtf8() << "";
        // The status reads UTF16LE from the file's mark. The saved UTF-8 file starts with the
        // UTF-8 mark EF BB BF, because the mark is kept.
        row("UTF-16 LE with its mark to UTF-8 keeps the mark")
            << QByteArray("\xFF\xFE") + utf16le(QString::fromUtf8("мир\r\n")) << "actConvertToUTF8"
            << "" << true << "UTF16LE"
            << "UTF8" << QString::fromUtf8("мир\r\n") << true
            << QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("мир\r\n").toUtf8() << "";
        // The editor then holds the 1251 bytes as Latin 1 characters. The full-width letter
        // becomes "A", "ä" becomes "?", and the LF becomes CR LF.
        row("UTF-8 to ANSI with 1251 writes the bytes of 1251")
            << QString::fromUtf8("мир Ａ ä\n").toUtf8() << "actConvertToAnsi"
            << "1251" << true << "UTF8"
            << "ANSI" << QString::fromLatin1("\xEC\xE8\xF0 A ?\r\n") << true
            << QByteArray("\xEC\xE8\xF0 A ?\r\n") << "";
        if (ansi == 1252)
            row("an LF file converted is written with CR LF")
                << QByteArray("a\nb\n") << "actConvertToUTF8"
                << "" << true << "ANSI"
                << "UTF8"
                << "a\r\nb\r\n"
                << true << QByteArray("a\r\nb\r\n") << "";
        // Escape cancels the dialog, so the status stays ANSI and the action stays enabled.
        // Nothing is modified, and the file keeps its LF breaks because convert does not save it.
        if (ansi == 1252)
            row("Cancel changes nothing") << QByteArray("a\nb\n") << "actConvertToUTF8"
                                          << "866" << false << "ANSI"
                                          << "ANSI"
                                          << "a\nb\n"
                                          << false << QByteArray("a\nb\n") << "";
        // Page 1200 is refused after the dialog: the answerer must catch exactly this message, the
        // status stays ANSI and the document stays unmodified.
        row("1200 refuses and loses nothing")
            << QByteArray("Gr\xFC\xDF"
                          "e\n")
            << "actConvertToUTF8"
            << "1200" << true << "ANSI"
            << "ANSI" << QString::fromUtf8("Grüße\n") << false
            << QByteArray("Gr\xFC\xDF"
                          "e\n")
            << "The text cannot be converted with code page 1200. It is left as it was.";
    }
    // Only under 1252, with the preselected page, so the look-alike table of 1252 itself is used.
    QTest::newRow("1252: UTF-8 to ANSI: characters 1252 lacks become look-alikes or ?")
        << 1252 << QString::fromUtf8("x Ａ y, ä, 中\r\n").toUtf8() << "actConvertToAnsi"
        << "" << true << "UTF8"
        << "ANSI" << QString::fromUtf8("x A y, ä, ?\r\n") << true
        << QByteArray("x A y, \xE4, ?\r\n") << "";
}

void TestEncodingCommands::convert()
{
    QFETCH(int, ansi);
    QVERIFY(startWith(ansi));
    QFETCH(QByteArray, file);
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, statusBefore);
    QFETCH(QString, statusAfter);
    QFETCH(QString, textAfter);
    QFETCH(bool, modified);
    QFETCH(QByteArray, saved);
    QFETCH(QString, message);
    // Created before the file is opened, so any message box during the conversion is answered and
    // its text kept.
    TScriptedAnswerer answerer;
    const QString path = makeFile(QStringLiteral("text.lua"), file);
    (*fForm)->DoOpenFile(path);
    const std::shared_ptr<TEditor> editor = editorAt(0);
    commands().UpdateCommands();
    encodings().UpdateCommands();
    // Field 4 of the status bar shows the encoding and field 2 the modified state; both are read
    // only after UpdateCommands has refreshed them.
    QCOMPARE(commands().statusText(4), statusBefore);
    // Kept so that undo can be checked to restore exactly this text.
    const QString textBefore = editor->EditorControl()->text();
    // The item of the present encoding is checked and disabled, the other enabled.
    auto *action = (*fForm)->findChild<QAction *>(command);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QVERIFY(!action->isChecked());

    // Created just before trigger, so that its 20 ms timer is already running when the modal
    // dialog opens.
    TCodePageAnswerer dialog(typed, accept);
    action->trigger();
    QCOMPARE(dialog.shown, 1);
    if (!typed.isEmpty())
        QVERIFY2(dialog.chosen.startsWith(typed + QStringLiteral(" - ")),
                 qPrintable(dialog.chosen));
    commands().UpdateCommands();
    encodings().UpdateCommands();
    QCOMPARE(commands().statusText(4), statusAfter);
    QCOMPARE(commands().statusText(2), modified ? QStringLiteral("Modified") : QString());
    QCOMPARE(editor->IsModified(), modified);
    QCOMPARE(editor->EditorControl()->text(), textAfter);
    QCOMPARE(answerer.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A changed status is the only sign of a conversion. Cancel and refused rows keep their
    // status, so their action must stay enabled and unchecked.
    const bool converted = statusAfter != statusBefore;
    QCOMPARE(action->isEnabled(), !converted);
    QCOMPARE(action->isChecked(), converted);

    if (converted) {
        // Undo takes back the text and the encoding in one step, Redo brings both again.
        QsciScintilla *control = editor->EditorControl();
        // The Ctrl+Z and Ctrl+Y clicks are sent to the control, which needs focus for them to
        // count as the user's undo and redo.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        commands().UpdateCommands();
        QCOMPARE(control->text(), textBefore);
        QCOMPARE(commands().statusText(4), statusBefore);
        // Undo back to the opened text must also clear the modified flag.
        QVERIFY(!editor->IsModified());
        QTest::keyClick(control, Qt::Key_Y, Qt::ControlModifier);
        commands().UpdateCommands();
        QCOMPARE(control->text(), textAfter);
        QCOMPARE(commands().statusText(4), statusAfter);
    }
    // Only modified rows are saved. For the others, saved equals the original bytes, which proves
    // the file was left alone.
    if (modified)
        QVERIFY(editor->ExecuteSave());
    QCOMPARE(readFileBytes(path), saved);
}

void TestEncodingCommands::dialogListsThePagesWithTheAnsiPageChosen()
{
    // Built directly, with 1252 as the ANSI page and no parent, outside any window.
    TCodePageDlg dialog(1252, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Code Page"));
    // There are 152 entries, the same count as the numbers codePageList must give, from 37 to
    // 65001.
    QCOMPARE(dialog.cpCombo->count(), 152);
    QCOMPARE(dialog.cpCombo->itemData(0).toInt(), 37);
    QCOMPARE(dialog.cpCombo->itemData(151).toInt(), 65001);
    QCOMPARE(dialog.cpCombo->currentData().toInt(), 1252);
    // CodePage stays 0 while the preselected entry is untouched; only a change of selection sets
    // it, as the next two lines show.
    QCOMPARE(dialog.CodePage, quint16(0));
    dialog.cpCombo->setCurrentIndex(dialog.cpCombo->findData(866));
    QCOMPARE(dialog.CodePage, quint16(866));
    // An ANSI page the list lacks comes first and is shown, as it is the one used.
    TCodePageDlg unlisted(28600, nullptr);
    // The page is not in the list, so it is inserted ahead of the 152 listed pages.
    QCOMPARE(unlisted.cpCombo->count(), 153);
    QCOMPARE(unlisted.cpCombo->currentIndex(), 0);
    QCOMPARE(unlisted.cpCombo->currentData().toInt(), 28600);
    QVERIFY(unlisted.cpCombo->currentText().startsWith(QStringLiteral("28600 - ")));
    QCOMPARE(unlisted.CodePage, quint16(0));
}

// Both sit in the Edit menu's and every editor's "Convert to"; without a document both are
// checked and disabled.
void TestEncodingCommands::commandsInTheMenus()
{
    // No document is open yet, so both actions are checked and disabled.
    QVERIFY(startWith(1252));
    encodings().UpdateCommands();
    for (QAction *action : {encodings().actConvertToAnsi, encodings().actConvertToUTF8}) {
        QVERIFY(!action->isEnabled());
        QVERIFY(action->isChecked());
    }
    auto *edit = (*fForm)->menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    QVERIFY(edit);
    // "Convert to" must be the last item of the Edit menu.
    QCOMPARE(edit->actions().last(), encodings().mnuConvertTo->menuAction());
    QCOMPARE(encodings().mnuConvertTo->title(), QStringLiteral("Convert to"));
    QCOMPARE(encodings().actConvertToAnsi->text(), QStringLiteral("ANSI"));
    QCOMPARE(encodings().actConvertToUTF8->text(), QStringLiteral("UTF-8"));
    (*fForm)->DoOpenFile(makeFile(QStringLiteral("a.lua"), "a\n"));
    // Once a file is open, the editor's own context menu holds the same submenu action.
    QVERIFY(editorAt(0)->HostForm()->pmnuEditor->actions().contains(
        encodings().mnuConvertTo->menuAction()));
}

// A full QApplication is needed because the test starts the main window and shows dialogs.
QTEST_MAIN(TestEncodingCommands)
#include "tst_encodingcommands.moc"

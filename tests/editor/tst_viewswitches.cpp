/*
 * Checks the view switches in a started main window built by the editor workspace fixture. These
 * are the actions that show the gutter, special characters and text highlighting, and that make
 * the program number lines itself. Each test opens files through the form, triggers the actions
 * and reads the result from the QScintilla controls, the actions' check marks and the main
 * settings file. init starts the fixture before every test and cleanup stops it afterwards.
 */
#include "editor/editorform.h"
#include "editor/viewswitches.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "support/editorworkspacefixture.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QtTest>

class TestViewSwitches : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }
    void switchesApplyToEveryEditorAndPersist();
    void ownLineNumbers_data();
    void ownLineNumbers();
    void withoutDocumentNothingChanges();

private:
    TViewSwitches &switches() { return commands().viewSwitches(); }
    QsciScintilla *control(int i) { return editorAt(i)->EditorControl(); }
    // With a null buffer, SCI_MARGINGETTEXT returns the text's length, so the first call sizes the
    // array and the second fills it.
    static QString marginText(QsciScintilla *control, int line)
    {
        const long length = control->SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, line,
                                                   static_cast<const char *>(nullptr));
        QByteArray text(length, '\0');
        control->SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, line,
                               static_cast<const char *>(text.data()));
        return QString::fromUtf8(text);
    }
};

void TestViewSwitches::switchesApplyToEveryEditorAndPersist()
{
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("a.lua", "a = 1\n"));
    (*fForm)->DoOpenFile(makeFile("b.py", "b = 2\n"));
    // Before any switch is triggered the gutter shows and its action is checked, so each trigger
    // below turns its option over.
    QVERIFY(control(0)->marginWidth(0) > 0);
    QVERIFY(switches().actGutterVisible->isChecked());

    switches().actGutterVisible->trigger();
    switches().actSpecialChars->trigger();
    switches().actHighlightText->trigger();
    // Both open editors take all three changes, not only the one opened last.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(control(i)->marginWidth(0), 0);
        QCOMPARE(control(i)->whitespaceVisibility(), QsciScintilla::WsVisible);
        QVERIFY(control(i)->eolVisibility());
    }
    QVERIFY(!(*fForm)->highlightTextOn());
    // Each switch is written at once, in three different sections of the main settings file, as
    // "0"; the default "?" makes a missing key fail.
    const TIniFile settings(appPaths().mainIniFile);
    QCOMPARE(settings.ReadString("Editor", "Gutter.Visible", "?"), QStringLiteral("0"));
    QCOMPARE(settings.ReadString("main", "HighlightText", "?"), QStringLiteral("0"));
    QCOMPARE(settings.ReadString("Editor-additional", "colorTextSelect.Visible", "?"),
             QStringLiteral("0"));

    // A document opened later gets the same, and the check marks follow it.
    (*fForm)->DoOpenFile(makeFile("c.txt", "c\n"));
    QCOMPARE(control(2)->marginWidth(0), 0);
    // The check marks are refreshed by UpdateCommands, so they are read only after it.
    commands().UpdateCommands();
    QVERIFY(!switches().actGutterVisible->isChecked());
    QVERIFY(switches().actSpecialChars->isChecked());
    QVERIFY(!switches().actHighlightText->isChecked());

    // The next start reads them back.
    switches().load(TIniFile(appPaths().mainIniFile));
    QVERIFY(!switches().options().gutterVisible);
    QVERIFY(switches().options().specialChars);
}

void TestViewSwitches::ownLineNumbers_data()
{
    QTest::addColumn<bool>("leadingZeros");
    QTest::addColumn<bool>("zeroStart");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("third");
    QTest::newRow("leading zeros") << true << false << "0001"
                                   << "0003";
    QTest::newRow("zero start") << false << true << "0"
                                << "2";
    QTest::newRow("both") << true << true << "0000"
                          << "0002";
}

void TestViewSwitches::ownLineNumbers()
{
    QFETCH(bool, leadingZeros);
    QFETCH(bool, zeroStart);
    QFETCH(QString, first);
    QFETCH(QString, third);
    TScriptedAnswerer answerer;
    (*fForm)->DoOpenFile(makeFile("n.lua", "1\n2\n3\n4\n"));
    if (leadingZeros)
        switches().actGutterLeadingZeros->trigger();
    if (zeroStart)
        switches().actGutterZeroStart->trigger();
    QCOMPARE(control(0)->marginType(0), QsciScintilla::TextMargin);
    QCOMPARE(marginText(control(0), 0), first);
    QCOMPARE(marginText(control(0), 2), third);
    // Lines added later are numbered too.
    control(0)->append(QStringLiteral("5\n6\n"));
    QVERIFY(!marginText(control(0), 5).isEmpty());
    // Back to the control's own numbers.
    if (leadingZeros)
        switches().actGutterLeadingZeros->trigger();
    if (zeroStart)
        switches().actGutterZeroStart->trigger();
    // Triggering the same switches a second time turns them off, and margin 0 goes back to the
    // control's number margin.
    QCOMPARE(control(0)->marginType(0), QsciScintilla::NumberMargin);
}

void TestViewSwitches::withoutDocumentNothingChanges()
{
    // With no document open, triggering the gutter action leaves it checked, keeps the option on
    // and writes no key.
    switches().actGutterVisible->trigger();
    QVERIFY(switches().actGutterVisible->isChecked());
    QVERIFY(switches().options().gutterVisible);
    QVERIFY(!TIniFile(appPaths().mainIniFile).ValueExists("Editor", "Gutter.Visible"));
}

QTEST_MAIN(TestViewSwitches)
#include "tst_viewswitches.moc"

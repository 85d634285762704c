#include "codeintel/codecompletion.h"
#include "codeintel/completionproposal.h"
#include "codeintel/scankeywordthread.h"
#include "editor/selectionhighlight.h"
#include "support/editorworkspacefixture.h"
#include "support/generatedluasource.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>

// A large Lua text in the main window's editor: what the editor does in the background for
// every change (the names for completion, the frames of the selected text's occurrences) is
// still done, only later or only where the text is in view.
class TstEditorLargeFile : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedNamesJoinTheCompletionList();
    void popupForNamesUsedElsewhere_data();
    void popupForNamesUsedElsewhere();
    void occurrencesInViewAreFramed();

private:
    // Opens the large text and waits until its names are listed.
    QsciScintilla *openLargeText();
    TMySynCompletionProposal *keywordPopup() const
    {
        return fEditorForm->findChild<TCodeCompletion *>()->scpObjAndKeywords;
    }

    static constexpr qsizetype textSize = 2 * 1024 * 1024;
    // The scan of the large text on a busy machine.
    static constexpr int scanTimeout = 60000;
    QByteArray fText;
    TEditorForm *fEditorForm = nullptr;
};

void TstEditorLargeFile::init()
{
    QVERIFY(start());
}

void TstEditorLargeFile::cleanup()
{
    fEditorForm = nullptr;
    stop();
}

QsciScintilla *TstEditorLargeFile::openLargeText()
{
    if (fText.isEmpty())
        fText = generatedLuaSource(textSize);
    fEditorForm = openFocused(makeFile(QStringLiteral("large.lua"), fText));
    const TScanKeywordThread *scanner = fEditorForm->findChild<TScanKeywordThread *>();
    if (!QTest::qWaitFor([scanner] { return !scanner->names().isEmpty(); }, scanTimeout))
        qWarning("the names of the text were not listed");
    return fEditorForm->SynEditor;
}

// A name typed at the end of the text is listed once the editor rested, and typing it again
// opens the popup with it.
void TstEditorLargeFile::typedNamesJoinTheCompletionList()
{
    QsciScintilla *control = openLargeText();
    TMySynCompletionProposal *popup = keywordPopup();
    QVERIFY(popup->lists.holds(QStringLiteral("read_sensor_1")));
    control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(control, QStringLiteral("local freshName = 1"));
    QTest::keyClick(control, Qt::Key_Return);
    QVERIFY(!popup->lists.holds(QStringLiteral("freshName")));
    QTRY_VERIFY_WITH_TIMEOUT(popup->lists.holds(QStringLiteral("freshName")), scanTimeout);
    QTest::keyClicks(control, QStringLiteral("freshName"));
    QTRY_VERIFY(popup->isActive());
    QCOMPARE(popup->shownInsertTexts(), QStringList{"freshName"});
}

void TstEditorLargeFile::popupForNamesUsedElsewhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("popup");
    QTest::newRow("used at the other end of the text") << "sensor_1" << true;
    QTest::newRow("used only where it is typed") << "uniqueName" << false;
}

// A name of the text is known when the text holds it a second time, however far from the
// caret; the scan lists the name being typed too, which alone does not count.
void TstEditorLargeFile::popupForNamesUsedElsewhere()
{
    QFETCH(QString, name);
    QFETCH(bool, popup);
    QsciScintilla *control = openLargeText();
    TMySynCompletionProposal *keywords = keywordPopup();
    control->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(control, name);
    QTRY_VERIFY_WITH_TIMEOUT(keywords->lists.holds(name), scanTimeout);
    // Typed anew, once the name is listed.
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClick(control, name.back().toLatin1());
    QTest::qWait(TCodeCompletion::CompletionDelay * 4);
    QCOMPARE(keywords->isActive(), popup);
    if (popup)
        QCOMPARE(keywords->shownInsertTexts().value(0), name);
}

// The selected name's other occurrences are framed where the text is in view, and where the
// view moves to.
void TstEditorLargeFile::occurrencesInViewAreFramed()
{
    QsciScintilla *control = openLargeText();
    auto *highlightSwitch = (*fForm)->findChild<QAction *>(QStringLiteral("actHighlightText"));
    QVERIFY(highlightSwitch);
    if (!highlightSwitch->isChecked())
        highlightSwitch->trigger();
    const TSelectionHighlight *highlight = fEditorForm->selectionHighlight();
    const QByteArray name = "sensor_1";
    // The name in "sensor_1 = ..." on the second line.
    const int selected = int(fText.indexOf("\n" + name + " = ")) + 1;
    control->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(selected));
    for (qsizetype n = 0; n < name.size(); ++n)
        QTest::keyClick(control, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(control->selectedText(), QString::fromLatin1(name));
    // The name's occurrences on lines first to first + count - 1, but the selected one.
    const auto occurrencesOnLines = [&](int first, int count) {
        QList<int> positions;
        const auto from = qsizetype(control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                                           static_cast<unsigned long>(first)));
        const auto to = qsizetype(control->SendScintilla(
            QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first + count)));
        for (qsizetype at = fText.indexOf(name, from); at >= 0 && at + name.size() <= to;
             at = fText.indexOf(name, at + name.size())) {
            if (at != selected)
                positions.append(int(at));
        }
        return positions;
    };
    const auto allFramed = [highlight](const QList<int> &positions) {
        const QList<int> framed = highlight->framedPositions();
        return std::all_of(positions.begin(), positions.end(),
                           [&framed](int at) { return framed.contains(at); });
    };
    // On the first ten lines, all in view: read_sensor_1, sensor_1.pin and sensor_1.values.
    const QList<int> atTheStart = occurrencesOnLines(0, 10);
    QCOMPARE(atTheStart.size(), 3);
    QTRY_VERIFY(allFramed(atTheStart));
    // Far down, in the block of "sensor_1000": the frames follow the view.
    const int blockStart = int(
        control->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                               static_cast<unsigned long>(fText.indexOf("-- Sensor block 1000:"))));
    const QList<int> farDown = occurrencesOnLines(blockStart, 10);
    QCOMPARE(farDown.size(), 4);
    QVERIFY(!allFramed(farDown));
    control->verticalScrollBar()->setValue(blockStart);
    QTRY_VERIFY(allFramed(farDown));
    QCOMPARE(control->selectedText(), QString::fromLatin1(name));
}

QTEST_MAIN(TstEditorLargeFile)
#include "tst_editorlargefile.moc"

#include "codeintel/scankeywordthread.h"
#include "support/editorworkspacefixture.h"
#include "support/generatedluasource.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

// How long a key takes in a 10 MB document of the main window: keys are pressed at a typist's
// pace into the focused editor, with a pause after every line (the scanner, the completion
// timers and the check get their turn there, as they do for a person). A key's time runs from
// the moment it was due to the moment its change is in the text and the event loop has
// nothing left to do: work the window's thread was busy with when the key came counts too.
// The same text runs as Lua (lexer, completion, scanner, check) and as plain text. A key that
// comes while the syntax check runs waits for it: a row without the check shows the typing
// alone.
class BenchTyping : public QObject, public TEditorWorkspaceFixture
{
    Q_OBJECT
private slots:
    void cleanup();
    void typing_data();
    void typing();
};

namespace
{

constexpr qsizetype documentSize = 10 * 1024 * 1024;
constexpr int keyInterval = 150; // ms: a quick typist
constexpr int linePause = 1200;  // ms: past the scanner's and the check's delays

// Typed lines end in ")": a key that leaves the word closes a completion popup, so Return
// breaks the line instead of completing a name.
const QStringList typedLines = {
    QStringLiteral("local reading = read_sensor_12(4) + total_7 * 2 + gpio.read(5)\n"),
    QStringLiteral("sensor_3.values[1] = math.floor(reading / 2)\n"),
    QStringLiteral("print(\"level \" .. reading .. \" of \" .. read_sensor_8(1))\n"),
};
constexpr int selectedCharacters = 8; // Shift+Right after the lines: the highlight follows

struct TKeyTimes {
    QList<double> ms;

    QString summary() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.isEmpty())
            return QStringLiteral("no keys");
        const auto at = [&](double share) {
            return sorted.at(qMin(sorted.size() - 1, qsizetype(share * sorted.size())));
        };
        return QStringLiteral("%1 keys, median %2 ms, 90% %3 ms, max %4 ms")
            .arg(sorted.size())
            .arg(at(0.5), 0, 'f', 1)
            .arg(at(0.9), 0, 'f', 1)
            .arg(sorted.last(), 0, 'f', 1);
    }
};

// Runs the event loop until the moment comes (later, if a handler holds the thread longer).
void runUntil(const QElapsedTimer &clock, qint64 dueNs)
{
    const qint64 remainingMs = (dueNs - clock.nsecsElapsed()) / 1000000;
    if (remainingMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(remainingMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Handles what is pending (posted events, paints, due timers) until nothing is left.
void runUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

} // namespace

void BenchTyping::cleanup()
{
    stop();
}

void BenchTyping::typing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("middle"); // typed in the middle of the text, else where it opens
    QTest::addColumn<bool>("check");  // the syntax check on, as the program starts
    QTest::newRow("lua, at the start") << "typing.lua" << false << true;
    QTest::newRow("lua, in the middle") << "typing.lua" << true << true;
    QTest::newRow("lua, at the start, check off") << "typing.lua" << false << false;
    QTest::newRow("txt, at the start") << "typing.txt" << false << true;
    QTest::newRow("txt, in the middle") << "typing.txt" << true << true;
}

void BenchTyping::typing()
{
    QFETCH(QString, name);
    QFETCH(bool, middle);
    QFETCH(bool, check);
    QVERIFY(start(check ? "[Main]\nAutoConnectOnPortApear=0\n"
                        : "[Main]\nAutoConnectOnPortApear=0\nSyntaxCheck=0\n"));
    const QByteArray text = generatedLuaSource(documentSize);
    TEditorForm *form = openFocused(makeFile(name, text));
    QsciScintilla *control = form->SynEditor;
    QCOMPARE(QApplication::focusWidget(), control);
    // At the start of a block (18 lines each).
    const int line = middle ? control->lines() / 2 / 18 * 18 : 0;
    form->editor()->SetCaretPosition(1, line + 1);
    if (name.endsWith(QLatin1String(".lua"))) {
        // Typing starts once the names of the opened text are listed.
        const TScanKeywordThread *scanner = form->findChild<TScanKeywordThread *>();
        QVERIFY(scanner);
        QTRY_VERIFY_WITH_TIMEOUT(!scanner->names().isEmpty(), 120000);
    }
    QTest::qWait(linePause);

    TKeyTimes typed;
    TKeyTimes selecting;
    QElapsedTimer clock;
    clock.start();
    qint64 due = clock.nsecsElapsed();
    // One key, sent as a keyboard sends it to the focused widget.
    const auto press = [&](TKeyTimes &times, const std::function<void(QWidget *)> &click,
                           bool changesText) {
        runUntil(clock, due);
        const long lengthBefore = control->SendScintilla(QsciScintilla::SCI_GETLENGTH);
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused, control);
        click(focused);
        runUntilIdle();
        times.ms.append(double(clock.nsecsElapsed() - due) / 1e6);
        if (changesText)
            QVERIFY(control->SendScintilla(QsciScintilla::SCI_GETLENGTH) != lengthBefore);
        due += qint64(keyInterval) * 1000000;
    };
    for (const QString &typedLine : typedLines) {
        for (const QChar c : typedLine) {
            press(
                typed,
                [c](QWidget *focused) {
                    if (c == QLatin1Char('\n'))
                        QTest::keyClick(focused, Qt::Key_Return);
                    else
                        QTest::keyClick(focused, c.toLatin1());
                },
                true);
            if (QTest::currentTestFailed())
                return;
        }
        due += qint64(linePause) * 1000000;
    }
    for (int n = 0; n < selectedCharacters; ++n) {
        press(
            selecting,
            [](QWidget *focused) { QTest::keyClick(focused, Qt::Key_Right, Qt::ShiftModifier); },
            false);
        if (QTest::currentTestFailed())
            return;
    }
    runUntil(clock, due);
    const QString where = QStringLiteral("%1, %2 MB, line %3, check %4")
                              .arg(name)
                              .arg(double(text.size()) / 1048576, 0, 'f', 1)
                              .arg(line + 1)
                              .arg(check ? QStringLiteral("on") : QStringLiteral("off"));
    qInfo("%s: typing %s", qPrintable(where), qPrintable(typed.summary()));
    qInfo("%s: selecting with Shift+Right %s", qPrintable(where), qPrintable(selecting.summary()));
    QCOMPARE(control->selectedText().size(), selectedCharacters);
}

QTEST_MAIN(BenchTyping)
#include "bench_typing.moc"

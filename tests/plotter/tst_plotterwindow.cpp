#include "device/consolepanel.h"
#include "device/serialcommunication.h"
#include "plotter/plotpoints.h"
#include "plotter/plotterpane.h"
#include "plotter/plotview.h"
#include "support/listedport.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"
#include "support/virtualboard.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>

namespace
{

// A program that prints the tuple (n, |n % 100 - 50|) for n = 1..count, every interval
// milliseconds, then "done": a counter and a zigzag.
QByteArray tuplePrinter(TVirtualBoard::Firmware firmware, int interval, int count)
{
    if (firmware == TVirtualBoard::MicroPython)
        return QStringLiteral("import time\n"
                              "for n in range(1, %2 + 1):\n"
                              "    print((n, abs(n %% 100 - 50)))\n"
                              "    time.sleep_ms(%1)\n"
                              "print('done')\n")
            .arg(interval)
            .arg(count)
            .toUtf8()
            .replace("%%", "%");
    return QStringLiteral(
               "n = 0 t = tmr.create()\n"
               "t:alarm(%1, tmr.ALARM_AUTO, function()\n"
               "  n = n + 1 print(string.format('(%d, %d)', n, math.abs(n %% 100 - 50)))\n"
               "  if n == %2 then t:unregister() print('done') end\n"
               "end)\n")
        .arg(interval)
        .arg(count)
        .toUtf8()
        .replace("%%", "%");
}

QString programName(TVirtualBoard::Firmware firmware)
{
    return firmware == TVirtualBoard::MicroPython ? QStringLiteral("plot.py")
                                                  : QStringLiteral("plot.lua");
}

// The CSV of the tuples first..last.
QByteArray tupleCsv(int first, int last)
{
    QByteArray csv = "value1,value2\n";
    for (int n = first; n <= last; ++n)
        csv += QByteArray::number(n) + ',' + QByteArray::number(std::abs(n % 100 - 50)) + '\n';
    return csv;
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A started window connected to a virtual board whose flash holds the tuple printer.
class TPlotterWindow
{
public:
    TPlotterWindow(TVirtualBoard::Firmware firmware, int interval, int count)
        : board(firmware, {QStringLiteral("--baud"), QStringLiteral("115200")},
                {{programName(firmware), tuplePrinter(firmware, interval, count)}}),
          fListed(board.portPath()), fFirmware(firmware)
    {
    }

    bool start()
    {
        if (!board.isReady())
            return false;
        const int language = fFirmware == TVirtualBoard::NodeMCU ? 1 : 2;
        form = std::make_unique<TStartedMainForm>(
            folders, QStringLiteral("[Main]\nAutoConnectOnPortApear=1\ncurrentESPLanguage=%1\n")
                         .arg(language)
                         .toUtf8());
        return form->waitStarted() &&
               form->waitForLog(QStringLiteral("Loading files list."), 30000) &&
               QTest::qWaitFor([] { return !sendInProgress; }, 10000);
    }

    TMainForm &main() { return **form; }
    TPlotterPane &plotter() { return *main().plotter(); }
    const TPlotPoints &points() { return plotter().points(); }
    QPushButton *button(const char *name) { return plotter().findChild<QPushButton *>(name); }

    // View > Plotter, as a user picks it: the menu opened as a popup, the entry clicked.
    void pickViewPlotter()
    {
        QMenu *view = main().menuBar()->findChild<QMenu *>(QStringLiteral("mnuView"));
        QVERIFY(view);
        QAction *entry = plotter().actShowPlotter;
        QVERIFY(view->actions().contains(entry));
        view->popup(main().mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(entry).center());
        QTRY_VERIFY(!view->isVisible());
    }
    void showPlotter()
    {
        QCOMPARE(main().consolePanel()->indexOf(&plotter()), -1);
        pickViewPlotter();
        QVERIFY(plotter().actShowPlotter->isChecked());
        QCOMPARE(main().consolePanel()->currentWidget(), &plotter());
        QCOMPARE(main().consolePanel()->tabText(main().consolePanel()->indexOf(&plotter())),
                 QStringLiteral("Plotter"));
        QVERIFY(QTest::qWaitForWindowExposed(plotter().view()));
    }
    // The sample number of the newest point; -1 without one.
    qint64 lastSample() { return points().rows().empty() ? -1 : points().rows().back().sample; }
    void run() { QVERIFY(main().espRunFile(programName(fFirmware))); }
    void click(const char *name)
    {
        QPushButton *target = button(name);
        QVERIFY2(target, name);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    TTestFolders folders;
    TVirtualBoard board;
    std::unique_ptr<TStartedMainForm> form;

private:
    TListedPort fListed;
    TVirtualBoard::Firmware fFirmware;
};

} // namespace

// View > Plotter on a board that prints tuples: the plot follows the board as the console
// does, keeps the newest points, saves them and pauses without holding up the console.
class TestPlotterWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("ZARVEX_PORTS_ONLY", "1"); }
    void plotsWhatTheBoardPrints_data();
    void plotsWhatTheBoardPrints();
    void pauseStopsDrawingWhileTheConsoleGoesOn();
};

void TestPlotterWindow::plotsWhatTheBoardPrints_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("count");

    // 20 lines a second for 10 s.
    QTest::newRow("NodeMCU, 20 a second") << TVirtualBoard::NodeMCU << 50 << 200;
    QTest::newRow("MicroPython, 20 a second") << TVirtualBoard::MicroPython << 50 << 200;
    // 50 lines a second for 12 s: more than the plot keeps.
    QTest::newRow("NodeMCU, 50 a second") << TVirtualBoard::NodeMCU << 20 << 600;
}

void TestPlotterWindow::plotsWhatTheBoardPrints()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(int, interval);
    QFETCH(int, count);
    TScriptedAnswerer answerer;
    TPlotterWindow window(firmware, interval, count);
    QVERIFY2(window.start(), qPrintable(window.board.error()));
    window.showPlotter();
    const QString screenshots = qEnvironmentVariable("ZARVEX_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        window.main().setCommunicationPanelSize(330);
        window.main().SetFormOrientation();
    }
    window.run();
    QVERIFY2(window.form->waitForLog(QStringLiteral("done"), 60000),
             qPrintable(window.form->log().join('\n')));
    QTRY_COMPARE(window.lastSample(), count - 1);

    // The newest points of both series, none lost or doubled; the console got them too.
    const int kept = qMin<int>(count, TPlotPoints::Capacity);
    const int first = count - kept + 1;
    QCOMPARE(window.points().seriesCount(), 2);
    QCOMPARE(window.points().csv(), tupleCsv(first, count));
    QVERIFY(window.form->log().contains(
        QStringLiteral("(%1, %2)").arg(count).arg(std::abs(count % 100 - 50))));

    // Save as CSV writes them; Save as Image a picture of the plot.
    const QString csvPath = window.folders.root() + QStringLiteral("/plot.csv");
    answerer.fileAnswers = {{csvPath}};
    window.click("PlotterSaveCsv");
    QCOMPARE(answerer.fileRequests.size(), 1);
    QCOMPARE(answerer.fileRequests.first().kind, TFileDialogRequest::Kind::Save);
    QCOMPARE(readFileBytes(csvPath), tupleCsv(first, count));
    const QString imagePath = window.folders.root() + QStringLiteral("/plot.png");
    answerer.fileAnswers = {{imagePath}};
    window.click("PlotterSaveImage");
    const QImage image(imagePath, "PNG");
    QCOMPARE(image.size(), window.plotter().view()->size() * window.plotter().devicePixelRatio());
    // A picture for the README, when asked for.
    if (!screenshots.isEmpty() && firmware == TVirtualBoard::MicroPython)
        QVERIFY(window.main().grab().save(screenshots + QStringLiteral("/plotter.png")));

    // Clear empties the plot.
    window.click("PlotterClear");
    QCOMPARE(window.points().seriesCount(), 0);
}

// Pause stops the plot (no points, no drawing) while the console shows every line; Resume
// goes on from the lines that follow.
void TestPlotterWindow::pauseStopsDrawingWhileTheConsoleGoesOn()
{
    TPlotterWindow window(TVirtualBoard::NodeMCU, 50, 200);
    QVERIFY2(window.start(), qPrintable(window.board.error()));
    window.showPlotter();
    TPaintCounter paints(*window.plotter().view());
    window.run();
    QTRY_VERIFY_WITH_TIMEOUT(window.points().rows().size() >= 20, 30000);
    QTRY_VERIFY(paints.count > 0);

    window.click("PlotterPause");
    QCOMPARE(window.button("PlotterPause")->text(), QStringLiteral("Resume"));
    QTest::qWait(100); // a frame already due may still be drawn
    const QByteArray pausedAt = window.points().csv();
    const int paintsAtPause = paints.count;
    const qsizetype logLines = window.form->log().size();
    QTest::qWait(2000);
    QCOMPARE(window.points().csv(), pausedAt);
    QCOMPARE(paints.count, paintsAtPause);
    // About 40 lines came meanwhile; the console shows them.
    QVERIFY2(window.form->log().size() >= logLines + 20, qPrintable(window.form->log().join('\n')));

    window.click("PlotterPause");
    QCOMPARE(window.button("PlotterPause")->text(), QStringLiteral("Pause"));
    QVERIFY(window.form->waitForLog(QStringLiteral("done"), 30000));
    QTRY_VERIFY(paints.count > paintsAtPause);
    // Picked again, View > Plotter takes the page away; the console's pages stay.
    const int pages = window.main().consolePanel()->count();
    window.pickViewPlotter();
    QVERIFY(!window.plotter().actShowPlotter->isChecked());
    QCOMPARE(window.main().consolePanel()->indexOf(&window.plotter()), -1);
    QCOMPARE(window.main().consolePanel()->count(), pages - 1);
    QVERIFY(!window.plotter().isVisible());

    // The plot goes on from the line after the pause, to the last one.
    const QList<QPointF> counter = window.points().series(0);
    QCOMPARE(counter.last().y(), 200.0);
    const qsizetype resumedAt = pausedAt.count('\n') - 1;
    QVERIFY(counter.at(resumedAt).y() > counter.at(resumedAt - 1).y() + 1);
}

QTEST_MAIN(TestPlotterWindow)
#include "tst_plotterwindow.moc"

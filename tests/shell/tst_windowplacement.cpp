/*
 * Checks where the program's windows appear on the primary screen. Most rows start the main window
 * on fresh folders whose settings may hold a stored Window.<name> section, then open one window. A
 * sound stored rectangle must be used as it stands. A missing, off-screen, cut-off or oversized
 * one must give a window that is centred and fits. Other tests check that the example viewer stays
 * on screen, that a moved main window returns to the same place on the next start, and that no
 * window title names the program twice. init() builds fresh folders, an answerer and an example
 * project before each test, and cleanup() tears them down in reverse order.
 */
#include "editorsettings/propertiesform.h"
#include "flasher/formmain.h"
#include "help/examplesmenus.h"
#include "help/exampleviewform.h"
#include "help/helpcommands.h"
#include "help/helpform.h"
#include "platform/apppaths.h"
#include "shell/program.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <QMenu>
#include <QScreen>
#include <QtTest>
#include <functional>

namespace
{

// All placements are measured against the primary screen's available geometry, which leaves out
// panels and task bars.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A centred window that fits: the whole frame is on the screen and its middle is the screen's,
// give or take the frame, which is not known before a window first shows.
bool centredAndFitting(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    // The decoration is the frame size minus the client size. For example, a 1000x800 frame around
    // a 980x770 widget allows 21 pixels off-centre across and 31 down.
    const QSize decoration = frame.size() - window.size();
    // The offsets are compared as absolute values, so the window may sit on either side of the
    // centre.
    const QPoint offCentre = frame.center() - screenArea().center();
    return screenArea().contains(frame) && qAbs(offCentre.x()) <= decoration.width() + 1 &&
           qAbs(offCentre.y()) <= decoration.height() + 1;
}

// The title the desktop shows: Qt appends " — " and the application's display name to every
// window title when the program set a display name (and the title does not end with it).
QString shownTitle(const QString &title)
{
    const QString name = QCoreApplication::applicationName();
    // The application is renamed for a moment. A display name the program never set follows the
    // application name, so after the rename it differs from that name only when the program set
    // one.
    QCoreApplication::setApplicationName(name + QStringLiteral(".probe"));
    const bool displayNameSet =
        QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName();
    const QString displayName = QGuiApplication::applicationDisplayName();
    // The real name is restored before returning, so titles and later tests see it unchanged.
    QCoreApplication::setApplicationName(name);
    if (!displayNameSet || title.endsWith(displayName))
        return title;
    // For example, with display name "Zarvex" the title "Settings" becomes "Settings — Zarvex".
    return title + QStringLiteral(" \u2014 ") + displayName;
}

// Every test gets one NodeMCU example project, examples/nodemcu/blink with an init.lua, so that
// the examples menu offers the "blink" entry that openExample() looks for.
void writeExample(const QString &programFolder)
{
    const QString folder = programFolder + QStringLiteral("examples/nodemcu/blink/");
    QDir().mkpath(folder);
    writeTextFile(folder + QStringLiteral("init.lua"), "gpio.mode(4, gpio.OUTPUT)\n");
}

// Builds the Left/Top/Width/Height section these tests store placements in. For example,
// "Window.MainForm" with QRect(30,40,900,600) gives "[Window.MainForm]", then Left=30, Top=40,
// Width=900 and Height=600 on lines of their own.
QByteArray placementSection(const QString &section, const QRect &bounds)
{
    return QStringLiteral("[%1]\nLeft=%2\nTop=%3\nWidth=%4\nHeight=%5\n")
        .arg(section)
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height())
        .toUtf8();
}

} // namespace

// init() and cleanup() bracket every data row, so each row runs in a fresh program and stored
// settings never carry over from one row to the next.
class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedPlacement_data();
    void storedPlacement();
    void exampleViewerStaysOnScreen_data();
    void exampleViewerStaysOnScreen();
    void placementIsKeptForTheNextStart();
    void titlesNameTheProgramOnce();

private:
    // Starts the program with settings and opens the named window in it.
    QWidget *open(const QString &window, const QByteArray &settings);
    // Needs open() to have started fForm first, because the menu belongs to the running main form.
    QWidget *openExample();

    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
    std::unique_ptr<TStartedMainForm> fForm;
    // Holds the windows the test builds itself, with the main form as their parent. cleanup()
    // resets it before fForm.
    std::unique_ptr<QWidget> fOwnWindow;
    // Its address is passed to the flasher window, so it must outlive that window.
    bool fInPreflash = false;
};

void TestWindowPlacement::initTestCase()
{
    // Port discovery is limited to the ZARVEX_PORTS list, and that list is then cleared, so no
    // port is offered and nothing connects.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    qunsetenv("ZARVEX_PORTS");
    setApplicationNames();
}

void TestWindowPlacement::init()
{
    fFolders = std::make_unique<TTestFolders>();
    // The answerer registers itself on construction. With an empty script it answers OK to any
    // question asked during the test.
    fAnswerer = std::make_unique<TScriptedAnswerer>();
    writeExample(fFolders->programFolder());
}

void TestWindowPlacement::cleanup()
{
    // The test's own windows go first, while the main form they were parented to still exists.
    fOwnWindow.reset();
    fForm.reset();
    fAnswerer.reset();
    fFolders.reset();
}

QWidget *TestWindowPlacement::open(const QString &window, const QByteArray &settings)
{
    // Every start gets a [Main] section that points help at the fixture help documents, and the
    // test's own sections are appended after it.
    const QByteArray help = QStringLiteral("[Main]\ncurrentESPLanguage=1\nHelpFolder=%1\n")
                                .arg(QStringLiteral(ZARVEX_FIXTURES "/helpdocs/"))
                                .toUtf8();
    // Replacing fForm destroys any earlier form. The new one writes zarvex.ini into the program
    // folder and builds the main window.
    fForm = std::make_unique<TStartedMainForm>(*fFolders, help + settings);
    // Returns nullptr when start-up does not finish in time, and the caller's QVERIFY then fails.
    if (!fForm->waitStarted())
        return nullptr;
    TMainForm *main = fForm->get();
    if (window == QLatin1String("MainForm"))
        return main;
    if (window == QLatin1String("HelpWindow")) {
        main->help()->ShowHelp(QString());
        return main->help()->helpForm();
    }
    // Any other name returns whatever fOwnWindow holds, which is null in a fresh test.
    if (window == QLatin1String("FormMain"))
        fOwnWindow = std::make_unique<TFormMain>(&fInPreflash, main);
    else if (window == QLatin1String("PropertiesForm"))
        fOwnWindow =
            std::make_unique<TPropertiesForm>(nullptr, QString(), TProgramSettings(), main);
    if (fOwnWindow)
        fOwnWindow->show();
    return fOwnWindow.get();
}

QWidget *TestWindowPlacement::openExample()
{
    QMenu *menu = (*fForm)->examples()->luaMenu();
    for (QAction *entry : menu->actions()) {
        // The entry is matched by its text, the folder name writeExample() made, and null is
        // returned when the menu lacks it.
        if (entry->text() == QLatin1String("blink"))
            return (*fForm)->examples()->OnExampleMenuClick(entry);
    }
    return nullptr;
}

void TestWindowPlacement::storedPlacement_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("stored"); // a null rectangle: nothing stored
    QTest::addColumn<bool>("kept");

    const QRect area = screenArea();
    // Larger than any of the windows' smallest sizes, small enough to fit with a frame.
    const QSize size(area.width() * 9 / 10, area.height() * 3 / 4);
    // On a 1920x1040 area, for example, size is 1728x780: "sound" starts 30,40 inside the corner
    // and ends at 1758,820, inside the area, while "mostly left" puts 1296 of its 1728 pixels left
    // of the area.
    const struct {
        const char *name;
        QRect stored;
        bool kept;
    } placements[] = {
        {"first start", QRect(), false},
        {"sound", QRect(area.topLeft() + QPoint(30, 40), size), true},
        {"off every screen", QRect(area.bottomRight() + QPoint(500, 500), size), false},
        {"title bar above the top", QRect(area.topLeft() + QPoint(30, -10), size), false},
        {"mostly left of the screen",
         QRect(area.topLeft() - QPoint(size.width() * 3 / 4, -20), size), false},
        {"far larger than the screen", QRect(area.topLeft(), area.size() * 3), false},
    };
    // Four windows times six placements give 24 rows, named like "HelpWindow, sound".
    for (const char *window : {"MainForm", "HelpWindow", "FormMain", "PropertiesForm"}) {
        for (const auto &placement : placements) {
            QTest::addRow("%s, %s", window, placement.name)
                << QString::fromLatin1(window) << placement.stored << placement.kept;
        }
    }
}

void TestWindowPlacement::storedPlacement()
{
    QFETCH(QString, window);
    QFETCH(QRect, stored);
    QFETCH(bool, kept);
    // A null rectangle adds no section, so the window meets what a first start would.
    const QByteArray settings = stored.isNull()
                                    ? QByteArray()
                                    : placementSection(QStringLiteral("Window.") + window, stored);
    QWidget *shown = open(window, settings);
    QVERIFY(shown);
    // Waiting for exposure lets the window system place the frame before any position is read.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    if (kept) {
        // For a top-level window pos() is the frame's corner, so the stored Left/Top is where the
        // frame must start.
        QCOMPARE(shown->pos(), stored.topLeft());
        // The flasher sets its own height from its panels.
        QCOMPARE(shown->width(), stored.width());
        if (window != QLatin1String("FormMain"))
            QCOMPARE(shown->height(), stored.height());
    } else {
        // On failure the message carries the frame's geometry.
        QVERIFY2(centredAndFitting(*shown), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                           .arg(shown->frameGeometry().x())
                                                           .arg(shown->frameGeometry().y())
                                                           .arg(shown->frameGeometry().width())
                                                           .arg(shown->frameGeometry().height())));
    }
}

void TestWindowPlacement::exampleViewerStaysOnScreen_data()
{
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<bool>("besideMainWindow");
    const QRect area = screenArea();
    // The main window and the viewer each take half the area in each direction.
    const QSize size(area.width() / 2, area.height() / 2);
    // At 20,20 the viewer's spot, 60 pixels further right and down, still fits inside the area.
    QTest::newRow("main window on the screen")
        << QRect(area.topLeft() + QPoint(20, 20), size) << true;
    // The viewer comes a little inside the main window: there it would hang off the screen.
    QTest::newRow("main window in the bottom right corner")
        << QRect(area.bottomRight() - QPoint(size.width() / 4, size.height() / 4), size) << false;
}

void TestWindowPlacement::exampleViewerStaysOnScreen()
{
    QFETCH(QRect, mainWindow);
    QFETCH(bool, besideMainWindow);
    const QSize viewerSize(screenArea().width() / 2, screenArea().height() / 2);
    // The viewer's stored rectangle sits far outside the area at 5000,5000, so a kept placement
    // cannot explain where the viewer shows.
    QWidget *main = open(QStringLiteral("MainForm"),
                         placementSection(QStringLiteral("Window.MainForm"), mainWindow) +
                             placementSection(QStringLiteral("Window.ExampleViewForm"),
                                              QRect(QPoint(5000, 5000), viewerSize)));
    QVERIFY(main);
    // A main window placed partly off the screen is kept there only while it may be grabbed.
    main->move(mainWindow.topLeft());
    QWidget *viewer = openExample();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    if (besideMainWindow) {
        // Beside means 60 pixels right and down from the main window's client-area corner, taken
        // from geometry() and not the frame, at the stored size.
        QCOMPARE(viewer->pos(), main->geometry().topLeft() + QPoint(60, 60));
        QCOMPARE(viewer->size(), viewerSize);
    } else {
        QVERIFY(centredAndFitting(*viewer));
    }
}

void TestWindowPlacement::placementIsKeptForTheNextStart()
{
    // This places a 600x450 window 70,50 inside the area's corner.
    const QRect moved(screenArea().topLeft() + QPoint(70, 50), QSize(600, 450));
    QWidget *main = open(QStringLiteral("MainForm"), QByteArray());
    QVERIFY(main);
    main->resize(moved.size());
    main->move(moved.topLeft());
    // QTRY_COMPARE polls, because the move reaches the window system asynchronously.
    QTRY_COMPARE(main->pos(), moved.topLeft());
    // Closing and destroying the form ends the first run, and the placement must survive it.
    main->close();
    fForm.reset();

    fFolders->applyToAppPaths();
    // An empty settings text is written this time, so the position can only come from what the
    // first run kept.
    fForm = std::make_unique<TStartedMainForm>(*fFolders, QByteArray());
    // The program folder's settings were copied at the first start; the user's are used now.
    QVERIFY(fForm->waitStarted());
    QVERIFY(QTest::qWaitForWindowExposed(fForm->get()));
    QCOMPARE((*fForm)->pos(), moved.topLeft());
    QCOMPARE((*fForm)->size(), moved.size());
}

void TestWindowPlacement::titlesNameTheProgramOnce()
{
    QWidget *main = open(QStringLiteral("MainForm"), QByteArray());
    QVERIFY(main);
    // A QPointer turns null when its window is deleted, so the loop's QVERIFY catches a window
    // that vanished.
    QList<QPointer<QWidget>> windows{main};
    const QString script = fFolders->root() + QStringLiteral("/blink.lua");
    writeTextFile(script, "print(1)\n");
    (*fForm)->DoOpenFile(script);
    // The main window's title names the file just opened.
    QCOMPARE(main->windowTitle(), QStringLiteral("Zarvex - blink.lua"));
    (*fForm)->help()->ShowHelp(QString());
    windows.append((*fForm)->help()->helpForm());
    windows.append(openExample());
    // These two are built on the stack rather than through open(), so they are destroyed when the
    // test returns.
    TFormMain flasher(&fInPreflash, main);
    TPropertiesForm settings(nullptr, QString(), TProgramSettings(), main);
    windows.append(&flasher);
    windows.append(&settings);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        QVERIFY(window);
        // Each title is checked as the desktop shows it, so a title that already names the program
        // and then gets Qt's suffix counts twice.
        const QString title = shownTitle(window->windowTitle());
        QVERIFY2(title.count(QStringLiteral("Zarvex")) <= 1, qPrintable(title));
    }
    QCOMPARE(shownTitle(main->windowTitle()), QStringLiteral("Zarvex - blink.lua"));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"

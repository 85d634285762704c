/*
 * Qt Test cases for the about box, run against a real main window that TStartedMainForm starts
 * from settings text inside a fresh TTestFolders. init creates the folders and a TScriptedAnswerer
 * before each row, and cleanup drops them again. One test samples the splash through a
 * zero-interval timer while start-up runs. Another opens About from the Help menu and closes the
 * modal box in four ways from a timer queued before the click. The last compares the Help menu's
 * captions and catches, through a URL handler, the address each web entry opens.
 */
#include "about/aboutform.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

namespace
{

// Looks at every top-level window; only a visible TAboutForm counts, so a closed box that is not
// yet deleted is not found.
TAboutForm *shownAboutForm()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *about = qobject_cast<TAboutForm *>(window); about && about->isVisible())
            return about;
    }
    return nullptr;
}

// The first child label whose text matches exactly; null when none does, which the callers turn
// into a failing check.
QLabel *labelWithText(const QWidget &form, const QString &text)
{
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

// Receives the addresses the desktop is asked to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every address in arrival order; webPages compares the whole list, so a second open of any
    // address would fail it.
    QList<QUrl> opened;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, in place of the desktop opening the
    // address.
    void open(const QUrl &url) { opened.append(url); }
};

// The about box as splash and as the Help menu's window, and the menu's web pages.
class TestAboutForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void splashShowsTheStartUp();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void webPages_data();
    void webPages();

private:
    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

void TestAboutForm::initTestCase()
{
    // initTestCase runs once before every test function, so these variables hold for the whole
    // program and for the main windows it starts.
    qputenv("ZARVEX_PORTS_ONLY", "1");
    qunsetenv("ZARVEX_PORTS");
}

void TestAboutForm::init()
{
    // init runs before each data row as well, so every row starts from new folders.
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
}

void TestAboutForm::cleanup()
{
    // Torn down in reverse order of creation.
    fAnswerer.reset();
    fFolders.reset();
}

void TestAboutForm::splashShowsTheStartUp()
{
    // Each status text lets events run: a timer sees what the splash shows at that moment.
    QStringList statuses;
    // Sticky: a close button seen at any single sample fails the test.
    bool closeButtonShown = false;
    QTimer watcher;
    // With interval 0 the timer fires each time the event loop runs, so it samples the splash
    // whenever start-up lets events through.
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, this, [&] {
        TAboutForm *splash = shownAboutForm();
        if (!splash || !splash->statusVisible())
            return;
        // A status is recorded only when it differs from the last one; five samples showing "Set
        // orientation..." give one entry.
        if (statuses.isEmpty() || statuses.last() != splash->statusText())
            statuses.append(splash->statusText());
        // The first QToolButton child is taken as the close button, as in aboutBoxCloses.
        closeButtonShown = closeButtonShown || splash->findChild<QToolButton *>()->isVisible();
    });
    watcher.start();
    TStartedMainForm form(*fFolders, "[Main]\ncurrentESPLanguage=1\n");
    QVERIFY(form.waitStarted());
    // Stopped before the checks so no sample runs while they compare.
    watcher.stop();
    // Exact order and count: a missing, extra or reordered status fails.
    QCOMPARE(statuses, (QStringList{"Loading last files...", "Set orientation...",
                                    "Init serial communication...", "Read examples..."}));
    QVERIFY(!closeButtonShown);
    // The splash closes by itself once start-up is done; QTRY waits for that.
    QTRY_VERIFY(!shownAboutForm());
}

void TestAboutForm::aboutBoxCloses_data()
{
    // Each row names one way of closing; the lambda in aboutBoxCloses maps it to a key press or a
    // click.
    QTest::addColumn<QString>("how");
    QTest::newRow("a key") << "key";
    QTest::newRow("a click on the picture") << "picture";
    QTest::newRow("a click on a label") << "label";
    QTest::newRow("the x button") << "x";
}

void TestAboutForm::aboutBoxCloses()
{
    QFETCH(QString, how);
    TStartedMainForm form(*fFolders, "[Main]\ncurrentESPLanguage=1\n");
    QVERIFY(form.waitStarted());
    form->show();
    // The Help menu is taken to be the menu of the menu bar's last action.
    QMenu *helpMenu = form->menuBar()->actions().last()->menu();
    QAction *about = form->findChild<QAction *>("actAbout");
    // Confirms actAbout belongs to that menu before its geometry is used for the click.
    QVERIFY(helpMenu->actions().contains(about));
    // "About..." shows the box modally: the user acts while it runs.
    QPointer<TAboutForm> shown;
    QString version;
    bool statusHidden = false;
    // The menu must be up and exposed for actionGeometry to give a place to click.
    helpMenu->popup(form->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(helpMenu));
    // Queued before the click: the box runs modally and the click returns only after it has
    // closed, so the checks and the closing action must run from inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        // A failing check inside the lambda only returns from the lambda; version then stays empty
        // and the QCOMPARE after the click fails instead.
        QTRY_VERIFY(shownAboutForm());
        shown = shownAboutForm();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Recorded as text so the result is checked outside the lambda, where a failure ends the
        // test.
        version = labelWithText(*shown, "ver 0.78 build 170910") ? "found" : "missing";
        // Opened from the menu, the box hides the status line the splash shows.
        statusHidden = !shown->statusVisible();
        QVERIFY(shown->isModal());
        QVERIFY(shown->findChild<QToolButton *>()->isVisible());
        if (how == "key") {
            QTest::keyClick(shown, Qt::Key_A);
        } else if (how == "picture") {
            // A click on the form itself at a fixed point, away from any label or button.
            QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(400, 150));
        } else if (how == "label") {
            QTest::mouseClick(labelWithText(*shown, "Zarvex"), Qt::LeftButton);
        } else {
            QTest::mouseClick(shown->findChild<QToolButton *>(), Qt::LeftButton);
        }
    });
    QTest::mouseClick(helpMenu, Qt::LeftButton, {}, helpMenu->actionGeometry(about).center());
    // The click returns once the box has closed; it frees itself.
    QTRY_VERIFY(shown.isNull());
    QCOMPARE(version, QStringLiteral("found"));
    QVERIFY(statusHidden);
}

void TestAboutForm::webPages_data()
{
    // Each row: the settings text, the Help entry to click and the one address it must open.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QUrl>("address");
    const QByteArray plain = "[Main]\ncurrentESPLanguage=1\n";
    QTest::newRow("home page") << plain << "Zarvex Home Page..." << QUrl("https://zarvex.dev/");
    // A HomePage setting replaces the default home page address.
    QTest::newRow("home page from the settings")
        << QByteArray(plain + "HomePage=https://example.org/zarvex\n") << "Zarvex Home Page..."
        << QUrl("https://example.org/zarvex");
    QTest::newRow("forum") << plain << "ESP8266 Community Forum..."
                           << QUrl("https://www.esp8266.com/");
    QTest::newRow("custom build") << plain << "NodeMCU - Custom Build..."
                                  << QUrl("https://nodemcu-build.com/");
    QTest::newRow("nodemcu documentation")
        << plain << "NodeMCU - Documentation..." << QUrl("https://nodemcu.readthedocs.io/");
    QTest::newRow("micropython documentation")
        << plain << "MicroPython Documentation..."
        << QUrl("https://docs.micropython.org/en/latest/esp8266/quickref.html");
}

void TestAboutForm::webPages()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, entry);
    QFETCH(QUrl, address);
    TStartedMainForm form(*fFolders, settings);
    QVERIFY(form.waitStarted());
    form->show();
    QMenu *helpMenu = form->menuBar()->actions().last()->menu();
    QStringList captions;
    QAction *chosen = nullptr;
    // Separators are recorded as "-", so the comparison also checks where they stand.
    for (QAction *item : helpMenu->actions()) {
        captions.append(item->isSeparator() ? "-" : item->text());
        if (item->text() == entry)
            chosen = item;
    }
    QCOMPARE(captions, (QStringList{"Lua Help...", "About...", "-", "Zarvex Home Page...",
                                    "ESP8266 Community Forum...", "NodeMCU - Custom Build...",
                                    "NodeMCU - Documentation...", "MicroPython Documentation..."}));
    TUrlCatcher catcher;
    // https addresses go to catcher.open instead of the desktop; the handler is removed again
    // after the check.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    helpMenu->popup(form->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(helpMenu));
    QTest::mouseClick(helpMenu, Qt::LeftButton, {}, helpMenu->actionGeometry(chosen).center());
    // QTRY because the open may arrive later; exactly one address is expected.
    QTRY_COMPARE(catcher.opened, QList<QUrl>{address});
    QDesktopServices::unsetUrlHandler("https");
    if (entry == "Zarvex Home Page...") {
        // The about box's link label shows the same address.
        TAboutForm about;
        QVERIFY(labelWithText(about, address.toString()));
    }
}

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"

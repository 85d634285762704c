/*
 * Drives the flash command of the started main window end to end, against the virtual ROM loader
 * on a listed port. Each test builds a TRomLoaderFixture, lists its port with TListedPort, starts
 * the form with the INI text from settings(), and waits for actFlashIt to be enabled before
 * triggering it. The scripted answerer stands in for the file dialog and the message boxes, so
 * fileAnswers is set before a trigger and texts() and fileRequests are read after it. Because the
 * trigger returns only once the flasher window has closed, TWindowWatch samples that window on a
 * timer while it is open.
 */
#include "console/deviceconsole.h"
#include "device/serialcommunication.h"
#include "flasher/flashcommand.h"
#include "flasher/formmain.h"
#include "flasher/qrcodeview.h"
#include "platform/settingsvalues.h"
#include "romloaderfixture.h"
#include "support/listedport.h"
#include "support/ptypeer.h"
#include "support/startedmainform.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace
{

// Fifty-seven equals signs: the line that opens and closes the flasher's part of the log, as the
// checks on its first and last lines show.
const QString ruler(57, QLatin1Char('='));
const QString finishedText =
    QStringLiteral("Upload Firmware finished. Please reset your ESP device");

// INI text handed to TStartedMainForm; AutoConnectOnPortApear is 0 here, and the row without a
// prior connection expects the link to be still unconnected after the flash.
QByteArray settings()
{
    return QByteArrayLiteral("[Main]\nAutoConnectOnPortApear=0\ncurrentESPLanguage=1\n");
}

// What the flasher window showed while it was open.
struct TWindowWatch {
    // Fires every 5 ms on the event loop that keeps running while actFlashIt->trigger() waits, so
    // the fields hold the last values seen before the window closed; once flasher() is null, ticks
    // leave them alone.
    QTimer timer;
    QString sta;
    QString ap;
    QSize qrSize;
    bool sawPreflash = false;

    explicit TWindowWatch(TMainForm &form)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, &form] {
            if (TFormMain *window = form.flashCommand()->flasher()) {
                sta = window->staField()->text();
                ap = window->apField()->text();
                qrSize = window->qrImage()->image().size();
                // Only ever turned on: one tick inside the preflash procedure is enough, although
                // the flag is false again by the time the trigger returns.
                sawPreflash = sawPreflash || form.InPreflashProcedure;
            }
        });
        timer.start();
    }
};

} // namespace

class TestFlashCommand : public QObject
{
    Q_OBJECT
private slots:
    // Set once for the whole test case, while ZARVEX_PORTS is cleared before every test, so no
    // test inherits another's value.
    void initTestCase() { qputenv("ZARVEX_PORTS_ONLY", "1"); }
    void init()
    {
        qunsetenv("ZARVEX_PORTS");
        fFolders = std::make_unique<TTestFolders>();
        fAnswerer = std::make_unique<TScriptedAnswerer>();
    }
    void cleanup()
    {
        fAnswerer.reset();
        fFolders.reset();
    }

    // Runs the flash once with the device console's link connected first and once without it; the
    // log and the link's state afterwards differ by row.
    void flashesAndHandsThePortBack_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("device link connected") << true;
        QTest::newRow("device link not connected") << false;
    }
    void flashesAndHandsThePortBack()
    {
        QFETCH(bool, connectedBefore);
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        TListedPort listed(loader.portPath());
        TStartedMainForm form(*fFolders, settings());
        QVERIFY(form.waitStarted());
        QAction *flashIt = form->flashCommand()->actFlashIt;
        QTRY_VERIFY(flashIt->isEnabled()); // the port has been found
        QCOMPARE(flashIt->text(), QStringLiteral("Flash It (upload BIN file)..."));
        TSerialCommunication &link = *form->serialCommunication();
        if (connectedBefore) {
            form->deviceConsole()->actConnectDisconnect->trigger();
            QVERIFY(form.waitForLogStarting(QStringLiteral("Connected [")));
            QVERIFY(link.connected());
        }
        // Only the log lines added by the flash are checked below, counted from here.
        const int logBefore = form.log().size();

        const QString image = loader.writeImage(20000);
        fAnswerer->fileAnswers = {{image}};
        TWindowWatch watch(*form);
        flashIt->trigger(); // returns when the flasher window has closed

        QCOMPARE(fAnswerer->texts(), QStringList{finishedText});
        // The first four bytes are left out, because at offset 0 the job rewrites bytes 2 and 3 of
        // the image, as writesTheImage in the job tests shows.
        QCOMPARE(loader.flash().mid(4, 20000 - 4), loader.image().mid(4));
        QCOMPARE(watch.sta, QStringLiteral("18-FE-34-AB-CD-EF"));
        QCOMPARE(watch.ap, QStringLiteral("1A-FE-34-AB-CD-EF"));
        // The code of the two addresses needs more than the smallest version's 21 modules plus the
        // eight modules of quiet zone.
        QVERIFY(watch.qrSize.width() > 21 + 8);
        QVERIFY(watch.sawPreflash);
        QVERIFY(!form->InPreflashProcedure);
        QVERIFY(!form->flashCommand()->flasher());
        // The chosen path is stored under Main/FlasherBinFile; dialogRemembersTheLastImage sees
        // the next dialog start from it.
        QCOMPARE(ReadIniValue("Main", "FlasherBinFile", QString()), image);

        const QStringList lines = form.log().mid(logBefore);
        QCOMPARE(lines.mid(0, 2), QStringList({ruler, "Upload Firmware procedure Started."}));
        // Disconnecting... appears exactly when the link was connected before the flash.
        QCOMPARE(lines.contains("Disconnecting..."), connectedBefore);
        QCOMPARE(
            lines.mid(lines.size() - 3),
            QStringList({"", "Upload Firmware procedure finished. Reset your module.", ruler}));
        // The link comes back after the flash without a trigger, so this retries; without a prior
        // connection none is made.
        if (connectedBefore)
            QTRY_VERIFY(link.connected());
        else
            QVERIFY(!link.connected());
    }

    void dialogRemembersTheLastImage()
    {
        // The chip never answers SYNC, so each job stays in its handshake until ActionBurn stops
        // it.
        TRomLoaderFixture loader({"--silent", "sync"});
        QVERIFY(loader.isReady());
        TListedPort listed(loader.portPath());
        TStartedMainForm form(*fFolders, settings());
        QVERIFY(form.waitStarted());
        QAction *flashIt = form->flashCommand()->actFlashIt;
        QTRY_VERIFY(flashIt->isEnabled());

        // Cancelled: nothing changes.
        const int logBefore = form.log().size();
        // No file answer is scripted, so the dialog comes back empty: no log line and no stored
        // path.
        flashIt->trigger();
        QCOMPARE(fAnswerer->fileRequests.size(), 1);
        const TFileDialogRequest first = fAnswerer->fileRequests.first();
        QCOMPARE(first.kind, TFileDialogRequest::Kind::Open);
        QCOMPARE(first.filter, QStringLiteral("Zarvex Image file|*.bin|All Files|*.*"));
        QCOMPARE(first.title, QStringLiteral("Upload New Firmware - Open Image file"));
        QCOMPARE(first.filterIndex, 1);
        QCOMPARE(QDir(first.folder), QDir(fFolders->programFolder() + "builds"));
        QVERIFY(first.fileName.isEmpty());
        QCOMPARE(form.log().size(), logBefore);
        QVERIFY(ReadIniValue("Main", "FlasherBinFile", QString()).isEmpty());

        // Chosen, then the job stopped by the user: the next dialog starts at that image.
        const QString image = loader.writeImage(100, QStringLiteral("nodemcu.bin"));
        fAnswerer->fileAnswers = {{image}};
        // After 500 ms the job is still in its handshake; ActionBurn, shown as Stop while the job
        // runs, ends it with the user's stop.
        QTimer::singleShot(500, [&] {
            if (TFormMain *window = form->flashCommand()->flasher())
                window->ActionBurn->trigger();
        });
        flashIt->trigger();
        QCOMPARE(fAnswerer->texts(), QStringList{"Serial port closed by user."});
        // The third dialog follows one cancelled and one chosen, and opens in the chosen image's
        // folder with its name filled in.
        flashIt->trigger();
        QCOMPARE(fAnswerer->fileRequests.size(), 3);
        QCOMPARE(fAnswerer->fileRequests.last().folder, QFileInfo(image).absolutePath());
        QCOMPARE(fAnswerer->fileRequests.last().fileName, QStringLiteral("nodemcu.bin"));
    }

    void disabledWithoutPorts()
    {
        TStartedMainForm form(*fFolders, settings());
        QVERIFY(form.waitStarted());
        QVERIFY(!form->flashCommand()->actFlashIt->isEnabled());
        TPtyPeer peer;
        TListedPort listed(peer.slavePath());
        // Port discovery is not immediate, so the check retries for up to 5 s after the pty is
        // listed.
        QTRY_VERIFY_WITH_TIMEOUT(form->flashCommand()->actFlashIt->isEnabled(), 5000);
    }

private:
    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

QTEST_MAIN(TestFlashCommand)
#include "tst_flashcommand.moc"

/*
 * Tests the flasher window TFormMain on its own: its starting state, the defaults its restore
 * button puts back, the QR code of the MAC addresses and how TQrCodeView scales it, and how
 * closing the window meets a running TFlashJob. The window is built with a pointer to a bool,
 * which is true from construction and false again once the window has ended. The tests start the
 * window's job by calling ActionBurnExecute on form.job(), against the virtual ROM loader fixture
 * or a raw pty, while a TScriptedAnswerer answers, holds open or withdraws the messages the window
 * shows.
 */
#include "flasher/flasherport.h"
#include "flasher/formmain.h"
#include "flasher/qrcodeimage.h"
#include "flasher/qrcodeview.h"
#include "flasher/romprotocol.h"
#include "romloaderfixture.h"
#include "support/ptypeer.h"
#include "support/scriptedanswerer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace
{

const QString closeQuestion =
    QStringLiteral("The upload procedure is not finished yet. Do you realy want to stop it?");

} // namespace

class TestFormMain : public QObject
{
    Q_OBJECT
private slots:
    // A fresh answerer for each test, so scripted answers and recorded messages never carry over.
    void init() { fAnswerer = std::make_unique<TScriptedAnswerer>(); }
    void cleanup() { fAnswerer.reset(); }

    void newWindow()
    {
        bool inPreflash = false;
        {
            TFormMain form(&inPreflash);
            QVERIFY(inPreflash);
            QCOMPARE(form.windowTitle(),
                     QStringLiteral("Uploading new firmaware - Please wait..."));
            QVERIFY(form.minimumWidth() >= 525);
            QCOMPARE(form.progressBar()->minimum(), 0);
            QCOMPARE(form.progressBar()->maximum(), 100);
            QCOMPARE(form.progressBar()->value(), 0);
            for (QLineEdit *field : {form.staField(), form.apField()}) {
                QCOMPARE(field->text(), QStringLiteral("Waiting MAC"));
                QVERIFY(field->isReadOnly());
            }
            QCOMPARE(form.staField()->toolTip(), QStringLiteral("STA MAC Address"));
            QCOMPARE(form.apField()->toolTip(), QStringLiteral("AP MAC Address"));
            QCOMPARE(form.statusLine()->text(), QStringLiteral("Ready"));
            QCOMPARE(form.ActionBurn->text(), QStringLiteral("Flash(&F)"));
            QVERIFY(form.logLines().isEmpty());
            QCOMPARE(form.job().runState(), StateFinished);
        }
        // The flag is cleared by the time the window is destroyed at the end of the inner block.
        QVERIFY(!inPreflash);
    }

    void restoreDefault()
    {
        TFormMain form;
        QCOMPARE(form.ButtonRestoreDefault->text(), QStringLiteral("Restore default"));
        // Every box is edited away from these defaults, and a single click must bring each one
        // back.
        const QList<QPair<QComboBox *, QString>> defaults{
            {form.ComboBoxSerialPortA, ""},     {form.ComboBoxFlashBaudrate, "230400"},
            {form.ComboBoxFlashSize, "4MByte"}, {form.ComboBoxFlashSpeed, "40MHz"},
            {form.ComboBoxSPIMode, "DIO"},      {form.ComboBoxPath, "INTERNAL://NODEMCU"},
            {form.ComboBoxOffset, "0x00000"}};
        for (const auto &[box, text] : defaults)
            QCOMPARE(box->currentText(), text);
        form.ComboBoxSerialPortA->setEditText("/dev/ttyUSB7");
        form.ComboBoxFlashBaudrate->setEditText("921600");
        form.ComboBoxFlashSize->setCurrentText("16MByte");
        form.ComboBoxFlashSpeed->setCurrentText("80MHz");
        form.ComboBoxSPIMode->setCurrentText("QOUT");
        form.ComboBoxPath->setEditText("/tmp/x.bin");
        form.ComboBoxOffset->setEditText("0xFE000");
        form.ButtonRestoreDefault->click();
        for (const auto &[box, text] : defaults)
            QCOMPARE(box->currentText(), text);
        // After the restore the offset box holds 18 entries and the baud box 11.
        QCOMPARE(form.ComboBoxOffset->count(), 18);
        QCOMPARE(form.ComboBoxFlashBaudrate->count(), 11);
    }

    void qrCodeOfTheAddresses()
    {
        // QrCodeImage draws one pixel per module, as the pixel checks below show, so the width
        // counts modules.
        const QImage image =
            QrCodeImage(MacQrText(QStringLiteral("18-FE-34-AB-CD-EF"), "1A-FE-34-AB-CD-EF"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // A version's size (21 + 4 per version) plus four modules of quiet zone on each side.
        QCOMPARE((image.width() - 8 - 21) % 4, 0);
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        // Row and column 3 are the last of the four quiet modules at the top and left, and row
        // height - 4 is the first at the bottom; all must be white across the image.
        for (int i = 0; i < image.width(); ++i) {
            QCOMPARE(image.pixel(i, 3), white);
            QCOMPARE(image.pixel(3, i), white);
            QCOMPARE(image.pixel(i, image.height() - 4), white);
        }
        // The finder pattern in the top left corner: a black ring, a white ring, a black core.
        QCOMPARE(image.pixel(4, 4), black);
        // The finder is seven modules wide from column 4, so (10,4) is the right end of its outer
        // ring; (5,5) lies on the white ring and (7,7) in the core.
        QCOMPARE(image.pixel(10, 4), black);
        QCOMPARE(image.pixel(5, 5), white);
        QCOMPARE(image.pixel(7, 7), black);
    }

    // The code is drawn with whole pixels per module, as large as its place allows, so that a
    // phone camera reads it from the screen.
    void qrCodeDrawsWholePixelsPerModule()
    {
        const QImage code =
            QrCodeImage(MacQrText(QStringLiteral("18-FE-34-AB-CD-EF"), "1A-FE-34-AB-CD-EF"));
        TFormMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TQrCodeView &view = *form.qrImage();
        view.setImage(code);
        // The whole number of pixels per module that fits: for a 29-module code in a 200 by 200
        // view it is 6, a 174-pixel square centred at 13,13.
        const int scale = view.moduleScale();
        QVERIFY2(scale >= 3, qPrintable(QString::number(scale)));
        QCOMPARE(scale, qMin(view.width(), view.height()) / code.width());
        const QImage shown = view.grab().toImage();
        const int side = code.width() * scale;
        const QPoint origin((view.width() - side) / 2, (view.height() - side) / 2);
        for (int y = 0; y < code.height(); ++y) {
            for (int x = 0; x < code.width(); ++x) {
                // The first and last pixel of each module's block must both carry the module's
                // colour, so no block is cut short or blended.
                for (const QPoint corner : {QPoint(0, 0), QPoint(scale - 1, scale - 1)}) {
                    const QPoint at = origin + QPoint(x, y) * scale + corner;
                    QCOMPARE(shown.pixel(at), code.pixel(x, y));
                }
            }
        }
    }

    // The job ends while "stop it?" is open: the question closes as a No, the end message
    // follows, and the window closes after it, leaving no question behind.
    void stopQuestionClosesWhenTheJobEnds()
    {
        TRomLoaderFixture loader({"--baud", "115200"});
        QVERIFY(loader.isReady());
        bool inPreflash = false;
        TFormMain form(&inPreflash);
        form.ComboBoxSerialPortA->setEditText(loader.portPath());
        form.ComboBoxPath->setEditText(loader.writeImage(48 * 1024));
        form.show();
        // StateBurn is waited for, so the close below meets a write in progress.
        form.job().ActionBurnExecute(TFlashJob::TSender::None);
        QTRY_COMPARE_WITH_TIMEOUT(form.job().runState(), StateBurn, 15000);

        // holdOpen keeps the close question on screen instead of answering it.
        fAnswerer->holdOpen = [](const QString &text) { return text == closeQuestion; };
        // The close waits on the question until the job's end withdraws it; the ended job
        // then closes the window.
        QVERIFY(form.close());
        // The question is withdrawn, not answered, and the only other message is the job's
        // information.
        QCOMPARE(fAnswerer->withdrawn, QStringList{closeQuestion});
        QCOMPARE(fAnswerer->shown.size(), 2);
        QCOMPARE(fAnswerer->shown.at(1).kind, TMsgDlgType::Information);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(!inPreflash);
        // Counted again once the window has gone, so its own close asks nothing more.
        QCOMPARE(fAnswerer->shown.size(), 2);
    }

    // The address box reads its offset as the command line does: typed in, an offset inside
    // an erase sector is refused with the nearest aligned one, and nothing is written.
    void addressBoxRefusesAnOffsetInsideASector()
    {
        TRomLoaderFixture loader;
        QVERIFY(loader.isReady());
        bool inPreflash = false;
        TFormMain form(&inPreflash);
        form.ComboBoxSerialPortA->setEditText(loader.portPath());
        form.ComboBoxPath->setEditText(loader.writeImage(1000));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The offset is typed into the box's line edit, the way a user enters it, rather than set
        // on the combo box.
        QLineEdit *address = form.ComboBoxOffset->lineEdit();
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("0x800"));
        form.job().ActionBurnExecute(TFlashJob::TSender::None);
        // 0x800 lies halfway between 0 and 0x1000, and the message names 0x1000.
        const QString refusal = QStringLiteral(
            "Flash offset 0x800 is not a multiple of 4096, the flash's erase unit: the bytes "
            "before it in its sector would be erased. The nearest aligned offset is 0x1000.");
        QTRY_VERIFY_WITH_TIMEOUT(fAnswerer->texts().contains(refusal), 30000);
        // The first two sectors, where either offset would land, still read all 0xFF.
        QVERIFY(loader.flash().startsWith(QByteArray(8192, char(0xFF))));
    }

    void startWithoutAPortEndsTheWindow()
    {
        bool inPreflash = false;
        TFormMain form(&inPreflash);
        form.show();
        form.job().ActionBurnExecute(TFlashJob::TSender::None);
        // With no port the job fails inside the call and has already asked to close; the window
        // then hides and clears the flag.
        QVERIFY(form.closeRequested());
        QCOMPARE(fAnswerer->texts(), QStringList{"Serial port not exist."});
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(!inPreflash);
        QCOMPARE(form.logLines(), QStringList{"Error: Serial port not exist."});
    }

    // A chip that never answers gets SYNC frames; closing asks first, No keeps the job going.
    void closingDuringTheHandshakeAsksFirst()
    {
        // Nothing answers on the other side of the pty, so the job keeps sending SYNC frames.
        TPtyPeer peer;
        QVERIFY(peer.isOpen());
        bool inPreflash = false;
        TFormMain form(&inPreflash);
        form.ComboBoxSerialPortA->setEditText(peer.slavePath());
        form.show();
        form.job().ActionBurnExecute(TFlashJob::TSender::None);
        QCOMPARE(form.ActionBurn->text(), QStringLiteral("Stop(&S)"));
        QCOMPARE(form.job().runState(), StateHandshake);
        QTest::qWait(600); // the state machine runs in the event loop
        const QByteArray sent = peer.read(100);
        // Within 600 ms at least three 46-byte SYNC frames have arrived, only whole ones, the
        // first equal to SyncFrame().
        QVERIFY(sent.size() >= 3 * 46);
        QCOMPARE(sent.left(46), SyncFrame());
        QCOMPARE(sent.size() % 46, 0);

        fAnswerer->answers = {TModalResult::No};
        // With No, close() returns false, and the window, the open port and the flag all stay.
        QVERIFY(!form.close());
        QCOMPARE(fAnswerer->texts(), QStringList{closeQuestion});
        QCOMPARE(fAnswerer->shown.first().kind, TMsgDlgType::Confirmation);
        QVERIFY(form.isVisible());
        QVERIFY(form.job().portOpen());
        QVERIFY(inPreflash);

        // The loader's answer moves the job on; Yes then ends it.
        peer.write(RomProtocol::syncAnswer().repeated(8));
        // Eight answers to one SYNC, as the loader sends them, move the job into its write state.
        QTRY_COMPARE(form.job().runState(), StateBurn);
        QTRY_VERIFY(form.logLines().contains(
            QStringLiteral("SEND:C0 00 0A 04 00 07 07 12 20 50 00 F0 3F C0 ")));
        fAnswerer->answers = {TModalResult::Yes};
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.job().portOpen());
        QVERIFY(!inPreflash);
        // The acknowledgement is logged once although eight answers came.
        QCOMPARE(form.logLines().count("ESP8266 ACK success."), 1);
    }

private:
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"

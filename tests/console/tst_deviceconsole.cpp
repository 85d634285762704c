/*
 * GUI tests drive the main window's device console against pseudo-terminal peers and virtual
 * boards, and check what it logs and which controls are enabled. Each test builds a
 * TStartedMainForm from fresh test folders and an INI text made by settings(), and lists a port
 * through TListedPort. It then acts as a user would, by triggering actions, clicking and typing,
 * and waits on the log. TControls takes a snapshot of the console's enabled states plus the
 * connect caption and is compared with three fixed states. cleanup() fails any test that leaves
 * entries in the answerer's shown list, so a test that expects a message box clears that list
 * itself.
 */
#include "common/ansicodepage.h"
#include "console/deviceconsole.h"
#include "device/serialcommunication.h"
#include "device/serialports.h"
#include "platform/progressform.h"
#include "platform/settingsvalues.h"
#include "shell/languagebutton.h"
#include "support/listedport.h"
#include "support/ptypeer.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"
#include "support/virtualboard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

namespace
{

// The log lines below are counted or waited for, so they must match the program's text exactly,
// trailing dots included.
const QString noPorts = QStringLiteral("No Serial ports found. You can use only the editor..");
const QString portFound = QStringLiteral("Serial port found.");
// The watchdog text is taken from the serial code itself, so a change of wording there keeps the
// tests matching.
const QString watchdogLine = TSerialCommunication::watchdogMessage();
const QString recognising = QStringLiteral("Try to recognize firmware...");
// A board's own banner may start like the information line: that one follows the connection.
const QString connectedPrefix = QStringLiteral("Connected [");

// Builds the [Main] section: autoconnect as 1 or 0 and the stored language as a number. For
// example, settings(true, 2) gives AutoConnectOnPortApear=1 and currentESPLanguage=2.
QByteArray settings(bool autoConnect, int language)
{
    return QStringLiteral("[Main]\nAutoConnectOnPortApear=%1\ncurrentESPLanguage=%2\n")
        .arg(autoConnect ? 1 : 0)
        .arg(language)
        .toLatin1();
}

// Gives the line logged on connecting; port P at 115200 gives "Connected [P], [115200]".
QString connectedLine(const QString &port, const QString &speed)
{
    return QStringLiteral("Connected [%1], [%2]").arg(port, speed);
}

// The console's controls as the user sees them.
struct TControls {
    // Enabled states in a fixed order: port box, speed box, connect action, command box, send
    // action, restart action. The three fixed states below are brace-initialised in this order.
    bool portBox, speedBox, connect, commandBox, send, restart;
    // The connect action's text, which switches between Connect and Disconnect.
    QString caption;
};

// Reads the live states from the form's device console, in the field order of TControls.
TControls controls(TMainForm &form)
{
    const TDeviceConsole &console = *form.deviceConsole();
    return {console.comName()->isEnabled(),
            console.comSpeed()->isEnabled(),
            console.actConnectDisconnect->isEnabled(),
            console.espCommands()->isEnabled(),
            console.actSendCmd->isEnabled(),
            console.actNodeRestart->isEnabled(),
            console.actConnectDisconnect->text()};
}

// Field-by-field equality, which QCOMPARE and QTRY_COMPARE need for TControls.
bool operator==(const TControls &a, const TControls &b)
{
    return a.portBox == b.portBox && a.speedBox == b.speedBox && a.connect == b.connect &&
           a.commandBox == b.commandBox && a.send == b.send && a.restart == b.restart &&
           a.caption == b.caption;
}

// Connected: the port and the speed are locked, every other control is usable, and the action
// offers Disconnect.
const TControls whileConnected{false, false, true, true, true, true, QStringLiteral("Disconnect")};
// Disconnected with a port listed: the port and the speed can be chosen, and only Connect is
// usable among the actions.
const TControls whileDisconnected{true, true, true, false, false, false, QStringLiteral("Connect")};
// No port at all: every control is disabled.
const TControls withoutPorts{false, false, false, false, false, false, QStringLiteral("Connect")};

} // namespace

namespace QTest
{
// Lets QTest print both TControls values when a comparison fails; QTest deletes the string made by
// qstrdup.
template <> char *toString(const TControls &c)
{
    return qstrdup(qPrintable(QStringLiteral("port %1 speed %2 connect %3 command %4 send %5 "
                                             "restart %6 \"%7\"")
                                  .arg(c.portBox)
                                  .arg(c.speedBox)
                                  .arg(c.connect)
                                  .arg(c.commandBox)
                                  .arg(c.send)
                                  .arg(c.restart)
                                  .arg(c.caption)));
}
} // namespace QTest

// Each slot starts its own main window; init() renews fFolders and fAnswerer for every test, and
// cleanup() checks and releases them.
class TestDeviceConsole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void connectingRecognisesTheFirmware_data();
    void connectingRecognisesTheFirmware();
    void silentPeerSelectsNothing();
    void sendAndEnter_data();
    void sendAndEnter();
    void selectionIsOneExchangePerLine_data();
    void selectionIsOneExchangePerLine();
    void portAppearing_data();
    void portAppearing();
    void unpluggedBoardIsReportedOnce();
    void portHeldByAnotherProgramIsShownOnce();
    void machinePortsWithoutADeviceAreLeftAlone();
    void virtualBoardFromTheMenu_data();
    void virtualBoardFromTheMenu();

private:
    // Connects the window to a silent peer; the recognition has given up when this returns.
    bool connectSilentPeer(TStartedMainForm &form, const TPtyPeer &peer);

    // Folders handed to each TStartedMainForm; the virtual board's flash folder is looked for
    // under its userFolder().
    std::unique_ptr<TTestFolders> fFolders;
    // Answers the message boxes the window shows and records them in its shown list.
    std::unique_ptr<TScriptedAnswerer> fAnswerer;
};

void TestDeviceConsole::initTestCase()
{
    // Only the test's own ports: a built-in port of the machine would take part otherwise.
    qputenv("ZARVEX_PORTS_ONLY", "1");
}

void TestDeviceConsole::init()
{
    // The listed-port variable is cleared so that ports listed in an earlier test do not carry
    // over.
    qunsetenv("ZARVEX_PORTS");
    fFolders = std::make_unique<TTestFolders>();
    fAnswerer = std::make_unique<TScriptedAnswerer>();
}

void TestDeviceConsole::cleanup()
{
    // A test that expects a message box clears the list itself, so any entry left here is a box no
    // test expected.
    QVERIFY(fAnswerer->shown.isEmpty());
    fAnswerer.reset();
    fFolders.reset();
    // Cleared again once the form and folders are gone, so the next test starts with no listed
    // ports.
    qunsetenv("ZARVEX_PORTS");
}

bool TestDeviceConsole::connectSilentPeer(TStartedMainForm &form, const TPtyPeer &peer)
{
    // A hidden files panel does not reload its list on connecting: the peer hears only the
    // test's own lines.
    form->filesPanelArea()->hide();
    // Connect by hand, then wait for the connection line that names the peer's path; the result is
    // false if it never comes.
    form->deviceConsole()->actConnectDisconnect->trigger();
    return form.waitForLogStarting(QStringLiteral("Connected [") + peer.slavePath());
}

void TestDeviceConsole::connectingRecognisesTheFirmware_data()
{
    QTest::addColumn<TVirtualBoard::Firmware>("firmware");
    QTest::addColumn<int>("storedBefore");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("watchdogLines");
    QTest::addColumn<QString>("infoPrefix");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("bootBanner");
    // Each firmware's own answer decides at once: no wait ends in the watchdog.
    QTest::newRow("NodeMCU") << TVirtualBoard::NodeMCU << 2 << int(lngLua) << 0 << "NodeMCU "
                             << "Lua" << localeAnsiCodePage() << "Zarvex virtual NodeMCU board";
    // MicroPython row: stored 1 ends as Python, and the serial code page becomes 65001.
    QTest::newRow("MicroPython") << TVirtualBoard::MicroPython << 1 << int(lngPython) << 0
                                 << "MicroPython "
                                 << "Python" << 65001 << "MicroPython v";
}

void TestDeviceConsole::connectingRecognisesTheFirmware()
{
    QFETCH(TVirtualBoard::Firmware, firmware);
    QFETCH(int, storedBefore);
    QFETCH(int, language);
    QFETCH(int, watchdogLines);
    QFETCH(QString, infoPrefix);
    QFETCH(QString, caption);
    QFETCH(int, codePage);
    QFETCH(QString, bootBanner);
    TVirtualBoard board(firmware);
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    // Autoconnect is on, so start-up connects without a click.
    TStartedMainForm form(*fFolders, settings(true, storedBefore));
    QVERIFY(form.waitStarted());

    // Start-up finds the port and connects by itself.
    QVERIFY(form.waitForLog(connectedLine(board.portPath(), QStringLiteral("115200"))));
    QCOMPARE(form.logCount(portFound), 1);
    QCOMPARE(form.logCount(recognising), 1);
    // The firmware answers at once, so recognition runs once and logs no watchdog line.
    QCOMPARE(form.logCount(watchdogLine), watchdogLines);
    // The information line must follow the connection line; a boot banner that starts the same way
    // but comes earlier does not count.
    QVERIFY2(!form.logLineStarting(infoPrefix, connectedPrefix).isEmpty(),
             qPrintable(form.log().join('\n')));
    QCOMPARE(int(form->currentESPLanguage()->language), language);
    // The recognised language is also written to the settings file as its number.
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"), {}),
             QString::number(language));
    QCOMPARE(form->languageButton()->text(), caption);
    QCOMPARE(form->serialCommunication()->codePage(), codePage);
    // The progress form keeps its autoconnect message but is hidden again.
    QCOMPARE(form->progressForm()->message(),
             QStringLiteral("Please wait. Autoconnect procedure is started..."));
    QVERIFY(!form->progressForm()->isVisible());
    QTRY_COMPARE(controls(*form), whileConnected);
    // The files panel's list comes after connecting; the restart waits for it.
    QVERIFY(form.waitForLog(QStringLiteral("Loading files list.")));
    // The restart waits until no send is in progress, so its command does not fall in the middle
    // of the list exchange.
    QTRY_VERIFY(!sendInProgress);

    // Restart: the dialect's restart command; the board boots again.
    form->findChild<QToolButton *>(QStringLiteral("RestartButton"))->click();
    const QString restartLine = QStringLiteral("Send Restart node command");
    // A single click logs the restart exactly once.
    QCOMPARE(form.logCount(restartLine), 1);
    // The boot banner must appear after the restart line within 10000 ms, or the whole log is
    // printed.
    QVERIFY2(QTest::qWaitFor(
                 [&] { return !form.logLineStarting(bootBanner, restartLine).isEmpty(); }, 10000),
             qPrintable(form.log().join('\n')));

    form->deviceConsole()->actConnectDisconnect->trigger();
    QVERIFY(form.waitForLog(QStringLiteral("Disconnected")));
    // Disconnecting brings back the disconnected state at once, with no retry needed.
    QCOMPARE(controls(*form), whileDisconnected);
    QVERIFY(!form->serialCommunication()->connected());
}

void TestDeviceConsole::silentPeerSelectsNothing()
{
    TPtyPeer peer;
    TListedPort listed(peer.slavePath());
    // Autoconnect is off; the connection is made by hand in connectSilentPeer.
    TStartedMainForm form(*fFolders, settings(false, 2));
    QVERIFY(form.waitStarted());
    QCOMPARE(form->deviceConsole()->comName()->currentText(), peer.slavePath());
    // Speed text that is not a number is kept in the log line, but the serial speed falls back to
    // 9600.
    form->deviceConsole()->comSpeed()->setEditText(QStringLiteral("abc"));
    QVERIFY(connectSilentPeer(form, peer));

    QCOMPARE(form.logCount(connectedLine(peer.slavePath(), QStringLiteral("abc"))), 1);
    QCOMPARE(form->serialCommunication()->currentSpeed(), 9600); // no number: 9600 baud
    // The peer never answers, so recognition runs three times and each attempt ends with the
    // watchdog line.
    QCOMPARE(form.logCount(recognising), 3);
    QCOMPARE(form.logCount(watchdogLine), 3);
    // Three attempts, each with the interrupts and the line that tells the firmwares apart.
    QCOMPARE(peer.read(),
             QByteArray("\x03\x03\x02\r\nprint(\"zarvex\"..\"-lua\")\r\n").repeated(3));
    // With no answer the language ends as Python, and no firmware information line is logged.
    QCOMPARE(int(form->currentESPLanguage()->language), int(lngPython));
    QVERIFY(form.logLineStarting(QStringLiteral("MicroPython ")).isEmpty());
    QVERIFY(form.logLineStarting(QStringLiteral("NodeMCU ")).isEmpty());
    // The console stays usable after recognition gives up.
    QTRY_COMPARE(controls(*form), whileConnected);
}

// As a user does it: click into the box, type, then Enter (or keypad Enter) or the Send
// button; or pick a command from the drop-down, then Enter.
void TestDeviceConsole::sendAndEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // 0: the Send button
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QByteArray>("sent");
    // Send on an empty box sends an empty line, while Enter on an empty box sends nothing.
    QTest::newRow("Send, empty box: an empty line") << "" << 0 << false << QByteArray("\r\n");
    QTest::newRow("Enter, empty box: nothing")
        << "" << int(Qt::Key_Return) << false << QByteArray();
    QTest::newRow("Send, a command") << "print(1)" << 0 << false << QByteArray("print(1)\r\n");
    QTest::newRow("Enter, a command")
        << "x=(x or 0)+1" << int(Qt::Key_Return) << false << QByteArray("x=(x or 0)+1\r\n");
    QTest::newRow("keypad Enter, a command")
        << "=node.heap()" << int(Qt::Key_Enter) << false << QByteArray("=node.heap()\r\n");
    // sendAndEnter() swaps the placeholder for the text of the list's second entry.
    QTest::newRow("chosen from the list, then Enter")
        << "" << int(Qt::Key_Return) << true << QByteArray("<second entry>\r\n");
}

void TestDeviceConsole::sendAndEnter()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, fromList);
    QFETCH(QByteArray, sent);
    TPtyPeer peer;
    TListedPort listed(peer.slavePath());
    TStartedMainForm form(*fFolders, settings(false, 1));
    QVERIFY(form.waitStarted());
    QVERIFY(connectSilentPeer(form, peer));
    // Drains the recognition's bytes so the later read sees only the command.
    peer.read(); // the recognition's lines
    TDeviceConsole &console = *form->deviceConsole();
    QTRY_VERIFY(console.actSendCmd->isEnabled());
    // Key clicks go to the focus widget, so the window must be active first.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    QComboBox *box = console.espCommands();
    box->setEditText(QString());
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus() || box->lineEdit()->hasFocus());
    if (fromList) {
        // The test's program folder has no command list: two entries of the user's own.
        box->addItems({"print(1)", "print(node.heap())"});
        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(box->model()->index(1, 0));
        // Return in the popup only picks the entry; a single line sent later shows that the Enter
        // after it did the sending.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->window()->isVisible());
        sent.replace("<second entry>", box->itemText(1).toUtf8());
        QCOMPARE(box->currentText(), box->itemText(1));
    } else {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(box->currentText(), typed);
    }
    const QString command = box->currentText();
    if (key != 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    else
        QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("SendButton")),
                          Qt::LeftButton);
    // The row with Enter on an empty box expects an empty read.
    QCOMPARE(peer.read(300), sent);
    // The box keeps the sent command and is not cleared.
    QCOMPARE(box->currentText(), command);
}

void TestDeviceConsole::selectionIsOneExchangePerLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("exchanges");
    // A blank line in the selection is sent as an exchange of its own.
    const QList<QByteArray> threeLines{"print(1)\r\n", "\r\n", "print(2)\r\n"};
    QTest::newRow("selection, CR LF line ends") << "actSendSellectionToESP"
                                                << "print(1)\r\n\r\nprint(2)" << threeLines;
    // LF line ends give the same exchanges as CR LF, and a trailing LF adds none.
    QTest::newRow("selection, LF line ends") << "actSendSellectionToESP"
                                             << "print(1)\n\nprint(2)\n"
                                             << threeLines;
    QTest::newRow("current line") << "actSendCurrentLineToESP"
                                  << "print(7)" << QList<QByteArray>{"print(7)\r\n"};
}

void TestDeviceConsole::selectionIsOneExchangePerLine()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, exchanges);
    TPtyPeer peer;
    TListedPort listed(peer.slavePath());
    TStartedMainForm form(*fFolders, settings(false, 1));
    QVERIFY(form.waitStarted());
    QVERIFY(connectSilentPeer(form, peer));
    peer.read();
    const int watchdogBefore = form.logCount(watchdogLine);

    // The peer answers each line with the prompt, so the next line can only come after it.
    QList<QByteArray> received;
    QTimer answering;
    // Every 5 ms, bytes read in one poll are recorded as one exchange. This matches the rows only
    // while the console waits for the prompt before sending its next line.
    connect(&answering, &QTimer::timeout, &answering, [&] {
        const QByteArray bytes = peer.read(0);
        if (bytes.isEmpty())
            return;
        received.append(bytes);
        peer.write("\r\n> ");
    });
    answering.start(5);
    // Both fields get the same text, so either action has something to send.
    form->selToSent = text;
    form->selLineToSent = text;
    form->updateSendToESPActions();
    QAction *action = form->findChild<QAction *>(command);
    QVERIFY(action->isEnabled());
    // The timer stops right after trigger() returns, so its answers can only arrive because the
    // sending keeps the event loop running until the last line is done.
    action->trigger();
    answering.stop();

    QCOMPARE(received, exchanges);
    // Each prompt arrives in time, so no watchdog line is added.
    QCOMPARE(form.logCount(watchdogLine), watchdogBefore);
}

void TestDeviceConsole::portAppearing_data()
{
    QTest::addColumn<bool>("autoConnect");
    QTest::newRow("autoconnect on") << true;
    QTest::newRow("autoconnect off") << false;
}

void TestDeviceConsole::portAppearing()
{
    QFETCH(bool, autoConnect);
    TStartedMainForm form(*fFolders, settings(autoConnect, 1));
    QVERIFY(form.waitStarted());
    // Only test ports are allowed and none is listed, so start-up logs nothing but the no-ports
    // line.
    QCOMPARE(form.log(), QStringList{noPorts});
    QCOMPARE(controls(*form), withoutPorts);

    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    // A port listed after start-up must be found by the periodic search.
    TListedPort listed(board.portPath());
    QVERIFY(form.waitForLog(portFound));
    const QString connected = connectedLine(board.portPath(), QStringLiteral("115200"));
    if (autoConnect) {
        QVERIFY(form.waitForLog(connected));
        QVERIFY(!form.logLineStarting(QStringLiteral("NodeMCU "), connectedPrefix).isEmpty());
    } else {
        // Two search intervals give the search time to connect, had it been going to.
        QTest::qWait(2 * TSerialCommunication::SearchInterval);
        QVERIFY(!form->serialCommunication()->connected());
        QCOMPARE(form->deviceConsole()->comName()->currentText(), board.portPath());
        QCOMPARE(controls(*form), whileDisconnected);
    }
    QCOMPARE(form.logCount(connected), autoConnect ? 1 : 0);
    // The no-ports line appears once, from start-up only.
    QCOMPARE(form.logCount(noPorts), 1);
}

// A machine's built-in serial ports (/dev/ttyS0 on most PCs) open with nothing behind them:
// with no board plugged in, start-up connects to nothing and shows no error; the ports stay
// in the list for a Connect by hand.
void TestDeviceConsole::machinePortsWithoutADeviceAreLeftAlone()
{
    // The ports-only variable is dropped so the machine's own ports are listed, and it is set back
    // before any check, so a failure cannot leave it unset.
    qunsetenv("ZARVEX_PORTS_ONLY");
    TStartedMainForm form(*fFolders, settings(true, 1));
    const bool started = form.waitStarted();
    // Three search intervals give the periodic search time to try the machine's ports.
    QTest::qWait(3 * TSerialCommunication::SearchInterval);
    const QStringList machinePorts = listSerialPorts();
    qputenv("ZARVEX_PORTS_ONLY", "1");
    QVERIFY(started);
    QVERIFY(!form->serialCommunication()->connected());
    QVERIFY(form.logLineStarting(connectedPrefix).isEmpty());
    // Every machine port stays in the port box for a Connect by hand.
    QCOMPARE(form->deviceConsole()->comName()->count(), machinePorts.size());
}

void TestDeviceConsole::unpluggedBoardIsReportedOnce()
{
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    TListedPort listed(board.portPath());
    TStartedMainForm form(*fFolders, settings(true, 1));
    QVERIFY(form.waitStarted());
    QVERIFY(form.waitForLogStarting(connectedPrefix));
    QVERIFY(!form.logLineStarting(QStringLiteral("NodeMCU "), connectedPrefix).isEmpty());
    // The files panel's list comes after connecting; the board goes once it is there.
    QVERIFY(form.waitForLog(QStringLiteral("Loading files list.")));
    QTRY_VERIFY(!sendInProgress);

    // Stopping the board removes its port, and the search must then log the no-ports line.
    board.stop();
    QVERIFY(form.waitForLog(noPorts));
    // The connection watch's later report of the closed port adds nothing.
    QTest::qWait(3 * TSerialCommunication::ConnectedWatchInterval);
    // From the no-ports line on, only Disconnected follows, and nothing more is added after three
    // watch intervals.
    QCOMPARE(form.log().mid(form.log().indexOf(noPorts)),
             (QStringList{noPorts, QStringLiteral("Disconnected")}));
    QVERIFY(!form->serialCommunication()->connected());
    QCOMPARE(controls(*form), withoutPorts);
    // The port box is emptied, not left on the vanished port.
    QCOMPARE(form->deviceConsole()->comName()->currentText(), QString());
    QCOMPARE(form->deviceConsole()->comName()->count(), 0);
}

// Another program holds the port: each attempt to connect logs why, and the window says it
// once in a message box.
void TestDeviceConsole::portHeldByAnotherProgramIsShownOnce()
{
    TVirtualBoard board;
    QVERIFY2(board.isReady(), qPrintable(board.error()));
    QProcess holder;
    // A second process runs the command-line tool's monitor on the board's port, so the port is
    // held before the window starts.
    holder.start(ZARVEX_CLI,
                 {QStringLiteral("--port"), board.portPath(), QStringLiteral("monitor")});
    QVERIFY(holder.waitForStarted());
    QTest::qWait(500); // it has the port
    TListedPort listed(board.portPath());
    TStartedMainForm form(*fFolders, settings(false, 1));
    QVERIFY(form.waitStarted());
    // The expected text names the holder's process id.
    const QString inUse =
        QStringLiteral("the port is in use by process %1 (zarvex-cli)").arg(holder.processId());
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTRY_VERIFY(form->deviceConsole()->actConnectDisconnect->isEnabled());
        form->deviceConsole()->actConnectDisconnect->trigger();
        // Each attempt adds one more mention of the holder to the log.
        QTRY_COMPARE(form.log().join('\n').count(inUse), attempt + 1);
    }
    QTest::qWait(200);
    // Over both attempts the message box was shown only once.
    QCOMPARE(fAnswerer->texts().join('\n').count(inUse), 1);
    QVERIFY(!form->serialCommunication()->connected());
    // Clears the expected box so that cleanup() accepts the test.
    fAnswerer->shown.clear();
    holder.terminate();
    QVERIFY(holder.waitForFinished(5000));
}

void TestDeviceConsole::virtualBoardFromTheMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<QString>("flashFolder");
    QTest::addColumn<QString>("infoPrefix");
    QTest::newRow("NodeMCU, autoconnect on")
        << "actVirtualNodeMCU" << true << "virtual-flash/nodemcu"
        << "NodeMCU ";
    QTest::newRow("MicroPython, autoconnect off")
        << "actVirtualMicroPython" << false << "virtual-flash/micropython"
        << "MicroPython ";
}

void TestDeviceConsole::virtualBoardFromTheMenu()
{
    QFETCH(QString, entry);
    QFETCH(bool, autoConnect);
    QFETCH(QString, flashFolder);
    QFETCH(QString, infoPrefix);
    QString port;
    {
        TStartedMainForm form(*fFolders, settings(autoConnect, 1));
        QVERIFY(form.waitStarted());
        form->findChild<QAction *>(entry)->trigger();
        // Starting a virtual board can take long, so the wait here is 40000, far longer than the
        // other waits.
        QVERIFY2(form.waitForLogStarting(connectedPrefix, 40000),
                 qPrintable(form.log().join('\n')));
        port = form->deviceConsole()->comName()->currentText();
        // The console selects the virtual board's port, whose path has a recognisable part.
        QVERIFY(port.contains(QStringLiteral("zarvex-board-")));
        QCOMPARE(form.logCount(connectedLine(port, QStringLiteral("115200"))), 1);
        QVERIFY2(!form.logLineStarting(infoPrefix, connectedPrefix).isEmpty(),
                 qPrintable(form.log().join('\n')));
        QVERIFY(form->serialCommunication()->ports().contains(port));
        // The board's flash folder is kept under the user folder.
        QVERIFY(QFileInfo::exists(fFolders->userFolder() + flashFolder));
    }
    // The board ends with the program.
    QVERIFY(!QFileInfo::exists(port));
    QVERIFY(!qEnvironmentVariable("ZARVEX_PORTS").contains(port));
}

QTEST_MAIN(TestDeviceConsole)
#include "tst_deviceconsole.moc"

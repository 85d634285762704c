/*
 * Builds and runs the window's serial console: the port and speed boxes, the Connect button with
 * its lamp, the command box with its Send and Restart buttons, and the actions behind them. The
 * TSerialCommunication link given to setLink reports port lists and connection changes.
 * AvailablePortChanged and ConnectedChanged turn these into enabled or disabled controls and log
 * lines, and, on connecting, into firmware recognition and dialect selection. Device actions are
 * enabled only while connected. A timer re-checks every RefreshInterval which actions may run
 * while sendInProgress is set. Commands go out through SendToESP, and the command list is read
 * from the user folder or the dialect's defaults.
 */
#include "deviceconsole.h"

#include "common/stringroutines.h"
#include "common/textfilecodec.h"
#include "device/deviceactivity.h"
#include "device/exchange.h"
#include "device/firmwarerecognition.h"
#include "device/serialcommunication.h"
#include "device/seriallogview.h"
#include "device/serialports.h"
#include "devicefiles/fileview.h"
#include "dialects/myesplanguage.h"
#include "look/appicons.h"
#include "platform/apppaths.h"
#include "platform/messages.h"
#include "platform/progress.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace
{

const QString autoconnectText = QStringLiteral("Please wait. Autoconnect procedure is started...");

// The Connect button's pictures: a lit lamp while connected, a dark one otherwise.
QIcon lampIcon(bool lit)
{
    // Drawn into a transparent 16 by 16 picture; only the fill colour differs between the two
    // states.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(lit ? QColor(40, 190, 60) : QColor(150, 150, 150));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(picture);
}

} // namespace

// Everything starts disabled: the ports are unknown until the link reports them through
// AvailablePortChanged, and the device actions wait for a connection. The refresh timer runs for
// the object's whole life, so the idle-only items follow sendInProgress without needing a signal.
TDeviceConsole::TDeviceConsole(TSerialLogView &log, IProgress &progress, QWidget *window)
    : QObject(window), fLog(log), fProgress(progress), fWindow(window),
      fRefreshTimer(new QTimer(this))
{
    createActions();
    createControls();
    setDeviceItemsEnabled(false);
    fComName->setEnabled(false);
    fComSpeed->setEnabled(false);
    actConnectDisconnect->setEnabled(false);

    fRefreshTimer->setInterval(RefreshInterval);
    connect(fRefreshTimer, &QTimer::timeout, this, &TDeviceConsole::refreshIdleItems);
    fRefreshTimer->start();
}

TDeviceConsole::~TDeviceConsole() = default;

void TDeviceConsole::createActions()
{
    // Every action is parented to the window. execute may be null, for actions whose trigger is
    // wired elsewhere.
    auto action = [this](const QString &name, const QString &caption, const QString &hint,
                         void (TDeviceConsole::*execute)()) {
        auto *result = new QAction(caption, fWindow);
        result->setObjectName(name);
        if (!hint.isEmpty()) {
            result->setToolTip(hint);
            result->setStatusTip(hint);
        }
        if (execute)
            connect(result, &QAction::triggered, this, execute);
        return result;
    };
    // Connect starts without a hint; ConnectedChanged switches its text and lamp.
    actConnectDisconnect = action(QStringLiteral("actConnectDisconnect"), QStringLiteral("Connect"),
                                  {}, &TDeviceConsole::actConnectDisconnectExecute);
    actConnectDisconnect->setIcon(lampIcon(false));
    actSendCmd = action(QStringLiteral("actSendCmd"), QStringLiteral("Send"),
                        QStringLiteral("Send the selected command to ESP8266"),
                        &TDeviceConsole::actSendCmdExecute);
    actNodeRestart =
        action(QStringLiteral("actNodeRestart"), QStringLiteral("Restart"),
               QStringLiteral("Restart the node"), &TDeviceConsole::actNodeRestartExecute);
    actNodeRestart->setIcon(TAppIcons::icon(TAppIcons::Restart));
    actStopProgram =
        action(QStringLiteral("actStopProgram"), QStringLiteral("Stop the Program on the Board"),
               QStringLiteral("Stop what the board runs on its own"),
               &TDeviceConsole::actStopProgramExecute);
    actRescueBoard = action(QStringLiteral("actRescueBoard"), QStringLiteral("Rescue the Board..."),
                            QStringLiteral("Reset the board and stop its program as it starts, "
                                           "for a board whose prompt does not answer"),
                            &TDeviceConsole::actRescueBoardExecute);
    // The editor fills in what these two send; the window connects them to its texts.
    actSendCurrentLineToESP = action(QStringLiteral("actSendCurrentLineToESP"),
                                     QStringLiteral("Send current line to ESP"), {}, nullptr);
    actSendSellectionToESP = action(QStringLiteral("actSendSellectionToESP"),
                                    QStringLiteral("Send selected text to ESP"), {}, nullptr);
    actEditCommandsList =
        action(QStringLiteral("actEditCommandsList"), QStringLiteral("Edit Commands &List..."), {},
               &TDeviceConsole::actEditCommandsListExecute);
    mnuClearLog = fLog.clearLogAction();
    // The device items start with these four, and addDeviceItem adds more. The two send-to-ESP
    // actions and the list editor are not among them, so they do not follow the connection state
    // here.
    fDeviceItems << actSendCmd << actNodeRestart << actStopProgram << actRescueBoard;
}

void TDeviceConsole::createControls()
{
    fComName = new QComboBox(fWindow);
    fComName->setObjectName(QStringLiteral("comName"));
    // Editable, so a port missing from the list can be typed. NoInsert keeps typed text out of the
    // list, which AvailablePortChanged rebuilds from the link.
    fComName->setEditable(true);
    fComName->setInsertPolicy(QComboBox::NoInsert);
    fComName->setMinimumContentsLength(14);
    fComName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    fComSpeed = new QComboBox(fWindow);
    fComSpeed->setObjectName(QStringLiteral("comSpeed"));
    fComSpeed->setEditable(true);
    fComSpeed->setInsertPolicy(QComboBox::NoInsert);
    fComSpeed->addItems({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                         QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                         QStringLiteral("115200")});
    // 115200 is preselected. actConnectDisconnectExecute uses 9600 when the typed speed is not a
    // number.
    fComSpeed->setCurrentText(QStringLiteral("115200"));

    fConnectButton = new QToolButton(fWindow);
    fConnectButton->setObjectName(QStringLiteral("ConnectButton"));
    fConnectButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fConnectButton->setDefaultAction(actConnectDisconnect);

    fCommandBar = new QWidget(fWindow);
    fCommandBar->setObjectName(QStringLiteral("CommandBar"));
    auto *row = new QHBoxLayout(fCommandBar);
    row->setContentsMargins(2, 2, 2, 0);
    auto *label = new QLabel(QStringLiteral("Command"), fCommandBar);
    fEspCommands = new QComboBox(fCommandBar);
    fEspCommands->setObjectName(QStringLiteral("espCommands"));
    fEspCommands->setEditable(true);
    fEspCommands->setInsertPolicy(QComboBox::NoInsert);
    fEspCommands->setMaxVisibleItems(20);
    fEspCommands->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(fEspCommands);
    // Enter is taken before the box sees it: the box hands a Return on to its line edit once
    // more, which would send the command twice.
    fEspCommands->installEventFilter(this);
    fEspCommands->lineEdit()->installEventFilter(this);
    // A custom menu replaces the line edit's standard one and offers only the list editor.
    fEspCommands->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fEspCommands->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                QMenu menu(fEspCommands);
                menu.addAction(actEditCommandsList);
                menu.exec(fEspCommands->lineEdit()->mapToGlobal(at));
            });
    auto *send = new QToolButton(fCommandBar);
    send->setObjectName(QStringLiteral("SendButton"));
    send->setDefaultAction(actSendCmd);
    auto *restart = new QToolButton(fCommandBar);
    restart->setObjectName(QStringLiteral("RestartButton"));
    restart->setToolButtonStyle(Qt::ToolButtonIconOnly);
    restart->setDefaultAction(actNodeRestart);
    row->addWidget(label);
    row->addWidget(fEspCommands, 1);
    row->addWidget(send);
    row->addWidget(restart);
    // The height is fixed from the size hint once all four widgets are in the row, so the bar
    // keeps the height of one row.
    fCommandBar->setFixedHeight(fCommandBar->sizeHint().height());
}

// Enter in the command box sends what the box holds; an empty box sends nothing ("Send" sends
// an empty line).
bool TDeviceConsole::eventFilter(QObject *watched, QEvent *event)
{
    // The box takes the keys while it has the focus and hands them to its line edit
    // directly, past any filter: both are watched.
    const bool commandBox = watched == fEspCommands || watched == fEspCommands->lineEdit();
    // Return and keypad Enter are both swallowed even when the box is empty, so an empty box
    // neither sends nor passes the key on.
    if (commandBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!fEspCommands->currentText().isEmpty())
                actSendCmd->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TDeviceConsole::placeOnToolBar(QToolBar &bar)
{
    bar.addWidget(fComName);
    bar.addWidget(fComSpeed);
    bar.addWidget(fConnectButton);
}

// A late item takes the current enabled state at once, because setDeviceItemsEnabled only touches
// the items already listed.
void TDeviceConsole::addDeviceItem(QAction *item)
{
    fDeviceItems.append(item);
    item->setEnabled(fDeviceItemsEnabled);
}

// Idle-only items are not enabled here. They get their state on the next refreshIdleItems, at the
// latest one RefreshInterval later.
void TDeviceConsole::addIdleOnlyItem(QAction *item)
{
    fIdleOnlyItems.append(item);
}

// Only the old link's connections to this object are cut, so a replaced link no longer drives the
// controls. With a null link, connecting and sending return early.
void TDeviceConsole::setLink(TSerialCommunication *link)
{
    if (fLink)
        disconnect(fLink, nullptr, this, nullptr);
    fLink = link;
    if (!link)
        return;
    connect(link, &TSerialCommunication::AvailablePortChanged, this,
            &TDeviceConsole::AvailablePortChanged);
    connect(link, &TSerialCommunication::ConnectedChanged, this, &TDeviceConsole::ConnectedChanged);
    // The log says it each time; the window asks for attention once per reason, after the
    // attempt has returned.
    connect(link, &TSerialCommunication::PortRefused, this, [this](const QString &hint) {
        // fRefusalsShown keeps each hint already shown, so the same refusal raises a dialog only
        // once for the console's life, while a different text raises its own. The zero-delay timer
        // opens the dialog after the attempt that emitted the signal has returned, not inside it.
        if (fRefusalsShown.contains(hint))
            return;
        fRefusalsShown.insert(hint);
        QTimer::singleShot(
            0, this, [hint] { MyMessageDlg(hint, TMsgDlgType::Warning, TMsgDlgButtons::OK); });
    });
}

void TDeviceConsole::setDeviceItemsEnabled(bool enabled)
{
    // This also enables or disables the command box. refreshIdleItems then narrows the four
    // built-in actions by the idle state.
    fDeviceItemsEnabled = enabled;
    fEspCommands->setEnabled(enabled);
    for (QAction *item : std::as_const(fDeviceItems))
        item->setEnabled(enabled);
    refreshIdleItems();
}

// Send and Restart wait while an exchange runs; so do the commands that would replace what
// the running exchange stands on.
void TDeviceConsole::refreshIdleItems()
{
    // The built-in actions need both a connection and no exchange running; idle-only items need
    // only the second. When connected and sending, Send is disabled; when disconnected, Send is
    // disabled whether or not an exchange runs.
    const bool idle = !sendInProgress;
    actSendCmd->setEnabled(fDeviceItemsEnabled && idle);
    actNodeRestart->setEnabled(fDeviceItemsEnabled && idle);
    actStopProgram->setEnabled(fDeviceItemsEnabled && idle);
    actRescueBoard->setEnabled(fDeviceItemsEnabled && idle);
    for (QAction *item : std::as_const(fIdleOnlyItems))
        item->setEnabled(idle);
}

void TDeviceConsole::AvailablePortChanged()
{
    // The current port text is read before the list is rebuilt, because clear() empties the edit
    // text.
    const QString remembered = fComName->currentText();
    const QStringList ports = fLink ? fLink->ports() : QStringList();
    // The joined list is compared with the previous one, so the log line appears only when the set
    // of ports changes, not on every report.
    const QString portsText = ports.join(QStringLiteral("\r\n"));
    if (ports.isEmpty()) {
        if (lastPortsText != portsText)
            fLog.addToComWindow(
                QStringLiteral("No Serial ports found. You can use only the editor.."));
        // With no port left, the console is forced into the disconnected state even if the link
        // has not reported it.
        ConnectedChanged(false);
        fComName->setEnabled(false);
        fComSpeed->setEnabled(false);
        fComName->clear();
        fComName->clearEditText();
        actConnectDisconnect->setEnabled(false);
        // The flash command joins here once the flasher is built.
    } else {
        if (lastPortsText != portsText)
            fLog.addToComWindow(QStringLiteral("Serial port found."));
        actConnectDisconnect->setEnabled(true);
        fComName->clear();
        fComName->addItems(ports);
        // A remembered name is put back even when it is no longer listed, so the user's choice
        // survives a rescan.
        if (!remembered.isEmpty())
            fComName->setEditText(remembered);
        else
            fComName->setCurrentIndex(0);
        // While connected, the boxes stay locked on the open port and only the list behind them is
        // refreshed.
        if (!fLink->connected()) {
            ConnectedChanged(false);
            fComName->setEnabled(true);
            fComSpeed->setEnabled(true);
            if (!flasherRunning() && autoConnectOnPortApear)
                autoConnect(ports);
        }
    }
    lastPortsText = portsText;
}

void TDeviceConsole::autoConnect(const QStringList &ports)
{
    // A built-in serial port opens with nothing behind it: only a port with a device is
    // chosen; the others stay in the list for a Connect by hand.
    if (!portHasDevice(fComName->currentText())) {
        // Takes the first listed port for which portHasDevice holds. If no port passes, nothing is
        // opened.
        const auto device = std::find_if(ports.begin(), ports.end(), portHasDevice);
        if (device == ports.end())
            return;
        fComName->setEditText(*device);
    }
    actConnectDisconnectExecute();
}

void TDeviceConsole::ConnectedChanged(bool state)
{
    // lastConnectedState keeps the log from repeating a line when the same state is reported
    // twice. The controls are reset on every call anyway.
    if (!state) {
        if (state != lastConnectedState)
            fLog.addToComWindow(QStringLiteral("Disconnected"));
        lastConnectedState = state;
        actConnectDisconnect->setText(QStringLiteral("Connect"));
        actConnectDisconnect->setIcon(lampIcon(false));
        // The boxes stay disabled while there is no port to choose.
        const bool portsPresent = fLink && !fLink->ports().isEmpty();
        // The link is asked again, so after a disconnect the boxes are enabled only while ports
        // are listed.
        fComName->setEnabled(portsPresent);
        fComSpeed->setEnabled(portsPresent);
        setDeviceItemsEnabled(false);
        // The files panel empties its list and refuses dropped files here once it is built.
        return;
    }
    // The recognition and the RecognitionPause sleeps block this thread. The progress message
    // stays until Finish is called at the end.
    fProgress.ShowMessageMy(autoconnectText, 0, 0);
    if (state != lastConnectedState)
        fLog.addToComWindow(QStringLiteral("Connected [") + fComName->currentText() +
                            QStringLiteral("], [") + fComSpeed->currentText() +
                            QStringLiteral("]"));
    // Set before the recognition: a disconnection reported while it waits must stick.
    lastConnectedState = state;
    actConnectDisconnect->setText(QStringLiteral("Disconnect"));
    actConnectDisconnect->setIcon(lampIcon(true));
    fComName->setEnabled(false);
    fComSpeed->setEnabled(false);
    // Device items are enabled before the recognition starts, so they are already on while it
    // runs.
    setDeviceItemsEnabled(true);

    fProgress.ShowMessageMy(autoconnectText, 0, 0);
    QThread::msleep(RecognitionPause);
    recogniseAndSelect();
    QThread::msleep(RecognitionPause);
    fProgress.ShowMessageMy(autoconnectText, 0, 0);
    // The files panel reloads its list here (100 ms later) once it is built.
    fProgress.ShowMessageMy(autoconnectText, 0, 0);
    fProgress.Finish();
}

void TDeviceConsole::recogniseAndSelect()
{
    // Skipped when the link is gone or has dropped. lngNone returns before selectDialect, so no
    // dialect is chosen here.
    if (!fLink || !fLink->connected())
        return;
    const TESPLanguage language = recogniseFirmware(*fLink, fLog);
    if (language == lngNone)
        return; // the watchdog lines have said enough
    selectDialect(language);
    // The scope object lives until the function returns, so it covers askEspInfo.
    const TDeviceActivity::Scope operation;
    if (TMyESPLanguage *dialect = currentDialect())
        dialect->askEspInfo();
}

void TDeviceConsole::actConnectDisconnectExecute()
{
    if (!fLink)
        return;
    // Port and speed are set only when opening; a speed that is not a number, such as "fast",
    // becomes 9600.
    if (!fLink->connected()) {
        bool isNumber = false;
        int speed = fComSpeed->currentText().toInt(&isNumber);
        if (!isNumber)
            speed = 9600;
        fLink->SetCurrentSerial(fComName->currentText(), speed);
    }
    // The window follows when the connection watch reports what really happened.
    fLink->setConnected(!fLink->connected());
}

void TDeviceConsole::connectToPort(const QString &path)
{
    if (!fLink)
        return;
    if (fLink->connected()) {
        // The connection watch must see the old port closed, or the new connection would go
        // unreported and unrecognised.
        fLink->setConnected(false);
        // The retry waits two watch intervals, so at least one full interval passes for the watch
        // to report the close before this call comes back and finds the link disconnected.
        QTimer::singleShot(2 * TSerialCommunication::ConnectedWatchInterval, this,
                           [this, path] { connectToPort(path); });
        return;
    }
    // The path is written before and after LoadSerials, because the reload may rewrite the box
    // through AvailablePortChanged before the connect by hand.
    fComName->setEditText(path);
    fLink->LoadSerials(); // lists the new port; with autoconnect on, this already opens it
    if (!fLink->connected()) {
        fComName->setEditText(path);
        actConnectDisconnectExecute();
    }
}

void TDeviceConsole::actSendCmdExecute()
{
    if (!fLink)
        return;
    // readyForCommand runs under an activity scope that ends before the send. Here SendToESP gets
    // an empty prompt and 200, while editor lines get the dialect's prompt and 2000.
    if (TMyESPLanguage *dialect = currentDialect()) {
        const TDeviceActivity::Scope operation;
        dialect->readyForCommand();
    }
    SendToESP(*fLink, fEspCommands->currentText(), true, QString(), 200);
    // Focus returns to the box so the next command can be typed and sent with Enter.
    fEspCommands->setFocus();
}

void TDeviceConsole::actNodeRestartExecute()
{
    // The log line is written even without a dialect, in which case nothing is sent.
    fLog.addToComWindow(QStringLiteral("Send Restart node command"));
    const TDeviceActivity::Scope operation;
    if (TMyESPLanguage *dialect = currentDialect())
        dialect->espRestart();
}

void TDeviceConsole::actStopProgramExecute()
{
    TMyESPLanguage *dialect = currentDialect();
    if (!dialect)
        return;
    const TDeviceActivity::Scope operation;
    // A failed stop is reported only in the log, with the dialect's lastError when it has one and
    // a full stop otherwise.
    if (!dialect->stopProgram())
        fLog.addToComWindow(QStringLiteral("Cannot stop the board's program") +
                            (dialect->lastError().isEmpty()
                                 ? QStringLiteral(".")
                                 : QStringLiteral(": ") + dialect->lastError()));
}

void TDeviceConsole::actRescueBoardExecute()
{
    TMyESPLanguage *dialect = currentDialect();
    if (!dialect) {
        MyShowMessage(QStringLiteral("Choose the board's firmware first (NodeMCU or MicroPython): "
                                     "the rescue differs between them."));
        return;
    }
    // The confirmation names what this dialect's rescue does: lngPython gets the boot.py and
    // main.py text, and any other dialect gets the init.lua rename.
    const QString action = dialect->language == lngPython
                               ? QStringLiteral("interrupts boot.py and main.py as it starts")
                               : QStringLiteral("renames init.lua to init.lua.off as it starts");
    if (MyMessageDlg(QStringLiteral("Rescue resets the board through DTR and RTS and %1, so "
                                    "that its prompt answers again.\n\nRescue the board?")
                         .arg(action),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) != TModalResult::Yes)
        return;
    // The inner block ends the activity scope before any dialog opens. The file list is refreshed
    // only after a successful rescue.
    bool rescued = false;
    {
        const TDeviceActivity::Scope operation;
        rescued = dialect->rescueBoard();
        if (rescued)
            dialect->espFileList(QString()); // a renamed init.lua shows in the list
    }
    if (rescued)
        MyMessageDlg(dialect->rescueReport(), TMsgDlgType::Information, TMsgDlgButtons::OK);
    else
        MyMessageDlg(QStringLiteral("Cannot rescue the board: ") + dialect->lastError(),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
}

QString TDeviceConsole::dialectPrompt() const
{
    const TMyESPLanguage *dialect = currentDialect();
    // Without a dialect, ">" is used as the prompt.
    return dialect ? dialect->prompt : QStringLiteral(">");
}

void TDeviceConsole::sendCurrentLine(const QString &line)
{
    if (fLink)
        SendToESP(*fLink, line, true, dialectPrompt(), 2000);
}

void TDeviceConsole::sendSelection(const QString &selection)
{
    if (!fLink)
        return;
    // The prompt is read once for the whole selection.
    const QString prompt = dialectPrompt();
    // CR LF, CR and LF each end one line, so an empty line in the selection is sent as an
    // empty line whichever line ends the editor uses. Each line is sent whatever became of the
    // one before.
    for (const QString &line : SplitTextLines(selection))
        SendToESP(*fLink, line, true, prompt, 2000);
}

void TDeviceConsole::loadCommandsList()
{
    // The box is cleared first, so with no dialect it stays empty.
    fEspCommands->clear();
    const TMyESPLanguage *dialect = currentDialect();
    if (!dialect)
        return;
    QFile userCopy(appPaths().userFolder + dialect->commands_file);
    QString text;
    // A user copy that exists and opens wins over the dialect's defaults. It is decoded as the
    // 8-bit code page unless it starts with a byte-order mark. A copy that exists but cannot be
    // opened falls back to the defaults.
    if (userCopy.exists() && userCopy.open(QIODevice::ReadOnly))
        text = decodeTextFile(userCopy.readAll(), ansiCodePage);
    else
        text = dialect->getDefaultCommands();
    // Every line, empty ones included, becomes an entry, and the first entry is selected.
    fEspCommands->addItems(SplitTextLines(text));
    if (fEspCommands->count() > 0)
        fEspCommands->setCurrentIndex(0);
}

void TDeviceConsole::actEditCommandsListExecute()
{
    const TMyESPLanguage *dialect = currentDialect();
    if (!dialect)
        return;
    // The editor starts from the entries now in the box, not from the file, joined with LF.
    QStringList commands;
    for (int i = 0; i < fEspCommands->count(); ++i)
        commands.append(fEspCommands->itemText(i));
    TFileView view(fWindow);
    view.useCommandListMenu();
    view.setCodePage(ansiCodePage);
    view.SetFileName(appPaths().userFolder + dialect->commands_file);
    view.setWindowTitle(QStringLiteral("Commands List"));
    view.setText(commands.join(QLatin1Char('\n')));
    view.setReadOnly(false);
    // Only an accepted dialog reloads the box, again preferring the user copy when it exists.
    if (view.exec() == QDialog::Accepted)
        loadCommandsList();
}

#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class IProgress;
class QAction;
class QComboBox;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TMyESPLanguage;
class TSerialCommunication;
class TSerialLogView;

// The main window's face of the device link: the port and speed boxes with the Connect button,
// the command line above the output log, and the commands that talk to the board directly.
// It follows the link's two reports (the port list changed, the connection changed) and, on
// connecting, recognises the firmware by its prompt and has the matching dialect selected.
class TDeviceConsole : public QObject
{
    Q_OBJECT
public:
    // The pause before and after the firmware recognition; it blocks the user interface.
    static constexpr int RecognitionPause = 700;
    // How often Send and Restart look whether an exchange is running.
    static constexpr int RefreshInterval = 100;

    TDeviceConsole(TSerialLogView &log, IProgress &progress, QWidget *window);
    ~TDeviceConsole() override;

    // What the console asks of the main window.
    std::function<TMyESPLanguage *()> currentDialect = [] { return nullptr; };
    std::function<void(int)> selectDialect = [](int) {};
    std::function<bool()> flasherRunning = [] { return false; };

    // Settings read once at start-up.
    bool autoConnectOnPortApear = true;
    int ansiCodePage = 1252; // the code page of the user's command lists

    // Starts following the link's reports (the link is not owned); nullptr lets go of it.
    void setLink(TSerialCommunication *link);
    TSerialCommunication *link() const { return fLink; }

    QComboBox *comName() const { return fComName; }
    QComboBox *comSpeed() const { return fComSpeed; }
    QComboBox *espCommands() const { return fEspCommands; }
    QToolButton *connectButton() const { return fConnectButton; }
    // The command box with Send and Restart, for the place above the log.
    QWidget *commandBar() const { return fCommandBar; }

    QAction *actConnectDisconnect;
    QAction *actSendCmd;
    QAction *actNodeRestart;
    QAction *actStopProgram;
    QAction *actRescueBoard;
    QAction *actSendCurrentLineToESP;
    QAction *actSendSellectionToESP;
    QAction *mnuClearLog;
    QAction *actEditCommandsList;

    // Puts the port box, the speed box and the Connect button on bar.
    void placeOnToolBar(QToolBar &bar);
    // Another command that works only while the link is connected.
    void addDeviceItem(QAction *item);
    // A command that must wait while an exchange runs (it would pull the ground from under it).
    void addIdleOnlyItem(QAction *item);

    // The link's reports.
    void AvailablePortChanged();
    void ConnectedChanged(bool state);

    // Fills the command box from the current dialect's list: the user's copy, else the default.
    void loadCommandsList();
    // Makes path the port and connects to it (closing another open port first).
    void connectToPort(const QString &path);

    void actConnectDisconnectExecute();
    void actSendCmdExecute();
    void actNodeRestartExecute();
    void actStopProgramExecute();
    void actRescueBoardExecute();
    // Sends one editor line and waits for the prompt.
    void sendCurrentLine(const QString &line);
    // Sends the selection line by line, each line an exchange of its own.
    void sendSelection(const QString &selection);
    void actEditCommandsListExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Connects to the chosen port, or to the first of ports with a device behind it.
    void autoConnect(const QStringList &ports);
    void createControls();
    void createActions();
    void setDeviceItemsEnabled(bool enabled);
    void refreshIdleItems();
    void recogniseAndSelect();
    QString dialectPrompt() const;

    TSerialLogView &fLog;
    IProgress &fProgress;
    QWidget *fWindow;
    TSerialCommunication *fLink = nullptr;

    QComboBox *fComName;
    QComboBox *fComSpeed;
    QComboBox *fEspCommands;
    QToolButton *fConnectButton;
    QWidget *fCommandBar;
    QTimer *fRefreshTimer;
    QList<QAction *> fDeviceItems;
    QList<QAction *> fIdleOnlyItems;
    QSet<QString> fRefusalsShown; // the port refusals already shown in a message box
    bool fDeviceItemsEnabled = false;

    QString lastPortsText = QStringLiteral("n/a");
    bool lastConnectedState = false;
};

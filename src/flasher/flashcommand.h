#pragma once

#include <QObject>

class QAction;
class TFormMain;
class IOutputLog;
class QWidget;
class TDeviceConsole;

// The main window's "Flash It (upload BIN file)..." command: picks an image, hands the serial
// port from the device link to a flash job in the flasher window, and gives it back.
class TFlashCommand : public QObject
{
    Q_OBJECT
public:
    // The job borrows console's port and gives it back; its lines go to log. inPreflash is set
    // while the flasher window runs; the window opens over window.
    TFlashCommand(TDeviceConsole &console, IOutputLog &log, bool &inPreflash, QWidget &window);

    QAction *actFlashIt;
    // The flasher window while a job runs.
    TFormMain *flasher() const { return fFlasher; }

    void actFlashItExecute();

private:
    void addLine(const QString &line);

    TDeviceConsole &fConsole;
    IOutputLog &fLog;
    bool &fInPreflash;
    QWidget &fWindow;
    TFormMain *fFlasher = nullptr;
};

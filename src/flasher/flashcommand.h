#pragma once

#include <QObject>

class QAction;
class TFormMain;
class TMainForm;

// The main window's "Flash It (upload BIN file)..." command: picks an image, hands the serial
// port from the device link to a flash job in the flasher window, and gives it back.
class TFlashCommand : public QObject
{
    Q_OBJECT
public:
    explicit TFlashCommand(TMainForm &mainForm);

    QAction *actFlashIt;
    // The flasher window while a job runs.
    TFormMain *flasher() const { return fFlasher; }

    void actFlashItExecute();

private:
    void addLine(const QString &line);

    TMainForm &fMainForm;
    TFormMain *fFlasher = nullptr;
};

/*
 * Implements the Flash It command. It asks for a firmware image and remembers the choice in the
 * ini file, then releases the device console's serial link. It runs a modal flasher window whose
 * job starts at once, and reconnects the console afterwards only if it had been connected. Each
 * run is framed in the output log by ruler lines. The action is enabled exactly when the console's
 * connect command is enabled.
 */
#include "flashcommand.h"

#include "console/deviceconsole.h"
#include "device/outputlog.h"
#include "device/serialcommunication.h"
#include "editor/documentdialogs.h"
#include "formmain.h"
#include "look/appicons.h"
#include "platform/apppaths.h"
#include "platform/settingsvalues.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <memory>

namespace
{

// A line of 57 '=' characters that marks the start and the end of each run in the log.
const QString ruler(57, QLatin1Char('='));

} // namespace

TFlashCommand::TFlashCommand(TDeviceConsole &console, IOutputLog &log, bool &inPreflash,
                             QWidget &window)
    : QObject(&window), fConsole(console), fLog(log), fInPreflash(inPreflash), fWindow(window)
{
    actFlashIt = new QAction(QStringLiteral("Flash It (upload BIN file)..."), this);
    actFlashIt->setObjectName(QStringLiteral("actFlashIt"));
    // The tool button shows its picture only.
    actFlashIt->setIcon(TAppIcons::icon(TAppIcons::Flash));
    actFlashIt->setToolTip(QStringLiteral("Upload New Firmware "));
    actFlashIt->setStatusTip(actFlashIt->toolTip());
    // Port discovery enables the connect command exactly while ports exist.
    QAction *connectCommand = console.actConnectDisconnect;
    actFlashIt->setEnabled(connectCommand->isEnabled());
    connect(connectCommand, &QAction::enabledChanged, actFlashIt, &QAction::setEnabled);
    connect(actFlashIt, &QAction::triggered, this, &TFlashCommand::actFlashItExecute);
}

void TFlashCommand::addLine(const QString &line)
{
    fLog.addToComWindow(line);
}

void TFlashCommand::actFlashItExecute()
{
    const QString last =
        ReadIniValue(QStringLiteral("Main"), QStringLiteral("FlasherBinFile"), QString());
    // With no stored choice, the dialog is offered the "builds" folder under the program folder,
    // as a path ending in '/'.
    const QString proposed =
        last.isEmpty()
            ? QDir(appPaths().programFolder).filePath(QStringLiteral("builds")) + QLatin1Char('/')
            : last;
    const QString image = askFirmwareImage(proposed);
    // On cancel, nothing is stored or logged.
    if (image.isEmpty())
        return;
    WriteIniValue(QStringLiteral("Main"), QStringLiteral("FlasherBinFile"), image);

    addLine(ruler);
    addLine(QStringLiteral("Upload Firmware procedure Started."));
    TSerialCommunication *link = fConsole.link();
    // Saved so that only a link that was connected before the run is reconnected after it.
    const bool wasConnected = link && link->connected();
    if (wasConnected)
        addLine(QStringLiteral("Disconnecting..."));
    // The link is released even when it is not reported as connected, so the flasher can open the
    // port itself.
    if (link)
        link->setConnected(false);

    {
        // The flasher window lives in this block, so it is destroyed before the console
        // reconnects. fFlasher is cleared right after exec, so flasher() never points to a freed
        // window.
        auto form = std::make_unique<TFormMain>(&fInPreflash, &fWindow);
        fFlasher = form.get();
        form->ComboBoxPath->setEditText(image);
        form->ComboBoxSerialPortA->setEditText(fConsole.comName()->currentText());
        // The job starts before the window is shown. A start that fails goes through FinishJob,
        // which asks the view to close.
        form->job().ActionBurnExecute(TFlashJob::TSender::None);
        // A job that could not even start has ended already.
        if (!form->closeRequested())
            form->exec();
        fFlasher = nullptr;
    }
    if (wasConnected)
        fConsole.actConnectDisconnectExecute();

    // The log ignores an empty text; a lone line end gives the empty line.
    addLine(QStringLiteral("\r"));
    addLine(QStringLiteral("Upload Firmware procedure finished. Reset your module."));
    addLine(ruler);
}

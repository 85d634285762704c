#include "startupupdate.h"

#include "about/aboutform.h"
#include "common/ansicodepage.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "updater/softwareupdater.h"

#include <QCoreApplication>
#include <QToolButton>

bool runStartupUpdateCheck(QWidget *mainWindow, const TIniFile &settings,
                           const QStringList &arguments, bool dontCheckUpdates,
                           const QString &instanceName)
{
    const QString main = QStringLiteral("Main");
    TUpdaterSetup setup;
    setup.updateURL = settings.ReadString(main, QStringLiteral("UpdateURL"), QString()).trimmed();
    setup.updatePublicKey =
        settings.ReadString(main, QStringLiteral("UpdatePublicKey"), QString()).trimmed();
    if (dontCheckUpdates || settings.ReadInteger(main, QStringLiteral("CheckForUpdates"), 1) != 1 ||
        setup.updateURL.isEmpty())
        return true;
    setup.programFolder = appPaths().programFolder;
    setup.programPath = QCoreApplication::applicationFilePath();
    setup.programPid = QCoreApplication::applicationPid();
    setup.instanceName = instanceName;
    setup.arguments = arguments;
    setup.ansiCodePage =
        settings.ReadInteger(main, QStringLiteral("AnsiCodePage"), localeAnsiCodePage());

    // The about box is the updater's first page, without its own close button: the updater
    // has one.
    auto *about = new TAboutForm();
    about->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto *close = about->findChild<QToolButton *>())
        close->hide();
    // A child of the hidden main window, so that its closing does not count as the program's
    // last window closing.
    TSoftwareUpdater updater(setup, about, mainWindow);
    updater.setSilentMode(true);
    QObject::connect(&updater, &TSoftwareUpdater::statusChanged, about, &TAboutForm::Status);
    return updater.exec() == QDialog::Accepted;
}

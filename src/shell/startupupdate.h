#pragma once

#include <QStringList>

class QWidget;
class TIniFile;

// The update check of the start-up. It runs unless the command line said "-d"
// (dontCheckUpdates), "CheckForUpdates" in "Main" is not 1 or "UpdateURL" names no service;
// failures of the check itself are not shown. Returns false when the program must end at once
// so that the downloaded update can be installed.
bool runStartupUpdateCheck(QWidget *mainWindow, const TIniFile &settings,
                           const QStringList &arguments, bool dontCheckUpdates,
                           const QString &instanceName);

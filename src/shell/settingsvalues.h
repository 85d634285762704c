#pragma once

#include <QString>

// One value of the settings file, read or written at once (the file is opened for each call),
// for settings that must survive a crash.
void WriteIniValue(const QString &section, const QString &key, const QString &value);
QString ReadIniValue(const QString &section, const QString &key, const QString &def);

#pragma once

#include <QString>

// One value of the settings file, read or written at once (the file is opened for each call),
// for settings that must survive a crash.
// A failed write is reported once per run (see saveSettingsFile).
void WriteIniValue(const QString &section, const QString &key, const QString &value);
QString ReadIniValue(const QString &section, const QString &key, const QString &def);

class TIniFile;

// Writes a settings file back. A file that cannot be written (read-only, full disk) keeps its
// old content; the user is told once per run that settings cannot be saved, and the program goes
// on. Returns whether the file was written.
bool saveSettingsFile(TIniFile &ini);

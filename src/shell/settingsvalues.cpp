/*
 * Reads or writes a single settings value; each call opens the main settings file anew, and a
 * write is saved to disk at once.
 */
#include "settingsvalues.h"

#include "apppaths.h"
#include "inifile.h"

void WriteIniValue(const QString &section, const QString &key, const QString &value)
{
    TIniFile ini(appPaths().mainIniFile);
    ini.WriteString(section, key, value);
    ini.UpdateFile();
}

QString ReadIniValue(const QString &section, const QString &key, const QString &def)
{
    return TIniFile(appPaths().mainIniFile).ReadString(section, key, def);
}

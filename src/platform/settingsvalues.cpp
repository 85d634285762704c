/*
 * Reads and writes single settings in the main INI file, opening the file for each call; failed
 * writes go through one shared warning.
 */
#include "settingsvalues.h"

#include "apppaths.h"
#include "inifile.h"
#include "messages.h"

void WriteIniValue(const QString &section, const QString &key, const QString &value)
{
    TIniFile ini(appPaths().mainIniFile);
    ini.WriteString(section, key, value);
    saveSettingsFile(ini);
}

bool saveSettingsFile(TIniFile &ini)
{
    if (ini.UpdateFile())
        return true;
    // One flag for the whole run: after the first failure, later ones in any file stay silent.
    static bool told = false;
    if (!told) {
        told = true;
        MyMessageDlg(QStringLiteral("Settings cannot be saved to \"") + ini.fileName() +
                         QStringLiteral("\"."),
                     TMsgDlgType::Warning, TMsgDlgButtons::OK);
    }
    return false;
}

QString ReadIniValue(const QString &section, const QString &key, const QString &def)
{
    return TIniFile(appPaths().mainIniFile).ReadString(section, key, def);
}

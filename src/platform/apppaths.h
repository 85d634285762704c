#pragma once

#include <QString>

// File names compare as the file system does: on this desktop "A.lua" and "a.lua" are two
// files.
constexpr Qt::CaseSensitivity pathCaseSensitivity = Qt::CaseSensitive;

// Where the program finds its own data and keeps the user's files. Folder texts end with the
// platform separator, as file names are appended to them directly.
struct TAppPaths {
    static constexpr const char *SettingsFileName = "zarvex.ini";

    QString programFolder; // the executable's folder when it holds the default settings file
    QString userFolder;    // per-user folder for the settings and the user's own files
    QString mainIniFile;   // the settings file in use

    QString defaultSettingsFile() const { return programFolder + QLatin1String(SettingsFileName); }
};

// The paths of this run; filled by the start-up, read everywhere.
TAppPaths &appPaths();

// The program folder for an executable in exeFolder: that folder when it holds the default
// settings file, else the installed data folder beside it (../share/zarvex/).
QString findProgramFolder(const QString &exeFolder);

// The per-user folder: the generic data location + "Zarvex/".
QString defaultUserFolder();

// Fixes userFolder and mainIniFile of paths: creates the user folder and, on its first use,
// copies the default settings file into it. When the folder cannot be created the user is
// told and the program folder serves instead.
void forceCreateUsersFolder(TAppPaths &paths);

// Copies source to target byte for byte; false when either file fails.
bool copyFileBytes(const QString &source, const QString &target);

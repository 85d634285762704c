/*
 * Works out where the program's own data lives and where the user's files go, and keeps both in
 * the one TAppPaths shared by the run. findProgramFolder picks the program folder from the
 * executable's location. forceCreateUsersFolder relies on programFolder already being set, because
 * defaultSettingsFile is built from it. It then fills userFolder and mainIniFile, using
 * copyFileBytes to seed a new user folder with the default settings.
 */
#include "apppaths.h"

#include "messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TAppPaths &appPaths()
{
    // A function-local static: built on the first call, one instance for the whole run.
    static TAppPaths paths;
    return paths;
}

static QString withSeparator(const QString &folder)
{
    // A folder already ending in the separator keeps a single one; any other gets one appended.
    QString native = QDir::toNativeSeparators(folder);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

QString findProgramFolder(const QString &exeFolder)
{
    const QString here = withSeparator(exeFolder);
    if (QFileInfo::exists(here + QLatin1String(TAppPaths::SettingsFileName)))
        return here;
    // For an exeFolder of "/opt/x/bin", cleanPath drops "bin/.." and gives "/opt/x/share/zarvex/".
    return withSeparator(QDir::cleanPath(exeFolder + QStringLiteral("/../share/zarvex")));
}

QString defaultUserFolder()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("Zarvex") + QDir::separator();
}

bool copyFileBytes(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // Copies in 4096-byte blocks: a read of 0 ends the copy with success, while a negative read or
    // a short write gives false.
    char block[4096];
    for (;;) {
        const qint64 count = in.read(block, sizeof block);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (out.write(block, count) != count)
            return false;
    }
}

void forceCreateUsersFolder(TAppPaths &paths)
{
    // Set first so that a failed mkpath leaves the settings pointing at the program folder's
    // default file.
    paths.mainIniFile = paths.defaultSettingsFile();
    paths.userFolder = defaultUserFolder();
    // mkpath also succeeds when the folder already exists, so every later run takes this branch
    // too.
    if (QDir().mkpath(paths.userFolder)) {
        paths.mainIniFile = paths.userFolder + QLatin1String(TAppPaths::SettingsFileName);
        // Without a default settings file there is nothing to copy: the first run starts
        // from the built-in defaults and the first save creates the file.
        if (!QFileInfo::exists(paths.mainIniFile) &&
            QFileInfo::exists(paths.defaultSettingsFile()) &&
            !copyFileBytes(paths.defaultSettingsFile(), paths.mainIniFile))
            QFile::remove(paths.mainIniFile);
        return;
    }
    MyMessageDlg(QStringLiteral("Cannot create folder \"") + paths.userFolder +
                     QStringLiteral("\". All temp files will be saved in \"") +
                     paths.programFolder + QStringLiteral("\""),
                 TMsgDlgType::Information, TMsgDlgButtons::OK);
    // From here on, both the user's files and the settings fall back to the program folder.
    paths.userFolder = paths.programFolder;
}

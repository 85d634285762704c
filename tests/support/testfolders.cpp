#include "testfolders.h"

#include "platform/apppaths.h"

#include <QDir>
#include <QFile>

TTestFolders::TTestFolders() : fOldDataHome(qgetenv("XDG_DATA_HOME"))
{
    QDir().mkpath(programFolder());
    QDir().mkpath(dataHome());
    const QString shipped = qEnvironmentVariable("ZARVEX_DATA_DIR");
    QFile::copy(shipped + QStringLiteral("/zarvex.ini"), programFolder() + "zarvex.ini");
    // The keyword files: completion and the Lua check read them from the program folder.
    for (const QString &name : {QStringLiteral("lua.syntax"), QStringLiteral("python.syntax")})
        QFile::copy(shipped + QLatin1Char('/') + name, programFolder() + name);
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

TTestFolders::~TTestFolders()
{
    qputenv("XDG_DATA_HOME", fOldDataHome);
}

void TTestFolders::applyToAppPaths() const
{
    TAppPaths &paths = appPaths();
    paths = TAppPaths();
    paths.programFolder = programFolder();
}

void writeTextFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

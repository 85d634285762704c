/*
 * Builds a throwaway folder layout for one test case, plus helpers that write, read and rebuild
 * whole file trees. The constructor creates the program and data folders under the temporary root.
 * It copies the shipped settings and keyword files from the folder named by ZARVEX_DATA_DIR, then
 * redirects XDG_DATA_HOME; the destructor restores the saved value. readTree and writeTree use the
 * same relative key form, so a tree read below one folder can be written below another.
 */
#include "testfolders.h"

#include "platform/apppaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// The old value is captured here, before the end of the constructor overwrites it.
TTestFolders::TTestFolders() : fOldDataHome(qgetenv("XDG_DATA_HOME"))
{
    QDir().mkpath(programFolder());
    QDir().mkpath(dataHome());
    const QString shipped = qEnvironmentVariable("ZARVEX_DATA_DIR");
    // Copy results are not checked: a shipped file that is absent just leaves no copy, and an
    // existing target is not overwritten.
    QFile::copy(shipped + QStringLiteral("/zarvex.ini"), programFolder() + "zarvex.ini");
    // The keyword files: completion and the Lua check read them from the program folder.
    for (const QString &name : {QStringLiteral("lua.syntax"), QStringLiteral("python.syntax")})
        QFile::copy(shipped + QLatin1Char('/') + name, programFolder() + name);
    // Set last, once dataHome() exists, so anything that resolves the user folder from
    // XDG_DATA_HOME lands under the temporary root.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

TTestFolders::~TTestFolders()
{
    qputenv("XDG_DATA_HOME", fOldDataHome);
}

void TTestFolders::applyToAppPaths() const
{
    TAppPaths &paths = appPaths();
    // Assigning a fresh TAppPaths drops whatever an earlier case left in the shared object before
    // the program folder is set.
    paths = TAppPaths();
    paths.programFolder = programFolder();
}

void writeTextFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // An open failure writes nothing and reports nothing.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TFileTree readTree(const QString &folder)
{
    TFileTree tree;
    const QDir top(folder);
    // Hidden entries are included, "." and ".." are left out, and Subdirectories walks every
    // depth.
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // For folder "/t", the file "/t/lib/x.py" becomes "lib/x.py" and the folder "/t/lib"
        // becomes "lib/".
        const QString path = top.relativeFilePath(entry.filePath());
        if (entry.isDir())
            tree.insert(path + QLatin1Char('/'), QByteArray());
        else
            tree.insert(path, readFileBytes(entry.filePath()));
    }
    return tree;
}

void writeTree(const QString &folder, const TFileTree &tree)
{
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        const QString path = folder + QLatin1Char('/') + entry.key();
        if (entry.key().endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
        } else {
            // Each file makes its own parent folder, so a tree needs no separate folder entries
            // for its files.
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeTextFile(path, entry.value());
        }
    }
}

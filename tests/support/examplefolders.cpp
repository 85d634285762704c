/*
 * Finds the shipped example projects below the folder named by ZARVEX_DATA_DIR.
 * shippedExampleFolders walks all subfolders recursively and keeps only those with no subfolders
 * of their own, as sorted paths relative to the root. exampleFiles lists the plain files of one
 * project.
 */
#include "examplefolders.h"

#include <QDir>
#include <QDirIterator>

QString shippedExamplesRoot(const QString &firmware)
{
    return qEnvironmentVariable("ZARVEX_DATA_DIR") + QStringLiteral("/examples/") + firmware;
}

QStringList shippedExampleFolders(const QString &firmware)
{
    const QDir root(shippedExamplesRoot(firmware));
    QStringList projects;
    QDirIterator folders(root.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        // A leaf folder counts as a project even when it holds no files.
        if (QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            projects << root.relativeFilePath(folder);
    }
    projects.sort();
    return projects;
}

QStringList exampleFiles(const QString &firmware, const QString &folder)
{
    return QDir(shippedExamplesRoot(firmware) + '/' + folder).entryList(QDir::Files, QDir::Name);
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A folder below the examples folder: an example when it has no subfolders, else a group.
struct TExampleFolder {
    QString name;
    QString path; // ends in "/"
    QList<TExampleFolder> subfolders;
};

// The folder tree below folder (ending in "/"), in name order; files are left out. A missing
// folder gives nothing.
QList<TExampleFolder> readExampleFolders(const QString &folder);

// The files of an example folder, in name order, with their paths.
QStringList exampleFiles(const QString &folder);

// Copies every file of sourceFolder into targetFolder (both ending in "/"). A file that
// exists there already is replaced only when the user says so (No keeps it, Cancel stops);
// a file that cannot be copied is reported and stops the rest. False when stopped.
bool CopyFiles(const QString &sourceFolder, const QString &targetFolder);

#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A fresh home for one test case: XDG_DATA_HOME points into it, so the user folder is
// <root>/data/Zarvex/, and a program folder <root>/program/ holds a copy of the shipped
// settings and keyword files.
class TTestFolders
{
public:
    TTestFolders();
    ~TTestFolders();

    QString root() const { return fRoot.path(); }
    QString dataHome() const { return fRoot.path() + QStringLiteral("/data"); }
    QString userFolder() const { return dataHome() + QStringLiteral("/Zarvex/"); }
    QString programFolder() const { return fRoot.path() + QStringLiteral("/program/"); }

    // Points the program's paths at these folders (program folder set, the rest cleared).
    void applyToAppPaths() const;

private:
    QTemporaryDir fRoot;
    QByteArray fOldDataHome;
};

void writeTextFile(const QString &path, const QByteArray &content);
QByteArray readFileBytes(const QString &path);

// A tree of files and folders by path below its top folder ("lib/x.py"): a folder's path ends
// in "/" and holds no bytes.
using TFileTree = QMap<QString, QByteArray>;
TFileTree readTree(const QString &folder);
// Makes the folders and writes the files of tree below folder.
void writeTree(const QString &folder, const TFileTree &tree);

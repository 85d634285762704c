#pragma once

#include "updateentry.h"

#include <QStringList>

// Why a local file needs the listed copy: "missing file", "different date" (the local file is
// older), "different size"; empty when the local file is up to date. A date or size that is
// no number counts as 0.
QString updateReason(const QString &localPath, const QString &listedDate,
                     const QString &listedSize);

// The files the service has other copies of than the program folder, in the answer's order.
class TUpdateList
{
public:
    // Parallel lists, one item per file to update.
    QStringList needUpdateLocalFile;  // the local full path
    QStringList needUpdateRemoteFile; // the download address
    QStringList needUpdateFileSize;   // the expected size, as listed
    QStringList needUpdateFileDigest; // the SHA-256 of the file, as listed
    QStringList fileList;             // as shown: the path in the program folder, " - ", reason

    // The first listed path that names no file inside the program folder; the answer is not
    // used then and the lists stay empty.
    QString refusedPath;

    void build(const QList<TUpdateEntry> &entries, const QString &programFolder);
    int count() const { return needUpdateLocalFile.size(); }
    void clear();
};

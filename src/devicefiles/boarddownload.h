#pragma once

#include <QByteArray>
#include <QString>

class TMyESPLanguage;

// Where a board file is saved inside a chosen folder. A board name is outside input: one that
// holds a path separator or "..", or that would land anywhere but directly in the folder, gets
// no path and a refusal to show.
struct TSaveTarget {
    QString path;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
TSaveTarget saveTargetInFolder(const QString &folder, const QString &boardName);

// The bytes of a board file from the text a read gave back. The serial line turns each line
// feed the board prints into CR LF; undoing that gives the file as the board holds it.
QByteArray boardTextBytes(const QString &text, int codePage);

// Reads board file fn through the dialect and writes it as saveFN, replacing an existing
// file. False, with the reason in error when asked, when the board gives no file or the file
// cannot be written; nothing is written then.
bool downloadBoardFile(TMyESPLanguage &dialect, int codePage, const QString &fn,
                       const QString &saveFN, QString *error = nullptr);

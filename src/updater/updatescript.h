#pragma once

#include <QString>

// A text as one word of a POSIX shell: in single quotes, each quote inside written '\''.
// Nothing in it is expanded or split by the shell.
QString shellQuote(const QString &text);

// The install script ("REMOVEME.sh"), built up file by file while the update downloads. Once
// the program has ended it puts each downloaded ".new" file in place of the old one, starts
// the program again with "-d" (no update check on that start) and deletes itself. Every path
// in it is quoted with shellQuote.
class TUpdateScript
{
public:
    QString batFile; // the replacement steps, one block per file
    int lbl = 10;    // the number of the current file's label; the first file gets 11

    // An empty script before the first file.
    void start();
    // Appends the steps that put localPath + ".new" in place of localPath under the label of
    // lbl; existed tells whether localPath was there before (a new file has no label).
    void addFile(const QString &localPath, bool existed);
    // The whole script: wait for programPid to end, the steps, start programPath with "-d",
    // delete scriptPath.
    QString script(const QString &programPath, qint64 programPid, const QString &scriptPath) const;
};

// The instructions of "update.$$$" for one file, for an outside installer: one a line, fields
// separated by "|".
QString updateInstructions(const QString &localPath, bool existed, const QString &scriptPath,
                           const QString &programPath);

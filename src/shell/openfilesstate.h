#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class TIniFile;

// One editor as the settings file and projects remember it.
struct TOpenFile {
    QString fileName; // empty for an untitled document
    QPoint caret;     // column and line
    QString bookmarks;
};

// The open files: keys "File0" … "File717" of section "Files", the caret and bookmarks in a
// section named by each file's full path, and the active file as "ActiveEditor" of "Main".
// Paths the file would not keep as they are (a "]", blanks at an end, a line break) are stored
// escaped (TIniFile::WritePath, TIniFile::PathSection).
struct TOpenFilesState {
    static constexpr int maxFiles = 718;

    QList<TOpenFile> files;
    QString activeEditor;

    // Writes the editors in workspace order; an untitled one keeps its number free, so the keys
    // may have gaps. Every old "File" key is removed first.
    static void save(TIniFile &ini, const QList<TOpenFile> &editors, const QString &activeEditor);
    // The remembered files in key order, with their carets (missing parts count as 0) and
    // bookmarks.
    static TOpenFilesState read(const TIniFile &ini);
};

// The one warning about remembered files that have gone: the message for one file, or a list of
// the first twenty and how many more.
QString MissingFilesText(const QStringList &paths);

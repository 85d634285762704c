#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class TIniFile;

// One editor as the settings file and projects remember it.
struct TOpenFile {
    QString fileName; // empty for an untitled document
    QPoint caret;     // column and line
    QString bookmarks;
};

// The open files: keys "File0" … "File717" of section "Files", the caret and bookmarks in a
// section named by each file's full path, and the active file as "ActiveEditor" of "Main".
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

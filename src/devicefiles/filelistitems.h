#pragma once

#include <QIcon>
#include <QString>

// What a row of the board's file list shows: the picture, the type and the size texts.

enum TFilePicture {
    picFile = 1,
    picScript = 2,
    picCompiled = 3,
    picStartup = 4,
    picFolder = 5,
    picFolderUp = 6 // the ".." row that leads to the folder above
};

// A script (".lua", ".py"), a compiled script (".lc", ".pyc") or a start-up script ("init.lua",
// "init.lc", "boot.py"), ignoring case; any other file.
TFilePicture filePicture(const QString &name);
// A page whose corner colour tells the kind of file, or a folder (with an arrow for "..").
QIcon filePictureIcon(TFilePicture picture);
// The desktop's description of the file type of name's extension.
QString fileTypeText(const QString &name);
// "n/a" for an unknown size (-1), bytes below a kilobyte ("512 B"), else the size in KB
// rounded half to even, with " KB".
QString fileSizeText(qint64 size);
// Compares two rows' texts of column (0 name, 1 type, 2 size), names and types ignoring case,
// sizes by the bytes they stand for ("n/a" counts as 0).
int compareFileRowTexts(int column, const QString &left, const QString &right);

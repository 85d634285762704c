#pragma once

#include <QString>

// The local file that a listed path names: the program folder + the path. Empty when the
// path does not name a file inside the folder: an absolute path, a ".." part, a path ending
// in a folder, control characters or bidirectional controls (which make it display other
// than it is), a folder that is there already, or a link on the way (the file itself
// included) that leads out of the folder or nowhere.
QString updateLocalPath(const QString &programFolder, const QString &relativePath);

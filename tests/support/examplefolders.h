#pragma once

#include <QString>
#include <QStringList>

// The example projects that ship for one firmware ("nodemcu" or "micropython"), as the
// program finds them beside itself: every folder below examples/<firmware> without
// subfolders of its own is a project.
QString shippedExamplesRoot(const QString &firmware);
// The projects' paths relative to the root ("Basics/Blink"), sorted.
QStringList shippedExampleFolders(const QString &firmware);
// The files of one project, sorted by name.
QStringList exampleFiles(const QString &firmware, const QString &folder);

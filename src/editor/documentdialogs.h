#pragma once

#include "highlighterchoice.h"

#include <QString>
#include <QStringList>

// The file and folder dialogs the workspace offers to the rest of the program. Each asks through
// the replaceable answerer, so tests script the choice.

// The save dialog for a document: starts in name's folder with its file part proposed (nothing
// for an empty name) and offers the highlighter's file type, or "All files" without one. The
// folder must exist; an existing file is overwritten without asking. OK stores the chosen path in
// name and returns true; Cancel returns false and leaves name alone.
bool GetSaveFileName(QString &name, THighlighterKind highlighter, bool confirmOverwrite = false);

// The Open dialog for documents: every highlighter's file type, the HTML documents preselected,
// several files at once.
QStringList askDocumentsToOpen();

// Project files (".esp", in any case).
bool isProjectFile(const QString &path);
QString askProjectToOpen();
QString askProjectSaveName(const QString &proposed, const QString &title);

// A firmware image (".bin") to flash, titled "Upload New Firmware - Open Image file".
QString askFirmwareImage(const QString &proposed);

// A folder; the OK button reads "Select". Empty when cancelled.
QString askFolder(const QString &title, const QString &startFolder = QString());

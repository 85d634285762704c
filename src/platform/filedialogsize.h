#pragma once

class QFileDialog;

// The file dialogs' size and columns, kept in the settings file (section "Window.FileDialog")
// from one dialog to the next. The dialogs are Qt's own, not the desktop's: those ignore a size.
// Without a stored size a dialog opens wide enough for its name, size, type and date columns,
// as far as the screen allows.
void prepareFileDialog(QFileDialog &dialog);
// Keeps the dialog's size and the state of its columns for the next dialog.
void rememberFileDialog(const QFileDialog &dialog);

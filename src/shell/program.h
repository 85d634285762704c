#pragma once

#include <QStringList>

// Runs the program's window until it closes, with the desktop's message boxes and dialogs
// answering its questions; arguments are the command line without the program itself.
// Needs a running QApplication; returns the event loop's exit code.
int runMainWindow(const QStringList &arguments);

// Names the program for the desktop. No display name is set: Qt would append it to every
// window title, which already names the program where it should.
void setApplicationNames();

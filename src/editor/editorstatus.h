#pragma once

#include <QString>

class QsciScintilla;

// The status bar texts of a text window: the caret as " column:line " (empty while either is
// below 1) and the state, "Read only" or "Modified".
QString caretStatusText(QsciScintilla &control);
QString stateStatusText(const QsciScintilla &control);

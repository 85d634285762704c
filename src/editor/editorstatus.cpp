/*
 * Derives the status bar's caret and state texts from a QScintilla control.
 */
#include "editorstatus.h"

#include <Qsci/qsciscintilla.h>

QString caretStatusText(QsciScintilla &control)
{
    int line = 0;
    int index = 0;
    control.getCursorPosition(&line, &index);
    // The column comes from SCI_GETCOLUMN on the byte position, which expands tabs to the tab
    // width; the +1 makes it 1-based.
    const long position = control.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int column =
        static_cast<int>(control.SendScintilla(QsciScintilla::SCI_GETCOLUMN, position)) + 1;
    ++line;
    return column < 1 || line < 1 ? QString() : QString::asprintf(" %6d:%3d ", column, line);
}

QString stateStatusText(const QsciScintilla &control)
{
    if (control.isReadOnly())
        return QStringLiteral("Read only");
    return control.isModified() ? QStringLiteral("Modified") : QString();
}

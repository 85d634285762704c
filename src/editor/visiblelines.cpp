/*
 * Maps the control's display rows to document lines through Scintilla messages, so folded and
 * wrapped lines are counted correctly.
 */
#include "visiblelines.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

TVisibleLines TVisibleLines::of(QsciScintilla &control)
{
    const int lines = control.lines();
    const int firstShown = int(control.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
    const int onScreen = int(control.SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    TVisibleLines visible;
    visible.first = int(control.SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE, firstShown));
    // The row after the last full row reaches the partly shown bottom line. min clamps the result
    // to the document's last line, and max keeps last no smaller than first.
    visible.last = std::max(
        visible.first,
        std::min(lines - 1, int(control.SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                                                      firstShown + onScreen + 1))));
    return visible;
}

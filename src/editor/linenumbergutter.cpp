/*
 * Sizes and fills margin 0 of a QScintilla control from the display options and sizing. There is
 * one gutter per control, found or made by of() as a direct child, so it is deleted with the
 * control. When the options need numbers the control cannot draw, the margin becomes a text
 * margin. writeVisibleNumbers then fills only the lines on screen, again on each UI update that
 * shows lines outside the range last written, and after each line count change.
 */
#include "linenumbergutter.h"

#include "editor/visiblelines.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace
{

constexpr int numberMargin = 0;

} // namespace

TLineNumberGutter::TLineNumberGutter(QsciScintilla &control) : QObject(&control), fControl(control)
{
    connect(&fControl, &QsciScintilla::linesChanged, this, &TLineNumberGutter::refresh);
    // SCN_UPDATEUI fires on scrolling too, so newly shown lines get numbers; the range check in
    // writeVisibleNumbers keeps repeated calls cheap.
    connect(&fControl, &QsciScintilla::SCN_UPDATEUI, this, [this] {
        if (fOptions.lineNumbers && fOptions.needsOwnLineNumbers())
            writeVisibleNumbers();
    });
    apply(fOptions);
}

TLineNumberGutter &TLineNumberGutter::of(QsciScintilla &control)
{
    // Direct children only, so a gutter belonging to a nested widget is not taken for this
    // control's.
    if (auto *gutter =
            control.findChild<TLineNumberGutter *>(QString(), Qt::FindDirectChildrenOnly))
        return *gutter;
    return *new TLineNumberGutter(control);
}

void TLineNumberGutter::setSizing(const TGutterSizing &sizing)
{
    fSizing = sizing;
    fitWidth();
}

int TLineNumberGutter::width() const
{
    return fControl.marginWidth(numberMargin);
}

void TLineNumberGutter::apply(const TEditorDisplayOptions &options)
{
    fOptions = options;
    const bool own = fOptions.lineNumbers && fOptions.needsOwnLineNumbers();
    // Old margin text is dropped and the written range forgotten, so the next write covers every
    // visible line afresh.
    fControl.clearMarginText();
    fWrittenFirst = fWrittenLast = -1;
    // Own numbering uses a text margin, plain numbers the control's number margin, and no numbers
    // a symbol margin that fitWidth sizes to the two offsets.
    fControl.setMarginType(numberMargin, own                    ? QsciScintilla::TextMargin
                                         : fOptions.lineNumbers ? QsciScintilla::NumberMargin
                                                                : QsciScintilla::SymbolMargin);
    refresh();
}

void TLineNumberGutter::refresh()
{
    fitWidth();
    if (fOptions.lineNumbers && fOptions.needsOwnLineNumbers()) {
        fWrittenFirst = fWrittenLast = -1; // the numbering may have shifted
        writeVisibleNumbers();
    }
}

void TLineNumberGutter::fitWidth()
{
    if (!fOptions.gutterVisible) {
        fControl.setMarginWidth(numberMargin, 0);
        return;
    }
    if (!fSizing.autoSize) {
        fControl.setMarginWidth(numberMargin, std::max(0, fSizing.width));
        return;
    }
    if (!fOptions.lineNumbers) {
        fControl.setMarginWidth(numberMargin, fSizing.leftOffset + fSizing.rightOffset);
        return;
    }
    const int lines = std::max(fControl.lines(), 1);
    QString widest = fOptions.lineNumberText(lines, lines);
    widest.fill(QLatin1Char('0'), std::max<int>(widest.size(), fSizing.digitCount));
    const QByteArray digits = widest.toLatin1();
    const int textWidth = int(fControl.SendScintilla(
        QsciScintilla::SCI_TEXTWIDTH, QsciScintilla::STYLE_LINENUMBER, digits.constData()));
    fControl.setMarginWidth(numberMargin, textWidth + fSizing.leftOffset + fSizing.rightOffset);
}

void TLineNumberGutter::writeVisibleNumbers()
{
    const int lines = fControl.lines();
    const TVisibleLines visible = TVisibleLines::of(fControl);
    // Nothing to write when the visible lines lie inside the range written since the last reset.
    // With 10–50 written, 12–48 writes nothing, while 40–80 rewrites all of 40–80.
    if (visible.first >= fWrittenFirst && visible.last <= fWrittenLast && fWrittenFirst >= 0)
        return;
    for (int line = visible.first; line <= visible.last; ++line)
        fControl.setMarginText(line, fOptions.lineNumberText(line + 1, lines),
                               QsciScintilla::STYLE_LINENUMBER);
    fWrittenFirst = visible.first;
    fWrittenLast = visible.last;
}

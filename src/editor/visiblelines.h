#pragma once

class QsciScintilla;

// The document lines an editor control shows now (0-based, both included), the line cut off
// at the bottom among them; folded and wrapped lines taken into account.
struct TVisibleLines {
    int first = 0;
    int last = 0;

    bool operator==(const TVisibleLines &) const = default;

    static TVisibleLines of(QsciScintilla &control);
};

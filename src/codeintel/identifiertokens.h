#pragma once

#include "editor/highlighterchoice.h"

#include <QString>

// Walks the identifiers and keywords of a text the way a highlighter sees them: comments and
// string literals of the language are passed over, so that only code names are found.
class TIdentifierTokens
{
public:
    // Whether texts of this highlighter are scanned at all.
    static bool scans(THighlighterKind kind);

    TIdentifierTokens(THighlighterKind kind, const QString &text);

    // Moves to the next name; false at the end of the text.
    bool next();
    QString token() const { return fText.mid(fStart, fLength); }

private:
    bool skipComment();
    bool skipString();
    bool skipLongBracket(); // Lua's [[...]] and [==[...]==]

    THighlighterKind fKind;
    QString fText;
    qsizetype fPos = 0;
    qsizetype fStart = 0;
    qsizetype fLength = 0;
};

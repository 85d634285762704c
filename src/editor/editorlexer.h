#pragma once

#include "editor/highlighterchoice.h"

class QFont;
class QObject;
class QsciLexer;

// The text editor control's lexer for a highlighter kind, all its styles in font; nullptr for
// plain text. HTML with embedded parts and plain HTML share the HTML lexer, which colours
// embedded script and style blocks itself.
QsciLexer *createEditorLexer(THighlighterKind kind, const QFont &font, QObject *parent);

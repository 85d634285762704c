#pragma once

#include "editorsettings/syntaxcolors.h"

#include <QObject>

class QsciLexer;
struct TEditorSettings;

// The stored colours of one highlighter (a text editor control's lexer), kept with the lexer.
// The lexer's styles follow them and the editor's settings: an attribute's colour that is none
// is the editor's text colour or background, its style replaces the editor font's style.
class TLexerColors : public QObject
{
    Q_OBJECT
public:
    // The lexer's colours; a lexer met for the first time gets its attributes' defaults.
    static TLexerColors &of(QsciLexer &lexer);

    const TSyntaxColors &colors() const { return fColors; }
    // Takes the values of the attributes colors names (others keep theirs).
    void setColors(const TSyntaxColors &colors);
    void setAttribute(const TSyntaxAttribute &attribute);

    // Colours the lexer's styles for an editor with those settings.
    void restyle(const TEditorSettings &editor);

private:
    explicit TLexerColors(QsciLexer &lexer);

    QsciLexer &fLexer;
    TSyntaxColors fColors;
};

#pragma once

#include "editorsettings/syntaxcolors.h"

#include <QList>
#include <QString>

class QsciLexer;

// A highlighter's token classes (attributes) and the text editor control's styles each one
// colours. Lua and Python have the attribute names their settings sections have always used;
// the other highlighters name an attribute after the style's description, without blanks.
struct TLexerAttribute {
    QString name;
    QList<int> styles;
};

class TLexerAttributes
{
public:
    // The language name of the settings section ("Lua", "Python", "CandCPlusPlus", ...).
    static QString languageOf(const QsciLexer &lexer);
    // The name a user reads ("Lua", "C/C++", "CSS"): the settings' names are kept for the files.
    static QString displayNameOf(const QsciLexer &lexer);
    static QList<TLexerAttribute> of(const QsciLexer &lexer);
    // The attributes with the lexer's own colours and styles; backgrounds are none.
    static TSyntaxColors defaults(const QsciLexer &lexer);
    // The attribute that colours style; the whitespace attribute when none does.
    static QString attributeForStyle(const QsciLexer &lexer, int style);
    // A short source the preview shows for the lexer's language.
    static QString sampleSource(const QsciLexer &lexer);
};

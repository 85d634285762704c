/*
 * Builds the QScintilla lexer for a highlighter kind and gives all its styles one font. The lexer
 * is parented to the given object, so it is deleted with it. Plain text gets no lexer.
 */
#include "editorlexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>

#include <QFont>

QsciLexer *createEditorLexer(THighlighterKind kind, const QFont &font, QObject *parent)
{
    QsciLexer *lexer = nullptr;
    switch (kind) {
    case hlCSharp:
        lexer = new QsciLexerCSharp(parent);
        break;
    case hlCpp:
        lexer = new QsciLexerCPP(parent);
        break;
    case hlCss:
        lexer = new QsciLexerCSS(parent);
        break;
    // Both HTML kinds fall through to the same lexer.
    case hlHtmlEmbedded:
    case hlHtml:
        lexer = new QsciLexerHTML(parent);
        break;
    case hlJavaScript:
        lexer = new QsciLexerJavaScript(parent);
        break;
    case hlLua:
        lexer = new QsciLexerLua(parent);
        break;
    case hlPerl:
        lexer = new QsciLexerPerl(parent);
        break;
    case hlPython:
        lexer = new QsciLexerPython(parent);
        break;
    // Returns before the font calls below, which would dereference a null lexer.
    case hlNone:
        return nullptr;
    }
    lexer->setDefaultFont(font);
    // Style -1 applies the font to every style; the default font covers styles the lexer adds
    // later.
    lexer->setFont(font, -1);
    return lexer;
}

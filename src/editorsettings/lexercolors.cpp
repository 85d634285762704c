/*
 * Keeps one highlighter's stored attribute colours as a child object of the lexer, so of() finds
 * it again by type and it goes with the lexer. restyle turns those colours plus an editor's
 * settings into the lexer's per-style fonts, colours and papers.
 */
#include "lexercolors.h"

#include "editorsettings/editorsettings.h"
#include "editorsettings/lexerattributes.h"
#include "editorsettings/qtcolors.h"

#include <Qsci/qscilexer.h>

#include <QGuiApplication>
#include <QPalette>

namespace
{

// The highest style number a lexer of the control uses.
constexpr int lastStyle = 127;

} // namespace

TLexerColors::TLexerColors(QsciLexer &lexer)
    : QObject(&lexer), fLexer(lexer), fColors(TLexerAttributes::defaults(lexer))
{
    setObjectName(QStringLiteral("LexerColors"));
}

TLexerColors &TLexerColors::of(QsciLexer &lexer)
{
    // An empty name with direct children only matches any TLexerColors placed straight under the
    // lexer.
    if (auto *existing = lexer.findChild<TLexerColors *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // The lexer, as parent, owns the new object.
    return *new TLexerColors(lexer);
}

void TLexerColors::setColors(const TSyntaxColors &colors)
{
    for (const TSyntaxAttribute &attribute : colors.attributes)
        setAttribute(attribute);
}

void TLexerColors::setAttribute(const TSyntaxAttribute &attribute)
{
    // An attribute whose name is not among the defaults is ignored; none is added.
    for (TSyntaxAttribute &own : fColors.attributes) {
        if (own.name == attribute.name)
            own = attribute;
    }
}

void TLexerColors::restyle(const TEditorSettings &editor)
{
    const QPalette palette = QGuiApplication::palette();
    QFont font(editor.font);
    font.setStyleHint(QFont::Monospace);
    // A size of 0 or less becomes 1.
    font.setPointSize(qMax(1, editor.fontSize));
    const QFont base = QtColors::styled(font, editor.fontStyle);
    const QColor text = QtColors::toColorOr(editor.fontColor, palette.color(QPalette::Text));
    const QColor paper = QtColors::toColorOr(editor.color, palette.color(QPalette::Base));
    fLexer.setDefaultFont(base);
    fLexer.setDefaultColor(text);
    fLexer.setDefaultPaper(paper);
    // Every style up to 127 first takes the editor's plain look, so styles no attribute names, or
    // whose attribute has no stored values, do not keep an earlier look.
    for (int style = 0; style <= lastStyle; ++style) {
        fLexer.setFont(base, style);
        fLexer.setColor(text, style);
        fLexer.setPaper(paper, style);
    }
    const QList<TLexerAttribute> attributes = TLexerAttributes::of(fLexer);
    for (const TLexerAttribute &attribute : attributes) {
        const TSyntaxAttribute *values = fColors.attribute(attribute.name);
        if (!values)
            continue;
        for (int style : attribute.styles) {
            fLexer.setColor(QtColors::toColorOr(values->foreground, text), style);
            fLexer.setPaper(QtColors::toColorOr(values->background, paper), style);
            fLexer.setFont(QtColors::styled(base, values->style), style);
        }
    }
}

/*
 * Attaches one TEditorAppearance child to each QsciScintilla to remember the TEditorSettings last
 * applied. It turns those settings into the control's font, colours, palette, margins, line
 * spacing and behaviour flags. apply stores the settings before using them, because applyGutter
 * reads the stored copy. current works the other way: it takes the stored copy and overwrites the
 * fields the View menu and the gutter change on their own, so a save reflects what the editor
 * shows. Colours pass through QtColors::toColorOr, with a colour of the application palette as the
 * alternative.
 */
#include "editorappearance.h"

#include "editor/linenumbergutter.h"
#include "editorsettings/lexercolors.h"
#include "editorsettings/qtcolors.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QGuiApplication>
#include <QPalette>

namespace
{

// The symbol margin is switched to SymbolMarginColor so that it takes the gutter background.
constexpr int symbolMargin = 1;
// The gutter's own font is this much smaller than the editor's.
constexpr int gutterFontShrink = 2;

bool isDark(const QColor &color)
{
    // QColor lightness runs from 0 to 255, so 128 splits the range at its middle.
    return color.lightness() < 128;
}

} // namespace

TEditorAppearance::TEditorAppearance(QsciScintilla &control) : QObject(&control), fControl(control)
{
    setObjectName(QStringLiteral("EditorAppearance"));
}

TEditorAppearance &TEditorAppearance::of(QsciScintilla &control)
{
    // Looks only among direct children, so the control's single appearance object is found again.
    // Otherwise one is created, parented to the control, which then deletes it.
    if (auto *existing =
            control.findChild<TEditorAppearance *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TEditorAppearance(control);
}

TEditorSettings TEditorAppearance::current(QsciScintilla &control)
{
    // A copy of what apply last stored. A control that was never applied gets a
    // default-constructed TEditorSettings.
    TEditorSettings settings = of(control).fSettings;
    // The View menu switches the gutter and the special characters directly.
    const TLineNumberGutter &gutter = TLineNumberGutter::of(control);
    settings.gutterVisible = gutter.options().gutterVisible;
    settings.gutterShowLineNumbers = gutter.options().lineNumbers;
    settings.gutterLeadingZeros = gutter.options().leadingZeros;
    settings.gutterZeroStart = gutter.options().zeroStart;
    // Any whitespace visibility other than invisible counts as special characters shown.
    settings.setOption(eoShowSpecialChars,
                       control.whitespaceVisibility() != QsciScintilla::WsInvisible);
    // Only a fixed-size gutter's live width replaces the stored width. An auto-sized gutter keeps
    // the stored value.
    if (!gutter.sizing().autoSize)
        settings.gutterWidth = gutter.width();
    return settings;
}

void TEditorAppearance::apply(QsciScintilla &control, const TEditorSettings &settings)
{
    TEditorAppearance &appearance = of(control);
    // Stored first, because applyGutter reads fSettings and not the argument.
    appearance.fSettings = settings;
    const QPalette palette = QGuiApplication::palette();
    QFont font(settings.font);
    font.setStyleHint(QFont::Monospace);
    // A size below 1 is raised to 1, so a zero or negative setting still gives a usable font.
    font.setPointSize(qMax(1, settings.fontSize));
    font = QtColors::styled(font, settings.fontStyle);
    const QColor text = QtColors::toColorOr(settings.fontColor, palette.color(QPalette::Text));
    const QColor paper = QtColors::toColorOr(settings.color, palette.color(QPalette::Base));
    control.setFont(font);
    control.setColor(text);
    control.setPaper(paper);
    control.setCaretForegroundColor(text);
    if (QsciLexer *lexer = control.lexer())
        TLexerColors::of(*lexer).restyle(settings);

    const QColor activeLine = QtColors::toColor(settings.activeLineColor);
    // A colour that does not convert to a valid QColor turns the caret line off instead of
    // colouring it.
    control.setCaretLineVisible(activeLine.isValid());
    if (activeLine.isValid())
        control.setCaretLineBackgroundColor(activeLine);
    const QColor selectionBack = QtColors::toColor(settings.selectedBackground);
    const QColor selectionText = QtColors::toColor(settings.selectedForeground);
    // The widget's palette carries the selection colours too: the completion list and other
    // popups of this editor read them there.
    QPalette own = control.palette();
    own.setColor(QPalette::Highlight,
                 selectionBack.isValid() ? selectionBack : palette.color(QPalette::Highlight));
    own.setColor(QPalette::HighlightedText, selectionText.isValid()
                                                ? selectionText
                                                : palette.color(QPalette::HighlightedText));
    control.setPalette(own);
    // Without a valid colour the control returns to its default selection colours instead of
    // keeping the previous setting.
    if (selectionBack.isValid())
        control.setSelectionBackgroundColor(selectionBack);
    else
        control.resetSelectionBackgroundColor();
    if (selectionText.isValid())
        control.setSelectionForegroundColor(selectionText);
    else
        control.resetSelectionForegroundColor();

    const QColor edge = QtColors::toColor(settings.rightEdgeColor);
    // The edge line needs both a positive column and a valid colour; if either is missing, the
    // line is hidden.
    if (settings.rightEdge > 0 && edge.isValid()) {
        control.setEdgeMode(QsciScintilla::EdgeLine);
        control.setEdgeColumn(settings.rightEdge);
        control.setEdgeColor(edge);
    } else {
        control.setEdgeMode(QsciScintilla::EdgeNone);
    }
    // The extra pixels go half above, half below each line.
    control.SendScintilla(QsciScintilla::SCI_SETEXTRAASCENT, settings.extraLineSpacing / 2);
    // An odd count puts the extra pixel below: 5 gives 2 above and 3 below.
    control.SendScintilla(QsciScintilla::SCI_SETEXTRADESCENT,
                          settings.extraLineSpacing - settings.extraLineSpacing / 2);
    // Runs after setFont, because applyGutter derives the margin font from the control's font.
    appearance.applyGutter();
    appearance.applyOptions(settings.options);
}

void TEditorAppearance::applyGutter()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor back = QtColors::toColorOr(fSettings.gutterColor, palette.color(QPalette::Button));
    // The numbers' colour is not stored: they stay readable on a dark gutter too.
    const QColor numbers = isDark(back) ? back.lighter(260) : back.darker(260);
    QFont font = fControl.font();
    // Without gutterUseFontStyle, the margins use the editor's font at its full size. A shrunk
    // size is never allowed below 1.
    if (fSettings.gutterUseFontStyle)
        font.setPointSize(qMax(1, font.pointSize() - gutterFontShrink));
    fControl.setMarginsFont(font);
    fControl.setMarginsBackgroundColor(back);
    fControl.setMarginsForegroundColor(numbers);
    fControl.setMarginType(symbolMargin, QsciScintilla::SymbolMarginColor);
    fControl.setMarginBackgroundColor(symbolMargin, back);

    TLineNumberGutter &gutter = TLineNumberGutter::of(fControl);
    // Starts from the gutter's present options, so fields not set below, such as highlightText,
    // keep their values.
    TEditorDisplayOptions options = gutter.options();
    options.gutterVisible = fSettings.gutterVisible;
    options.lineNumbers = fSettings.gutterShowLineNumbers;
    options.leadingZeros = fSettings.gutterLeadingZeros;
    options.zeroStart = fSettings.gutterZeroStart;
    options.specialChars = fSettings.option(eoShowSpecialChars);
    // Sizing is handed over before apply, so both changes are in place when apply runs.
    gutter.setSizing({fSettings.gutterAutoSize, fSettings.gutterWidth, fSettings.gutterDigitCount,
                      fSettings.gutterLeftOffset, fSettings.gutterRightOffset});
    gutter.apply(options);
}

// The options the control has a counterpart for; the others are kept and stored as they are
// (the control always widens its scrolling to the longest line and keeps the caret in the text).
void TEditorAppearance::applyOptions(int options)
{
    // optionBit gives each option's mask; a set bit means the option is on.
    const auto on = [options](TEditorOption option) { return (options & optionBit(option)) != 0; };
    fControl.setAutoIndent(on(eoAutoIndent));
    // Inverted: tabs are used for indentation only when TabsToSpaces is off.
    fControl.setIndentationsUseTabs(!on(eoTabsToSpaces));
    fControl.setBackspaceUnindents(on(eoSmartTabDelete));
    fControl.setTabIndents(on(eoSmartTabs));
    // With 1, scrolling stops when the last line reaches the bottom; with 0, the view can scroll
    // past it.
    fControl.SendScintilla(QsciScintilla::SCI_SETENDATLASTLINE, on(eoScrollPastEof) ? 0 : 1);
    fControl.SendScintilla(QsciScintilla::SCI_SETCARETSTYLE,
                           on(eoNoCaret) ? QsciScintilla::CARETSTYLE_INVISIBLE
                                         : QsciScintilla::CARETSTYLE_LINE);
    // Column selection is made with Alt held when the option is set, and with the Super key
    // otherwise.
    fControl.SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONMODIFIER,
                           on(eoAltSetsColumnMode) ? QsciScintilla::SCMOD_ALT
                                                   : QsciScintilla::SCMOD_SUPER);
    // Hide/show gives bars only when they are needed. Without it, both bars stay visible all the
    // time.
    const Qt::ScrollBarPolicy bars =
        on(eoHideShowScrollbars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    fControl.setVerticalScrollBarPolicy(bars);
    fControl.setHorizontalScrollBarPolicy(bars);
    // Home goes to the line's first character that is no blank, or to its very start.
    if (QsciCommand *home = fControl.standardCommands()->find(QsciCommand::VCHome))
        home->setKey(on(eoEnhanceHomeKey) ? int(Qt::Key_Home) : 0);
    // The two commands swap the Home key between them, and a key of 0 unbinds a command, so
    // exactly one of them answers Home.
    if (QsciCommand *home = fControl.standardCommands()->find(QsciCommand::Home))
        home->setKey(on(eoEnhanceHomeKey) ? 0 : int(Qt::Key_Home));
    const bool special = on(eoShowSpecialChars);
    fControl.setWhitespaceVisibility(special ? QsciScintilla::WsVisible
                                             : QsciScintilla::WsInvisible);
    // Line ends are shown together with the whitespace, under the same option.
    fControl.setEolVisibility(special);
}

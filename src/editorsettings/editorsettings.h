#pragma once

#include "editorsettings/colorvalues.h"

#include <QString>

class TIniFile;

// The editor options as the "Options" bit mask stores them: bit n is on when option n is.
enum TEditorOption {
    eoAltSetsColumnMode,
    eoAutoIndent,
    eoAutoSizeMaxScrollWidth,
    eoDisableScrollArrows,
    eoDragDropEditing,
    eoDropFiles,
    eoEnhanceHomeKey,
    eoEnhanceEndKey,
    eoGroupUndo,
    eoHalfPageScroll,
    eoHideShowScrollbars,
    eoKeepCaretX,
    eoNoCaret,
    eoNoSelection,
    eoRightMouseMovesCursor,
    eoScrollByOneLess,
    eoScrollHintFollows,
    eoScrollPastEof,
    eoScrollPastEol,
    eoShowScrollHint,
    eoShowSpecialChars,
    eoSmartTabDelete,
    eoSmartTabs,
    eoSpecialLineDefaultFg,
    eoTabIndent,
    eoTabsToSpaces,
    eoTrimTrailingSpaces,
    editorOptionCount
};

// Font styles as stored: bold 1, italic 2, underline 4, strike-out 8.
enum TFontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr int fontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;
constexpr int editorOptionsMask = (1 << editorOptionCount) - 1;

constexpr int optionBit(TEditorOption option)
{
    return 1 << option;
}

// One editor's look and behaviour as section "Editor" keeps it: colours, font styles and options
// in their stored encodings. The defaults are those of a new editor.
struct TEditorSettings {
    static constexpr const char *Section = "Editor";

    QString font = QStringLiteral("Courier New");
    int fontSize = 10;
    int fontStyle = 0;
    int fontColor = ColorValues::systemColor(ColorValues::clWindowText);
    int options = optionBit(eoAutoIndent) | optionBit(eoDragDropEditing) |
                  optionBit(eoEnhanceEndKey) | optionBit(eoGroupUndo) | optionBit(eoKeepCaretX) |
                  optionBit(eoRightMouseMovesCursor) | optionBit(eoScrollPastEol) |
                  optionBit(eoShowScrollHint) | optionBit(eoTabsToSpaces) |
                  optionBit(eoTrimTrailingSpaces);
    int color = ColorValues::systemColor(ColorValues::clWindow);
    int activeLineColor = ColorValues::clNone;
    int selectedBackground = ColorValues::systemColor(ColorValues::clHighlight);
    int selectedForeground = ColorValues::systemColor(ColorValues::clHighlightText);
    int rightEdgeColor = ColorValues::rgb(0xC0, 0xC0, 0xC0);
    int extraLineSpacing = 0;
    int rightEdge = 80;
    int gutterColor = ColorValues::systemColor(ColorValues::clBtnFace);
    bool gutterAutoSize = true;
    bool gutterVisible = true;
    bool gutterLeadingZeros = false;
    bool gutterShowLineNumbers = true;
    bool gutterUseFontStyle = true;
    bool gutterZeroStart = false;
    int gutterDigitCount = 4;
    int gutterWidth = 30;
    int gutterLeftOffset = 4;
    int gutterRightOffset = 4;

    bool option(TEditorOption o) const { return (options & optionBit(o)) != 0; }
    void setOption(TEditorOption o, bool on)
    {
        options = on ? (options | optionBit(o)) : (options & ~optionBit(o));
    }

    // Reads the section key by key in its order, each with the value held as default; a missing
    // "ActiveLineColor" means none (the caret's line is not marked). Text that is no integer
    // reads as the default; only the four style bits and the 27 option bits count.
    void read(const TIniFile &ini);
    // Writes every key in the section's order ("RightEdgeColor" a second time after
    // "RightEdge").
    void write(TIniFile &ini) const;
    // The keys of the section in the order they are written.
    static QStringList keyOrder();

    bool operator==(const TEditorSettings &) const = default;
};

#pragma once

#include <QString>

class TIniFile;

// What the View menu switches for every editor: the gutter and its line numbers, the special
// characters, and the highlight of the selected text's other occurrences. They are stored with
// the user's editor settings (section "Editor"), the highlight switch program-wide in two places
// that always agree ("colorTextSelect.Visible" of "Editor-additional" and "HighlightText" of
// "main"); reading takes "HighlightText", which decides at start-up.
struct TEditorDisplayOptions {
    bool gutterVisible = true;
    bool lineNumbers = true;
    bool leadingZeros = false;
    bool zeroStart = false;
    bool specialChars = false;
    bool highlightText = true;

    // The editor options a new editor starts with, as the "Options" bit mask stores them.
    static constexpr int defaultOptionsMask = (1 << 1) | (1 << 4) | (1 << 7) | (1 << 8) |
                                              (1 << 11) | (1 << 14) | (1 << 18) | (1 << 19) |
                                              (1 << 25) | (1 << 26);
    static constexpr int showSpecialCharsBit = 1 << 20;
    // Digits the gutter keeps for line numbers at least.
    static constexpr int minimumDigits = 4;

    // Missing keys and values that are no numbers keep the defaults above.
    static TEditorDisplayOptions load(const TIniFile &ini);
    // Writes the switches; the other bits of "Options" stay as they are.
    void save(TIniFile &ini) const;

    // The highlight switch, the one place that reads and writes its two keys: reading takes
    // "HighlightText" of "main" (on only for the text "1"; fallback when it is missing),
    // writing sets both.
    static bool readHighlightText(const TIniFile &ini, bool fallback);
    static void writeHighlightText(TIniFile &ini, bool on);

    // The gutter's text for line (counted from 1) of a document with lineCount lines.
    QString lineNumberText(int line, int lineCount) const;
    // True when the control's own line numbers cannot show what is asked.
    bool needsOwnLineNumbers() const { return leadingZeros || zeroStart; }

    bool operator==(const TEditorDisplayOptions &) const = default;
};

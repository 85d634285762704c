#pragma once

#include "editorsettings/colorvalues.h"

class TIniFile;

// The look of the selected text's other occurrences (section "Editor-additional"), one for
// the whole program: a frame, a text colour and a background, none for what is not drawn, and
// whether they are marked at all. That switch is also "HighlightText" of section "main": both
// are written together, and at start-up "HighlightText" decides.
struct TAdditionalColors {
    static constexpr const char *Section = "Editor-additional";

    int box = ColorValues::systemColor(ColorValues::clWindowFrame);
    int foreground = ColorValues::clNone;
    int background = ColorValues::clNone;
    bool visible = true;

    // Missing keys keep the current values.
    void read(const TIniFile &ini);
    // Writes the three colours and the switch, in both of its places.
    void write(TIniFile &ini) const;
    // The switch as start-up reads it: "HighlightText" of "main", on when it is the text "1".
    static bool readHighlightText(const TIniFile &ini, bool current);

    bool operator==(const TAdditionalColors &) const = default;
};

#pragma once

#include <QPalette>

struct TEditorSettings;

// The whole window takes the look of the colour scheme in use: the editor colours that the
// settings file keeps (section "Editor") make the application's palette.
class TWindowLook
{
public:
    // The desktop's palette when the editor's background is a colour of the desktop's palette
    // or none (as "DEFAULT" has it), else one made from the editor's background, text and
    // selection.
    static QPalette paletteFor(const TEditorSettings &settings);
    // Reads the settings file and gives every window the palette; run before editors take
    // their look, as their colours of the desktop's palette resolve against it.
    static void applyStored();
};

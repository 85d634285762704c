#pragma once

#include "editorsettings/additionalcolors.h"

// The program-wide switches the settings dialog edits, as the main window holds them.
struct TProgramSettings {
    int terminalPosition = 1; // console panel: 0 top, 1 bottom, 2 left, 3 right
    bool autoConnect = true;
    bool fastUpload = false;
    bool hideUpload = true;
    bool checkForUpdates = true;
    int fileManagerDblClick = 0; // 0 Run, 1 View, 2 Activate editor
    bool paramsInProposal = false;
    bool syntaxCheck = true;
    // The selected text's other occurrences: their colours and the "Highlight Text" switch.
    TAdditionalColors highlight;

    bool operator==(const TProgramSettings &) const = default;
};

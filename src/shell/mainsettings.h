#pragma once

#include "platform/formplacementvalues.h"

#include <QPoint>
#include <QRect>
#include <QString>

class TIniFile;

// The main window's layout as the settings file and projects keep it (section "Main").
struct TLayoutSettings {
    int orientation = 1; // console panel: 0 top, 1 bottom, 2 left, 3 right
    int communicationPanelSize = 200;
    int fileManagerSize = 300;
    int fileManagerDblClick = 0; // 0 Run, 1 View, 2 Activate editor
    bool showStatusbar = true;

    // Reads the keys with the current values as defaults. The panel size defaults to 350 beside
    // the editors (orientation 2 or 3), else 200; a size below 10 becomes 30.
    void load(const TIniFile &ini);
    // Writes the size, files-panel width, orientation and double-click keys.
    void save(TIniFile &ini) const;
};

// The on/off settings the program keeps in memory between start-up and closing.
struct TProgramSwitches {
    bool OnFileUpload_dontWait = false;
    bool OnFileUpload_hiddeConversation = true;
    bool AutoConnectOnPortApear = true;
    bool add_params_to_word_list = false;
    bool gbSearchBackwards = false;
    bool gbSearchCaseSensitive = false;
    bool gbSearchFromCaret = false;
    bool gbSearchSelectionOnly = false;

    // The four switches of "Main" are on when the number read equals 1 (the current value is the
    // default); the search options are booleans, false when missing.
    void load(const TIniFile &ini);
    void save(TIniFile &ini) const;
};

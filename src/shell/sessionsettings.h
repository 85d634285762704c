#pragma once

#include "mainsettings.h"

class TIniFile;
struct TSearchOptions;
class TMainForm;

// What the main window remembers between runs: its layout, the program's switches, the recent
// files and the open files with their carets and bookmarks. Projects reuse the layout and the
// open-files parts on their own files.
class TSessionSettings
{
public:
    explicit TSessionSettings(TMainForm &form);

    // Start-up: layout, recent files, the open files (unless a project is remembered, which is
    // opened instead) and the switches. A project named on the command line takes the place of
    // the remembered one.
    void load(const TIniFile &settings, const QString &projectToOpen = {});
    // Closing: writes the layout, recent files, project, open files and switches to the settings
    // file. False when the file could not be written (the user is told once).
    bool save();

    // Window placement and the "Main" layout keys; loading also applies "ShowStatusbar".
    void loadLayout(const TIniFile &ini);
    void saveLayout(TIniFile &ini);
    // Every open editor's file, caret and bookmarks, and the active one.
    void saveOpenFiles(TIniFile &ini);
    // Opens the remembered files (the missing ones are skipped and reported in one warning),
    // restores their carets and bookmarks and makes the remembered active file current.
    void restoreOpenFiles(const TIniFile &ini);

    // The search options that are kept, as the search dialogs left them.
    void keepSearchOptions(const TSearchOptions &search);

    TProgramSwitches switches;
    TLayoutSettings layout;
    // Puts the connection and upload switches into effect.
    void applySwitches();

private:

    TMainForm &fForm;
};

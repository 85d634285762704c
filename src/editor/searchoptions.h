#pragma once

#include <QString>

// The search state shared by the search and replace dialogs and the Find Next and Find
// Previous commands, one set for the program run. backwards, caseSensitive, fromCaret and
// selectionOnly are kept in the settings file.
struct TSearchOptions {
    QString searchText;
    QString replaceText;
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCaret = false;     // the dialog's OK starts at the caret, not the text's start
    bool selectionOnly = false; // search only inside the selection
    bool wholeWords = false;
    bool continueFromCaret = false; // the next search starts at the caret
};

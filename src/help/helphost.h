#pragma once

#include "editor/documentopener.h"

class IProgress;
class QString;
class QWidget;
class TMyESPLanguage;

// What the help viewer and the example viewers need of the program: the current dialect (it
// converts the pages), the progress window, window placement in the settings file, and the
// editor workspace that opens an example's copies. The main window provides it.
class IHelpHost : public IDocumentOpener
{
public:
    virtual TMyESPLanguage *currentESPLanguage() const = 0;
    virtual IProgress &progress() = 0;
    // A window's place under section of the main settings file.
    virtual void LoadFormPlacement(QWidget &window, const QString &section) = 0;
    virtual void SaveFormPlacement(QWidget &window, const QString &section) = 0;
    virtual bool hasOpenEditors() const = 0;
    // Closes every editor; each unsaved one is asked about and may stay.
    virtual void CloseAllEditors() = 0;
};

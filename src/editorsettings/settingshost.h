#pragma once

#include "editorsettings/programsettings.h"

#include <QList>
#include <QString>

class QsciScintilla;

// What the settings command needs of the main window: the program-wide switches, the open
// editors and a way to put saved switches into effect.
class ISettingsHost
{
public:
    virtual ~ISettingsHost() = default;
    virtual TProgramSettings programSettings() const = 0;
    // After "Save": the switches take effect at once (the console panel moves, the upload and
    // connection switches apply).
    virtual void applyProgramSettings(const TProgramSettings &values) = 0;
    // The current document's control and file (null and empty without one).
    virtual QsciScintilla *currentEditorControl() const = 0;
    virtual QString currentFileName() const = 0;
    virtual QList<QsciScintilla *> openEditorControls() const = 0;
};

#pragma once

#include "editorsettings/settingshost.h"

class TCommandsDataModule;
class TMainForm;

// The main window's side of the settings dialog: where its switches live and how saved ones
// take effect.
class TMainSettingsHost final : public ISettingsHost
{
public:
    TMainSettingsHost(TMainForm &form, TCommandsDataModule &look);

    TProgramSettings programSettings() const override;
    void applyProgramSettings(const TProgramSettings &values) override;
    QsciScintilla *currentEditorControl() const override;
    QString currentFileName() const override;
    QList<QsciScintilla *> openEditorControls() const override;

private:
    TMainForm &fForm;
    TCommandsDataModule &fLook;
};

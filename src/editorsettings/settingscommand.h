#pragma once

#include <QObject>

class QAction;
class QWidget;
class ISettingsHost;
class TCommandsDataModule;
class TPropertiesForm;

// The command "&Settings...": opens the settings dialog and, after "Save", gives every open
// editor the saved look and puts the switches into effect.
class TSettingsCommand : public QObject
{
    Q_OBJECT
public:
    TSettingsCommand(ISettingsHost &host, TCommandsDataModule &look, QWidget &window);

    QAction *actSettings;
    // The dialog while it is open (null otherwise).
    TPropertiesForm *dialog() const { return fDialog; }

private:
    void execute();

    ISettingsHost &fHost;
    TCommandsDataModule &fLook;
    QWidget &fWindow;
    TPropertiesForm *fDialog = nullptr;
};

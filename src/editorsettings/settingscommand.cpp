/*
 * Wires the Settings action to a modal properties dialog. If the user accepts it, the saved
 * settings are pushed out in order: the palette, the stored editor look on every open editor, the
 * program switches, and three ini switches.
 */
#include "settingscommand.h"

#include "editorsettings/commandsdatamodule.h"
#include "editorsettings/propertiesform.h"
#include "editorsettings/settingshost.h"
#include "editorsettings/windowlook.h"
#include "platform/settingsvalues.h"

#include <QAction>
#include <QWidget>
#include <memory>

namespace
{

QString oneOrZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The action and the command are both children of window, so they are freed with it.
TSettingsCommand::TSettingsCommand(ISettingsHost &host, TCommandsDataModule &look, QWidget &window)
    : QObject(&window), fHost(host), fLook(look), fWindow(window)
{
    actSettings = new QAction(QStringLiteral("&Settings..."), &window);
    actSettings->setObjectName(QStringLiteral("actSettings"));
    actSettings->setToolTip(QStringLiteral("Settings"));
    window.addAction(actSettings);
    connect(actSettings, &QAction::triggered, this, &TSettingsCommand::execute);
}

void TSettingsCommand::execute()
{
    // A trigger that arrives while the dialog's modal loop runs is ignored, so only one dialog can
    // be open.
    if (fDialog)
        return;
    const auto dialog = std::make_unique<TPropertiesForm>(
        fHost.currentEditorControl(), fHost.currentFileName(), fHost.programSettings(), &fWindow);
    // fDialog points to the dialog only while exec runs. It is cleared before the unique_ptr frees
    // the dialog, so dialog() never returns a dangling pointer.
    fDialog = dialog.get();
    const bool saved = dialog->exec() == QDialog::Accepted;
    fDialog = nullptr;
    if (!saved)
        return;
    // The palette first: the editors' colours of the desktop's palette resolve against it.
    TWindowLook::applyStored();
    // The data module reloads the stored look before applying it, because the dialog wrote it to
    // the settings file.
    fLook.loadFromSettings();
    for (QsciScintilla *control : fHost.openEditorControls())
        fLook.applyStoredLook(*control);
    // The dialog is still owned by the unique_ptr until the method returns, so its values can
    // still be read here.
    const TProgramSettings &values = dialog->values();
    fHost.applyProgramSettings(values);
    WriteIniValue(QStringLiteral("Main"), QStringLiteral("CheckForUpdates"),
                  oneOrZero(values.checkForUpdates));
    WriteIniValue(QStringLiteral("main"), QStringLiteral("SyntaxCheck"),
                  oneOrZero(values.syntaxCheck));
    WriteIniValue(QStringLiteral("main"), QStringLiteral("HighlightText"),
                  oneOrZero(values.highlight.visible));
}

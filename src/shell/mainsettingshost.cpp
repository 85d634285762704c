/*
 * Connects the settings dialog to the main window. It gathers the values the dialog shows from the
 * session's switches, the form, the look module and the main settings file. Edited values go back
 * into the session, which pushes them on to the console, upload and search. A new terminal
 * position rearranges the form, and after every apply the View menu switches are reloaded from the
 * main settings file. It also lists the current and all open editor controls.
 */
#include "mainsettingshost.h"

#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/viewswitches.h"
#include "editorsettings/commandsdatamodule.h"
#include "mainform.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/settingsvalues.h"
#include "sessionsettings.h"

namespace
{

// True for the two orientations that place the panel beside the editors, left or right.
bool beside(int orientation)
{
    return orientation == 2 || orientation == 3;
}

} // namespace

TMainSettingsHost::TMainSettingsHost(TMainForm &form, TCommandsDataModule &look)
    : fForm(form), fLook(look)
{
}

TProgramSettings TMainSettingsHost::programSettings() const
{
    const TSessionSettings &session = *fForm.session();
    TProgramSettings values;
    values.terminalPosition = fForm.MainFormOrientation();
    values.autoConnect = session.switches.AutoConnectOnPortApear;
    values.fastUpload = session.switches.OnFileUpload_dontWait;
    values.hideUpload = session.switches.OnFileUpload_hiddeConversation;
    values.paramsInProposal = session.switches.add_params_to_word_list;
    // Taken straight from the main settings file, not from the session. A missing key counts as
    // on, and any value other than 1 counts as off.
    values.checkForUpdates =
        ReadIniValue(QStringLiteral("Main"), QStringLiteral("CheckForUpdates"), "1").toInt() == 1;
    values.fileManagerDblClick = session.layout.fileManagerDblClick;
    values.syntaxCheck = fForm.syntaxCheckOn();
    values.highlight = fLook.highlightColors();
    // Visibility comes from the form and overrides whatever the look module's colors carry.
    values.highlight.visible = fForm.highlightTextOn();
    return values;
}

void TMainSettingsHost::applyProgramSettings(const TProgramSettings &values)
{
    TSessionSettings &session = *fForm.session();
    session.switches.AutoConnectOnPortApear = values.autoConnect;
    session.switches.OnFileUpload_dontWait = values.fastUpload;
    session.switches.OnFileUpload_hiddeConversation = values.hideUpload;
    session.switches.add_params_to_word_list = values.paramsInProposal;
    // Pushes the switches out before any layout change. Search options are pushed from the stored
    // switches as well.
    session.applySwitches();
    session.layout.fileManagerDblClick = values.fileManagerDblClick;
    fForm.setSyntaxCheck(values.syntaxCheck);
    // Example: moving from 1 (bottom) to 3 (right) crosses from below to beside, so the size
    // resets to 350. Moving from 2 to 3 keeps the current size.
    if (values.terminalPosition != fForm.MainFormOrientation()) {
        // Beside the editors the panel starts as wide as usual there, above or below as high.
        if (beside(values.terminalPosition) != beside(fForm.MainFormOrientation()))
            fForm.setCommunicationPanelSize(beside(values.terminalPosition) ? 350 : 200);
        fForm.setMainFormOrientation(values.terminalPosition);
        fForm.SetFormOrientation();
    }
    // The View menu's switches follow what was saved.
    fForm.editorCommands()->viewSwitches().load(TIniFile(appPaths().mainIniFile));
}

QsciScintilla *TMainSettingsHost::currentEditorControl() const
{
    return fForm.LastSynEdit();
}

QString TMainSettingsHost::currentFileName() const
{
    const TEditor *editor = fForm.LastEditor();
    // Empty when there is no last editor.
    return editor ? editor->FileName() : QString();
}

QList<QsciScintilla *> TMainSettingsHost::openEditorControls() const
{
    QList<QsciScintilla *> controls;
    TEditorFactory &factory = fForm.editorCommands()->factory();
    for (int i = 0; i < factory.EditorCount(); ++i) {
        // Editors without a control are skipped, so the list can be shorter than the editor count.
        if (QsciScintilla *control = factory.editorAt(i)->EditorControl())
            controls.append(control);
    }
    return controls;
}

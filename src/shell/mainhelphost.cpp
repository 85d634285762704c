/*
 * Implements the help host by handing each request to the main form: the ESP language, its
 * progress form, opening a file, and the editor pages. Window placement goes to the free placement
 * functions with no settings file given.
 */
#include "mainhelphost.h"

#include "editor/editorcommands.h"
#include "mainform.h"
#include "platform/formplacement.h"
#include "platform/progressform.h"

TMyESPLanguage *TMainHelpHost::currentESPLanguage() const
{
    return fForm.currentESPLanguage();
}

IProgress &TMainHelpHost::progress()
{
    // The form's progress form is dereferenced here, so it must exist whenever a viewer asks for
    // progress.
    return *fForm.progressForm();
}

void TMainHelpHost::LoadFormPlacement(QWidget &window, const QString &section)
{
    ::LoadFormPlacement(window, nullptr, section);
}

void TMainHelpHost::SaveFormPlacement(QWidget &window, const QString &section)
{
    ::SaveFormPlacement(window, nullptr, section);
}

void TMainHelpHost::DoOpenFile(const QString &fileName)
{
    fForm.DoOpenFile(fileName);
}

bool TMainHelpHost::hasOpenEditors() const
{
    // Editors count as open while the editor commands hold at least one page.
    return fForm.editorCommands()->pages()->count() > 0;
}

void TMainHelpHost::CloseAllEditors()
{
    fForm.editorCommands()->CloseAll();
}

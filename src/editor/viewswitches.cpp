/*
 * Builds six checkable actions on the window and keeps one TEditorDisplayOptions copy as the
 * program-wide switches. load fills that copy from the settings and pushes it to every form.
 * switchFlipped reads all six check states back into it, saves it and pushes it again.
 * UpdateActionsUsingSynEdit works the other way and sets the check marks from the current form.
 * setChecked does not emit triggered, so refreshing the marks never runs switchFlipped.
 */
#include "viewswitches.h"

#include "editor/editorform.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/settingsvalues.h"

#include <QAction>
#include <QMenu>

TViewSwitches::TViewSwitches(QWidget &window, std::function<TEditorForm *()> currentForm,
                             std::function<QList<TEditorForm *>()> allForms)
    : QObject(&window), fCurrentForm(std::move(currentForm)), fAllForms(std::move(allForms))
{
    actGutterVisible = makeSwitch(window, "actGutterVisible", QStringLiteral("Visible"));
    actGutterLineNumbers = makeSwitch(window, "actGutterLineNumber", QStringLiteral("Line Number"));
    actGutterLeadingZeros =
        makeSwitch(window, "actGutterLeadingZeros", QStringLiteral("Leading Zeros"));
    actGutterZeroStart = makeSwitch(window, "actGutterZeroStart", QStringLiteral("Zero Start"));
    actSpecialChars = makeSwitch(window, "actSpecialChars", QStringLiteral("Special Chars"));
    actHighlightText = makeSwitch(window, "actHighlightText", QStringLiteral("Highlight Text"));
    // Gives the marks a first state from the current form, or from fOptions's default-constructed
    // values when there is no form, before any settings are loaded.
    UpdateActionsUsingSynEdit();
}

QAction *TViewSwitches::makeSwitch(QWidget &window, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, &window);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    // A flip by the user (not by the check marks following the editor) applies the switch.
    connect(action, &QAction::triggered, this, &TViewSwitches::switchFlipped);
    return action;
}

void TViewSwitches::load(const TIniFile &settings)
{
    fOptions = TEditorDisplayOptions::load(settings);
    for (TEditorForm *form : fAllForms())
        applyTo(*form);
    // The forms now carry the loaded values, so the marks are refreshed from them.
    UpdateActionsUsingSynEdit();
}

void TViewSwitches::applyTo(TEditorForm &form) const
{
    form.applyDisplayOptions(fOptions);
}

void TViewSwitches::addToMenu(QMenu &menu)
{
    QMenu *gutter = menu.addMenu(QStringLiteral("Gutter"));
    gutter->setObjectName(QStringLiteral("mnuGutter"));
    gutter->addActions(
        {actGutterVisible, actGutterLineNumbers, actGutterLeadingZeros, actGutterZeroStart});
    menu.addAction(actSpecialChars);
    menu.addAction(actHighlightText);
}

void TViewSwitches::UpdateActionsUsingSynEdit()
{
    TEditorForm *form = fCurrentForm();
    // With no form open, the shared copy is shown instead.
    const TEditorDisplayOptions &shown = form ? form->displayOptions() : fOptions;
    actGutterVisible->setChecked(shown.gutterVisible);
    actGutterLineNumbers->setChecked(shown.lineNumbers);
    actGutterLeadingZeros->setChecked(shown.leadingZeros);
    actGutterZeroStart->setChecked(shown.zeroStart);
    actSpecialChars->setChecked(shown.specialChars);
    // Highlight Text always shows the shared copy, even while a form is open.
    actHighlightText->setChecked(fOptions.highlightText);
}

void TViewSwitches::switchFlipped()
{
    // Without a document the switches have nothing to act on.
    if (!fCurrentForm()) {
        // Qt has already toggled the clicked action, so refreshing the marks undoes the click.
        UpdateActionsUsingSynEdit();
        return;
    }
    // Kept so that the signal fires only when this switch really changed, and not when only a
    // gutter switch was flipped.
    const bool highlightWas = fOptions.highlightText;
    // All six switches are read back, not just the flipped one. Because the marks showed the
    // current form, flipping one switch also copies that form's other switches to every form.
    fOptions.gutterVisible = actGutterVisible->isChecked();
    fOptions.lineNumbers = actGutterLineNumbers->isChecked();
    fOptions.leadingZeros = actGutterLeadingZeros->isChecked();
    fOptions.zeroStart = actGutterZeroStart->isChecked();
    fOptions.specialChars = actSpecialChars->isChecked();
    fOptions.highlightText = actHighlightText->isChecked();
    // A fresh file object on the main settings file. saveSettingsFile then writes it out after the
    // switches are stored in it.
    TIniFile settings(appPaths().mainIniFile);
    fOptions.save(settings);
    saveSettingsFile(settings);
    for (TEditorForm *form : fAllForms())
        applyTo(*form);
    // Emitted after every form has the new options.
    if (highlightWas != fOptions.highlightText)
        emit highlightTextChanged(fOptions.highlightText);
}

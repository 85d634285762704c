#pragma once

#include "editor/editordisplayoptions.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TIniFile;
class TEditorForm;

// The View menu's switches: "Gutter" with "Visible", "Line Number", "Leading Zeros" and
// "Zero Start", then "Special Chars" and "Highlight Text". Flipping one applies it to every
// open editor and stores it in the settings file; the check marks follow the current editor.
class TViewSwitches : public QObject
{
    Q_OBJECT
public:
    // currentForm gives the current document's form (null without one); allForms every open
    // document's form.
    TViewSwitches(QWidget &window, std::function<TEditorForm *()> currentForm,
                  std::function<QList<TEditorForm *>()> allForms);

    // Reads the switches from the settings file (start-up).
    void load(const TIniFile &settings);
    const TEditorDisplayOptions &options() const { return fOptions; }
    // Gives a newly opened editor the switches.
    void applyTo(TEditorForm &form) const;
    // The check marks show the current editor's switches (run when the interface is idle).
    void UpdateActionsUsingSynEdit();

    // Adds the "Gutter" submenu and the other switches to the menu.
    void addToMenu(QMenu &menu);

    QAction *actGutterVisible, *actGutterLineNumbers, *actGutterLeadingZeros, *actGutterZeroStart,
        *actSpecialChars, *actHighlightText;

signals:
    void highlightTextChanged(bool on);

private:
    QAction *makeSwitch(QWidget &window, const char *name, const QString &caption);
    void switchFlipped();

    std::function<TEditorForm *()> fCurrentForm;
    std::function<QList<TEditorForm *>()> fAllForms;
    TEditorDisplayOptions fOptions;
};

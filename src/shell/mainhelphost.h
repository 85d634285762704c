/*
 * Declares the help host that the main window gives to the viewers. It holds only a reference to
 * the form, so the form must outlive it.
 */
#pragma once

#include "help/helphost.h"

class TMainForm;

// The main window's side of the help and example viewers.
class TMainHelpHost final : public IHelpHost
{
public:
    explicit TMainHelpHost(TMainForm &form) : fForm(form) {}

    TMyESPLanguage *currentESPLanguage() const override;
    IProgress &progress() override;
    void LoadFormPlacement(QWidget &window, const QString &section) override;
    void SaveFormPlacement(QWidget &window, const QString &section) override;
    void DoOpenFile(const QString &fileName) override;
    bool hasOpenEditors() const override;
    void CloseAllEditors() override;

private:
    // Not owned; every call goes through this form.
    TMainForm &fForm;
};

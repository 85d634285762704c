#pragma once

#include "myesplanguage.h"

// The MicroPython firmware's prompt ">>>".
class TPythonLanguage : public TMyESPLanguage
{
public:
    explicit TPythonLanguage(IDialectHost &host);

    bool askEspInfo() override;
    bool formatFS() override;
    bool espDeleteFile(const QString &fn, bool refreshFilesList) override;
    bool espCompileFile(const QString &fn, bool refreshFilesList) override;
    bool canExecuteSelectedFiles(const QString &fn) const override;
    bool espRunFile(const QString &fn) override;
    QString espHexView(const QString &fn) override;
    bool espRestart() override;

    QStringList uploadCommands(const QString &name, const TFileLines &file) const override;
    QString listCommand() const override;
    QString readCommand(const QString &fn, const QString &marker) const override;
    int readWaitCount() const override { return 2000; }
    // MicroPython prints its text as UTF-8.
    int codePage() const override { return 65001; }

    // line as the inside of a single-quoted Python string that gives back line unchanged.
    static QString escapeLine(const QString &line);
};

#pragma once

#include "myesplanguage.h"

// The NodeMCU firmware's Lua prompt ">".
class TLuaLanguage : public TMyESPLanguage
{
public:
    explicit TLuaLanguage(IDialectHost &host);

    bool askEspInfo() override;
    bool formatFS() override;
    bool espDeleteFile(const QString &fn, bool refreshFilesList) override;
    bool espCompileFile(const QString &fn, bool refreshFilesList) override;
    bool canCompileSelectedFiles(const QString &fn) const override;
    bool canExecuteSelectedFiles(const QString &fn) const override;
    bool espRunFile(const QString &fn) override;
    QString espHexView(const QString &fn) override;
    bool espRestart() override;

    QStringList uploadCommands(const QString &name, const TFileLines &file) const override;
    QString listCommand() const override;
    QString readCommand(const QString &fn, const QString &marker) const override;
    int readWaitCount() const override { return 200; }

    // The lines of the hex dump program for fn, sent one by one.
    static QStringList hexDumpScript(const QString &fn);
    // text in a long bracket whose closing bracket text does not hold: level 2 unless the text
    // needs a higher one.
    static QString longString(const QString &text);
};

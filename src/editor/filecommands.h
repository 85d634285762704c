/*
 * The File menu asks through it whether Close, Print, Save and Save As apply now, and runs them;
 * both saves return success.
 */
#pragma once

// The File menu's view of the current document.
class IFileCommands
{
public:
    virtual ~IFileCommands() = default;
    virtual bool CloseEnabled() const = 0;
    virtual bool PrintEnabled() const = 0;
    virtual bool SaveEnabled() const = 0;
    virtual bool SaveAsEnabled() const = 0;
    virtual void ExecuteClose() = 0;
    virtual void ExecutePrint() = 0;
    virtual bool ExecuteSave() = 0;
    virtual bool ExecuteSaveAs() = 0;
};

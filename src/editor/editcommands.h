/*
 * Interface through which the Edit menu asks the current document which commands apply and carries
 * them out.
 */
#pragma once

// The Edit menu's view of the current document; every test is false without form.
class IEditCommands
{
public:
    // Virtual destructor: deleting through this interface runs the implementer's destructor.
    virtual ~IEditCommands() = default;
    virtual bool CopyEnabled() const = 0;
    virtual bool CutEnabled() const = 0;
    virtual bool DeleteEnabled() const = 0;
    virtual bool PasteEnabled() const = 0;
    virtual bool RedoEnabled() const = 0;
    virtual bool SelectAllEnabled() const = 0;
    virtual bool UndoEnabled() const = 0;
    virtual bool IndentEnabled() const = 0;
    virtual void ExecuteCopy() = 0;
    virtual void ExecuteCut() = 0;
    virtual void ExecuteDelete() = 0;
    virtual void ExecutePaste() = 0;
    virtual void ExecuteRedo() = 0;
    virtual void ExecuteSelectAll() = 0;
    virtual void ExecuteUndo() = 0;
    virtual void ExecuteBlockIndent() = 0;
    virtual void ExecuteBlockUnindent() = 0;
    // Go to line has no Enabled query of its own.
    virtual void ExecuteGotoLine() = 0;
};

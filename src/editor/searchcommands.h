#pragma once

// The search commands' view of the current document. The search and replace dialogs attach
// through ExecuteFind and ExecuteReplace.
class ISearchCommands
{
public:
    virtual ~ISearchCommands() = default;
    virtual bool FindEnabled() const = 0;
    virtual bool FindNextEnabled() const = 0;
    virtual bool FindPreviousEnabled() const = 0;
    virtual bool ReplaceEnabled() const = 0;
    virtual void ExecuteFind() = 0;
    virtual void ExecuteFindNext() = 0;
    virtual void ExecuteFindPrevious() = 0;
    virtual void ExecuteReplace() = 0;
};

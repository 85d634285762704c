#pragma once

#include <QString>

struct lua_State;

// A Lua engine for checking scripts written for a board. The script runs on the desktop, so
// the engine keeps it away from the desktop: no io library, of os only the clock and date
// functions, no C modules and no binary chunks; dofile, loadfile and require read only regular Lua
// files below the script's folder; print writes nothing; memory is capped; pattern searches
// whose backtracking could run for hours are refused. The firmware's Lua 5.1 names that 5.3
// dropped (unpack, loadstring, math.pow) are there.
class TLuaSandbox
{
public:
    static constexpr size_t MemoryLimit = 64 * 1024 * 1024;
    // The registry key of the stand-in value of the firmware's objects.
    static constexpr const char *stubKey = "zarvex.stub";

    explicit TLuaSandbox(size_t memoryLimit = MemoryLimit);
    ~TLuaSandbox();
    TLuaSandbox(const TLuaSandbox &) = delete;
    TLuaSandbox &operator=(const TLuaSandbox &) = delete;

    lua_State *state() const { return fState; }
    // The folder scripts may read from (empty: none).
    void setScriptFolder(const QString &folder);

private:
    lua_State *fState = nullptr;
    size_t fUsed = 0;
    size_t fMemoryLimit;
    QString fFolder;

    static void *allocate(void *ud, void *block, size_t oldSize, size_t newSize);
    friend struct TSandboxAccess;
};

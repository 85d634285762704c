#pragma once

#include "codeintel/interpreter.h"

#include <memory>

class TLuaSandbox;
struct lua_State;
struct lua_Debug;

// The checker of Lua scripts: runs the script in a sandboxed Lua 5.3 engine after the
// environment script that stubs the firmware's objects, so that syntax errors, calls of
// undefined names and wrong uses of values show up. A line guard stops a run after 1000
// executed lines; after each error the check goes on with the lines that follow it.
class TLuaInterpreter final : public TInterpreter
{
public:
    static constexpr int LineLimit = 1000;
    static inline const QString loopStopHint =
        QStringLiteral("Cannot parse this code. The interpretation stops here.");
    static inline const QString loopStopError =
        QStringLiteral("Cannot parse the source, it looks like a permanent loop.");

    explicit TLuaInterpreter(const QString &keywordFile);
    ~TLuaInterpreter() override;

    void Open() override;
    void Close() override;
    void LoadLib() override {}
    bool LibraryLoaded() const override { return true; }
    void PrepareEnv() override;
    void ParseCodeText() override;
    TProblemRecord ParseError(const QString &message, const QString &code) override;
    TExecStatusRecord DoString(const QString &text) override;
    TExecStatusRecord ParseString(const QString &text) override;

    static const QString &environmentScript();

private:
    TExecStatusRecord statusInto(int status, const QString &code);
    TExecStatusRecord guardedRun(const QString &text);
    static void lineHook(lua_State *L, lua_Debug *ar);

    std::unique_ptr<TLuaSandbox> fSandbox;
    int fRemovedLines = 0;
};

#pragma once

#include "codeintel/interpreter.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <memory>

class TLuaSandbox;
struct lua_State;
struct lua_Debug;

// The checker of Lua scripts: compiles the text, and runs it in a sandboxed Lua 5.3 engine
// after the environment script that stubs the firmware's objects, so that syntax errors, calls
// of undefined names and wrong uses of values show up. A syntax error is the one problem of a
// check, as a compiler reports it. A line guard stops a run after 1000 executed lines and ends
// the check. After a run-time error the check goes on with the next whole statement of the
// text's top level, keeping the values of the top level's local names, so that one check can
// report several problems without false ones from a run started inside a block.
class TLuaInterpreter final : public TInterpreter
{
public:
    static constexpr int LineLimit = 1000;
    // Texts larger than this are compiled, not run.
    static constexpr qsizetype RunSizeLimit = 1024 * 1024;
    // What the runs after errors may compile in all, and how many problems a check reports.
    static constexpr qsizetype RerunCompileBudget = 4 * 1024 * 1024;
    static constexpr int ProblemLimit = 100;
    static inline const QString loopStopHint =
        QStringLiteral("Cannot parse this code. The interpretation stops here.");
    static inline const QString loopStopError =
        QStringLiteral("Cannot parse the source, it looks like a permanent loop.");
    static inline const QString compiledOnlyRemark =
        QStringLiteral("larger than 1 MB: checked for syntax only, not run");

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

    // The memory the script's engine may take (the engine's own allocations).
    void setMemoryLimit(size_t bytes) { fMemoryLimit = bytes; }

    static const QString &environmentScript();
    // The environment script to use instead of the keyword file's (a check worker gets it
    // from the program).
    static void setEnvironmentScript(const QString &script);

private:
    struct TRun;

    TExecStatusRecord statusInto(int status, const QString &code);
    bool loadChunk(const QByteArray &source, qsizetype from);
    int guardedCall(int arguments);
    bool checkRuns(const QByteArray &source);
    bool reportRunError(int status, const QByteArray &source, qsizetype from);
    int textLine(const QString &message) const;
    int pushResumeValues(int captured, int stubs);
    static void lineHook(lua_State *L, lua_Debug *ar);
    static int errorHandler(lua_State *L);

    std::unique_ptr<TLuaSandbox> fSandbox;
    size_t fMemoryLimit;
    // The chunk under check: its names as the engine gives them and where its lines start.
    QSet<QByteArray> fChunkNames; // as the engine has them, "=" first
    QByteArray fShortName;        // of the piece running now
    QList<qsizetype> fLineStarts; // where the text's lines start: their count too
    // Where the last run stopped: its top-level line and whether the line guard stopped it.
    int fTopLine = 0;
    int fReachedLine = 1;
    int fGuardLine = 0;
    int fGuardedLines = 0;
    bool fLineLimitHit = false;
};

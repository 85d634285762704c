#include "luainterpreter.h"

#include "codeintel/luaenvironment.h"
#include "codeintel/luasandbox.h"

#include <lua.hpp>

#include <QFileInfo>

namespace
{

// The loop guard is shared: one guarded run at a time, on the interface thread.
int guardedLines = 0;
TLuaInterpreter *guardedChecker = nullptr;
QString environment;

} // namespace

TLuaInterpreter::TLuaInterpreter(const QString &keywordFile) : TInterpreter(keywordFile)
{
    if (environment.isEmpty() && QFileInfo::exists(keywordFile))
        environment = TLuaEnvironment::load(keywordFile);
}

TLuaInterpreter::~TLuaInterpreter()
{
    Close();
}

const QString &TLuaInterpreter::environmentScript()
{
    return environment;
}

void TLuaInterpreter::Open()
{
    if (FOpened)
        return;
    fSandbox = std::make_unique<TLuaSandbox>();
    if (!fSandbox->state()) {
        fSandbox.reset();
        return;
    }
    FOpened = true;
}

void TLuaInterpreter::Close()
{
    if (!FOpened)
        return;
    FOpened = false;
    fSandbox.reset();
}

void TLuaInterpreter::PrepareEnv()
{
    const QString script = environment;
    if (!script.isEmpty())
        DoString(script);
}

TExecStatusRecord TLuaInterpreter::statusInto(int status, const QString &code)
{
    TExecStatusRecord result = ExecStatusOk;
    if (status == LUA_OK)
        return result;
    lua_State *L = fSandbox->state();
    const char *text = lua_tostring(L, -1);
    const QString message = text ? QString::fromUtf8(text) : QString();
    result.status = execError;
    result.problem = ParseError(message, code);
    lua_settop(L, -2);
    return result;
}

TExecStatusRecord TLuaInterpreter::DoString(const QString &text)
{
    Open();
    if (!FOpened)
        return ExecStatusOk;
    lua_State *L = fSandbox->state();
    fSandbox->setScriptFolder(FFileName.isEmpty() ? QString()
                                                  : QFileInfo(FFileName).absolutePath());
    const QByteArray source = text.toUtf8();
    int status = luaL_loadstring(L, source.constData());
    if (status == LUA_OK)
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    const TExecStatusRecord result = statusInto(status, text);
    lua_settop(L, 0);
    return result;
}

TExecStatusRecord TLuaInterpreter::ParseString(const QString &text)
{
    Open();
    if (!FOpened)
        return ExecStatusOk;
    lua_State *L = fSandbox->state();
    const QByteArray source = text.toUtf8();
    const int status = luaL_loadstring(L, source.constData());
    const TExecStatusRecord result = statusInto(status, text);
    lua_settop(L, 0);
    return result;
}

void TLuaInterpreter::lineHook(lua_State *L, lua_Debug *ar)
{
    if (ar->event != LUA_HOOKLINE)
        return;
    if (++guardedLines <= LineLimit)
        return;
    if (guardedChecker && guardedChecker->FOnErrorAdd) {
        TProblemRecord problem;
        problem.lineNumber = ar->currentline + guardedChecker->fRemovedLines;
        problem.offset = -1;
        problem.hint = loopStopHint;
        problem.error = loopStopError;
        guardedChecker->FOnErrorAdd(problem);
    }
    // Raised with the running chunk's name and line, so that the stop is a problem of its own.
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(L, "%s:%d: Too Many Lines Error", ar->short_src, ar->currentline);
    lua_error(L);
}

TExecStatusRecord TLuaInterpreter::guardedRun(const QString &text)
{
    Open();
    if (!FOpened)
        return ExecStatusOk;
    guardedLines = 0;
    guardedChecker = this;
    lua_sethook(fSandbox->state(), lineHook, LUA_MASKLINE, 0);
    const TExecStatusRecord result = DoString(text);
    lua_sethook(fSandbox->state(), nullptr, 0, 0);
    guardedChecker = nullptr;
    return result;
}

void TLuaInterpreter::ParseCodeText()
{
    raiseStart();
    if (lneSep.isEmpty())
        FindLinaSeparator();
    QString rest = CodeText;
    const int lineCount = int(CodeText.count(lneSep)) + 1;
    try {
        PrepareEnv();
        fRemovedLines = 0;
        for (int runs = 1; !rest.isEmpty() && runs <= lineCount + 1; ++runs) {
            const TExecStatusRecord result = guardedRun(rest);
            if (result.status == execOK)
                break;
            const int line = result.problem.lineNumber;
            if (line == 0)
                break;
            TProblemRecord problem = result.problem;
            problem.lineNumber = fRemovedLines + line;
            reportProblem(problem);
            fRemovedLines += line;
            if (line < 0) {
                rest.clear();
                break;
            }
            // The next run starts after the line of the error; after the last line nothing
            // is left to run.
            for (int n = 0; n < line && !rest.isEmpty(); ++n) {
                const qsizetype end = rest.indexOf(lneSep);
                rest.remove(0, end < 0 ? rest.size() : end + lneSepLen);
            }
        }
    } catch (...) {
        // A failure of the engine ends the check; what was found stays reported.
    }
    raiseFinish();
}

TProblemRecord TLuaInterpreter::ParseError(const QString &message, const QString &code)
{
    TProblemRecord problem;
    problem.error = message;
    const auto namedProblem = [&](const QString &name) {
        problem.lineNumber = FindLineByCode(code, name);
        problem.hint = message;
        problem.word = name;
        problem.offset = 0;
    };
    static const QString moduleMarker = QStringLiteral("error loading module '");
    static const QString openMarker = QStringLiteral("cannot open ");
    if (const qsizetype at = message.indexOf(moduleMarker); at >= 0) {
        const qsizetype start = at + moduleMarker.size();
        namedProblem(message.mid(start, message.indexOf(QLatin1Char('\''), start) - start));
        return problem;
    }
    if (const qsizetype at = message.indexOf(openMarker); at >= 0) {
        const qsizetype start = at + openMarker.size();
        const qsizetype end = message.indexOf(QLatin1Char(':'), start);
        namedProblem(end < 0 ? message.mid(start) : message.mid(start, end - start));
        return problem;
    }
    // "<chunk>:<line>:<message>", where the chunk may hold colons not followed by a digit.
    for (qsizetype i = 0; i < message.size(); ++i) {
        if (message.at(i) != QLatin1Char(':'))
            continue;
        qsizetype digitsEnd = i + 1;
        while (digitsEnd < message.size() && message.at(digitsEnd).isDigit())
            ++digitsEnd;
        if (digitsEnd == i + 1) {
            ++i; // the colon and the character after it are passed over
            continue;
        }
        if (digitsEnd >= message.size() || message.at(digitsEnd) != QLatin1Char(':'))
            continue;
        const QString chunk = message.left(i);
        problem.lineNumber = message.mid(i + 1, digitsEnd - i - 1).toInt();
        problem.hint = message.mid(digitsEnd + 1);
        problem.offset = 0;
        const qsizetype firstQuote = chunk.indexOf(QLatin1Char('"'));
        const qsizetype lastQuote = chunk.lastIndexOf(QLatin1Char('"'));
        if (firstQuote >= 0 && lastQuote > firstQuote) {
            QString word = chunk.mid(firstQuote + 1, lastQuote - firstQuote - 1);
            const qsizetype lineEnd = word.indexOf(QLatin1Char('\r'));
            problem.word = lineEnd < 0 ? word : word.left(lineEnd);
        } else {
            problem.word = chunk;
        }
        return problem;
    }
    return problem;
}

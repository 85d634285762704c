#include "luainterpreter.h"

#include "codeintel/luaenvironment.h"
#include "codeintel/luasandbox.h"
#include "codeintel/luastatements.h"

#include <lua.hpp>

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <new>

namespace
{

QString environment;
bool environmentGiven = false;

// Registry keys of the running check.
const char *const checkerKey = "zarvex.checker";
const char *const mainChunkKey = "zarvex.mainchunk";
const char *const localNamesKey = "zarvex.localnames";
const char *const localValuesKey = "zarvex.localvalues";

// The offsets where the lines of a text start; a line ends at "\n", "\r", "\r\n" or "\n\r",
// as the engine counts lines.
QList<qsizetype> lineStarts(const QByteArray &text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size();) {
        const char c = text.at(i++);
        if (c != '\n' && c != '\r')
            continue;
        if (i < text.size() && (text.at(i) == '\n' || text.at(i) == '\r') && text.at(i) != c)
            ++i;
        starts.append(i);
    }
    return starts;
}

// The name the engine gives a chunk loaded from a string: [string "its first line..."].
QByteArray shortSourceName(const QByteArray &piece)
{
    constexpr qsizetype room = 45;
    const qsizetype lineEnd = piece.indexOf('\n');
    const QByteArray head =
        lineEnd < 0 && piece.size() < room
            ? piece
            : piece.left(qMin(lineEnd < 0 ? piece.size() : lineEnd, room)) + "...";
    return "[string \"" + head + "\"]";
}

int loadBuffer(lua_State *L, const QByteArray &source, const QByteArray &shortName)
{
    const QByteArray chunkName = '=' + shortName;
    return luaL_loadbufferx(L, source.constData(), size_t(source.size()), chunkName.constData(),
                            "t");
}

// The error on the stack's top as text; a message of megabytes is cut, as nobody reads it whole.
QString errorText(lua_State *L)
{
    constexpr qsizetype longestMessage = 64 * 1024;
    if (const char *text = lua_tostring(L, -1))
        return QString::fromUtf8(text, qMin(qsizetype(lua_rawlen(L, -1)), longestMessage));
    return QStringLiteral("(error object is a %1 value)")
        .arg(QString::fromUtf8(luaL_typename(L, -1)));
}

bool namesAFile(const QString &message)
{
    return message.contains(QLatin1String("error loading module '")) ||
           message.contains(QLatin1String("cannot open "));
}

TLuaInterpreter *checkerOf(lua_State *L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, checkerKey);
    auto *checker = static_cast<TLuaInterpreter *>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return checker;
}

} // namespace

TLuaInterpreter::TLuaInterpreter(const QString &keywordFile)
    : TInterpreter(keywordFile), fMemoryLimit(TLuaSandbox::MemoryLimit)
{
    if (!environmentGiven && environment.isEmpty() && QFileInfo::exists(keywordFile))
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

void TLuaInterpreter::setEnvironmentScript(const QString &script)
{
    environment = script;
    environmentGiven = true;
}

void TLuaInterpreter::Open()
{
    if (FOpened)
        return;
    fSandbox = std::make_unique<TLuaSandbox>(fMemoryLimit);
    if (!fSandbox->state()) {
        fSandbox.reset();
        return;
    }
    lua_State *L = fSandbox->state();
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, checkerKey);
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
    result.status = execError;
    result.problem = ParseError(errorText(fSandbox->state()), code);
    lua_settop(fSandbox->state(), -2);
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
    int status = loadBuffer(L, source, shortSourceName(source));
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
    const int status = loadBuffer(L, source, shortSourceName(source));
    const TExecStatusRecord result = statusInto(status, text);
    lua_settop(L, 0);
    return result;
}

void TLuaInterpreter::lineHook(lua_State *L, lua_Debug *ar)
{
    if (ar->event != LUA_HOOKLINE)
        return;
    TLuaInterpreter *self = checkerOf(L);
    if (!self)
        return;
    lua_getinfo(L, "S", ar);
    // Every piece of the text keeps its lines' numbers: a line in any of them is the text's.
    const bool inText = ar->source && self->fChunkNames.contains(QByteArray(ar->source));
    if (inText && ar->currentline != self->fReachedLine) {
        self->fReachedLine = ar->currentline;
        self->reportLineReached(ar->currentline);
    }
    if (++self->fGuardedLines <= LineLimit)
        return;
    self->fLineLimitHit = true;
    self->fGuardLine = inText ? ar->currentline : self->fReachedLine;
    lua_pushfstring(L, "%s:%d: Too Many Lines Error", ar->short_src, ar->currentline);
    lua_error(L);
}

// The run's message handler: notes the line of the text's top level that was running and the
// values of its local names, so that the check can go on after the statement.
int TLuaInterpreter::errorHandler(lua_State *L)
{
    TLuaInterpreter *self = checkerOf(L);
    lua_getfield(L, LUA_REGISTRYINDEX, mainChunkKey);
    const int mainChunk = lua_gettop(L);
    lua_Debug ar;
    for (int level = 0; self && lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "fl", &ar);
        const bool isMain = lua_rawequal(L, -1, mainChunk);
        lua_pop(L, 1);
        if (!isMain)
            continue;
        self->fTopLine = ar.currentline;
        lua_newtable(L);
        lua_newtable(L);
        int count = 0;
        for (int n = 1; const char *name = lua_getlocal(L, &ar, n); ++n) {
            if (name[0] == '(') { // the engine's own slots: loop counters and such
                lua_pop(L, 1);
                continue;
            }
            lua_rawseti(L, -2, ++count);
            lua_pushstring(L, name);
            lua_rawseti(L, -3, count);
        }
        lua_setfield(L, LUA_REGISTRYINDEX, localValuesKey);
        lua_setfield(L, LUA_REGISTRYINDEX, localNamesKey);
        break;
    }
    lua_settop(L, 1);
    return 1;
}

bool TLuaInterpreter::loadChunk(const QByteArray &source, qsizetype from)
{
    fShortName = shortSourceName(from == 0 ? source : source.mid(from));
    fChunkNames.insert('=' + fShortName);
    return loadBuffer(fSandbox->state(), source, fShortName) == LUA_OK;
}

int TLuaInterpreter::guardedCall(int arguments)
{
    lua_State *L = fSandbox->state();
    const int chunk = lua_gettop(L) - arguments;
    lua_pushvalue(L, chunk);
    lua_setfield(L, LUA_REGISTRYINDEX, mainChunkKey);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, localNamesKey);
    lua_pushcfunction(L, errorHandler);
    lua_insert(L, chunk);
    fGuardedLines = 0;
    fLineLimitHit = false;
    fTopLine = 0;
    lua_sethook(L, lineHook, LUA_MASKLINE, 0);
    const int status = lua_pcall(L, arguments, 0, chunk);
    lua_sethook(L, nullptr, 0, 0);
    return status;
}

// The 1-based line of the text a run-time message points at: its own position when it is one
// of the text's lines, else the top-level line that was running.
int TLuaInterpreter::textLine(const QString &message) const
{
    for (const QByteArray &chunkName : fChunkNames) {
        const QString prefix = QString::fromUtf8(chunkName.mid(1)) + QLatin1Char(':');
        if (!message.startsWith(prefix))
            continue;
        bool ok = false;
        const qsizetype end = message.indexOf(QLatin1Char(':'), prefix.size());
        const int line = message.mid(prefix.size(), end - prefix.size()).toInt(&ok);
        if (ok && line >= 1 && line <= fLineStarts.size())
            return line;
    }
    return fTopLine > 0 ? fTopLine : fReachedLine;
}

// Reports the error a run ended with; false when the check ends with it.
bool TLuaInterpreter::reportRunError(int status, const QByteArray &source, qsizetype from)
{
    lua_State *L = fSandbox->state();
    if (status == LUA_ERRMEM || status == LUA_ERRERR) {
        reportStop(fReachedLine, checkMemoryStopHint);
        return false;
    }
    const QString message = errorText(L);
    if (fLineLimitHit) {
        TProblemRecord loop;
        loop.lineNumber = fGuardLine;
        loop.offset = -1;
        loop.hint = loopStopHint;
        loop.error = loopStopError;
        reportProblem(loop);
        TProblemRecord stop = ParseError(message, QString());
        stop.lineNumber = fGuardLine;
        reportProblem(stop);
        return false;
    }
    QString code;
    if (namesAFile(message)) {
        // The lines before the piece are there, empty, so that line numbers hold.
        const auto start = std::lower_bound(fLineStarts.cbegin(), fLineStarts.cend(), from);
        const int firstLine = int(start - fLineStarts.cbegin()) + 1;
        code = lneSep.repeated(firstLine - 1) + QString::fromUtf8(source.mid(from));
    }
    TProblemRecord problem = ParseError(message, code);
    if (!namesAFile(message) || problem.lineNumber <= 0)
        problem.lineNumber = textLine(message);
    if (problem.hint.isEmpty()) // a message without a position
        problem.hint = message;
    reportProblem(problem);
    return true;
}

// Pushes the values of the top level's local names when the last run stopped (captured of
// them), then the stand-in value for each name the failed statements declare.
int TLuaInterpreter::pushResumeValues(int captured, int stubs)
{
    lua_State *L = fSandbox->state();
    if (lua_getfield(L, LUA_REGISTRYINDEX, localValuesKey) == LUA_TTABLE) {
        const int values = lua_gettop(L);
        for (int n = 1; n <= captured; ++n)
            lua_rawgeti(L, values, n);
        lua_remove(L, values);
    } else {
        lua_pop(L, 1);
        captured = 0;
    }
    for (int n = 0; n < stubs; ++n)
        lua_getfield(L, LUA_REGISTRYINDEX, TLuaSandbox::stubKey);
    return captured + stubs;
}

// Runs the compiled text, and after each run-time error the text from the next top-level
// statement on. False when the check ended early.
bool TLuaInterpreter::checkRuns(const QByteArray &source)
{
    lua_State *L = fSandbox->state();
    QList<TLuaStatement> statements;
    qsizetype from = 0;
    qsizetype compiled = 0;
    int status = guardedCall(0);
    for (int problems = 1; status != LUA_OK; ++problems) {
        if (!reportRunError(status, source, from) || problems >= ProblemLimit)
            return false;
        if (FDeadline.hasExpired()) {
            reportStop(fReachedLine, checkTimeStopHint(FTimeLimit));
            return false;
        }
        if (fTopLine <= 0)
            return true;
        if (statements.isEmpty())
            statements = luaTopLevelStatements(source);
        // The statement that failed, the whole statement that follows it, and the names the
        // ones in between declare: they get the stand-in value, as they never got theirs.
        qsizetype failed = -1;
        qsizetype next = -1;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            if (statements.at(i).line <= fTopLine)
                failed = i;
            else if (statements.at(i).startsLine) {
                next = i;
                break;
            }
        }
        if (next < 0)
            return true;
        QStringList stubNames;
        for (qsizetype i = qMax<qsizetype>(0, failed); i < next; ++i)
            stubNames += statements.at(i).localNames;
        const int nextLine = statements.at(next).line;
        from = fLineStarts.at(nextLine - 1);
        compiled += source.size() - from;
        if (compiled > RerunCompileBudget)
            return true;
        // The names are declared on the first line; the piece keeps its lines' numbers.
        QStringList names;
        if (lua_getfield(L, LUA_REGISTRYINDEX, localNamesKey) == LUA_TTABLE) {
            const int count = int(lua_rawlen(L, -1));
            for (int n = 1; n <= count; ++n) {
                lua_rawgeti(L, -1, n);
                names.append(QString::fromUtf8(lua_tostring(L, -1)));
                lua_pop(L, 1);
            }
        }
        lua_settop(L, 0);
        const int captured = int(names.size());
        names += stubNames;
        const QByteArray declaration =
            names.isEmpty() ? QByteArray() : "local " + names.join(u',').toUtf8() + " = ...;";
        const QByteArray piece = declaration + QByteArray(nextLine - 1, '\n') + source.mid(from);
        if (!loadChunk(piece, declaration.size() + nextLine - 1))
            return true;
        status = guardedCall(pushResumeValues(captured, int(stubNames.size())));
    }
    return true;
}

void TLuaInterpreter::ParseCodeText()
{
    raiseStart();
    if (lneSep.isEmpty())
        FindLinaSeparator();
    try {
        // Each check starts from a fresh engine: nothing of an earlier text stays defined.
        Close();
        Open();
        if (FOpened) {
            PrepareEnv();
            fSandbox->setScriptFolder(FFileName.isEmpty() ? QString()
                                                          : QFileInfo(FFileName).absolutePath());
            const QByteArray source = CodeText.toUtf8();
            fChunkNames.clear();
            fLineStarts = lineStarts(source);
            fReachedLine = 1;
            reportLineReached(1);
            if (!loadChunk(source, 0)) {
                // A syntax error: the compiler's first one is the check's one problem.
                const QString message = errorText(fSandbox->state());
                TProblemRecord problem = ParseError(message, CodeText);
                if (problem.lineNumber > fLineStarts.size())
                    problem.lineNumber = int(fLineStarts.size());
                if (problem.lineNumber == 0)
                    problem.lineNumber = 1;
                reportProblem(problem);
            } else if (source.size() > RunSizeLimit) {
                reportNotice(compiledOnlyRemark);
            } else {
                checkRuns(source);
            }
            lua_settop(fSandbox->state(), 0);
        }
        Close();
    } catch (const std::bad_alloc &) {
        reportStop(fReachedLine, checkMemoryStopHint);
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

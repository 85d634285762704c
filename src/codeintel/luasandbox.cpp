#include "luasandbox.h"

#include <lua.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

struct TSandboxAccess {
    static TLuaSandbox &of(lua_State *L)
    {
        return **static_cast<TLuaSandbox **>(lua_getextraspace(L));
    }
    static const QString &folder(lua_State *L) { return of(L).fFolder; }
};

namespace
{

// The file a script names, when it is a regular file below the script's folder; empty
// otherwise, with why in refusal.
QString allowedFile(lua_State *L, const char *name, const char *&refusal)
{
    refusal = "No such file or directory";
    const QString folder = TSandboxAccess::folder(L);
    if (folder.isEmpty() || name == nullptr)
        return {};
    const QString requested = QString::fromUtf8(name);
    const QFileInfo file(QDir(folder).filePath(requested));
    if (file.exists())
        refusal = "outside the script's folder";
    if (QDir::isAbsolutePath(requested))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = file.canonicalFilePath(); // links resolved; empty when missing
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return {};
    // A FIFO or a device would block the read or never end it.
    struct stat status {
    };
    if (::stat(QFile::encodeName(real).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refusal = "not a regular file";
        return {};
    }
    return real;
}

// loadfile's answer for a name: the chunk, or nil and the engine's "cannot open" message.
int loadAllowedFile(lua_State *L, const char *name)
{
    const char *refusal = nullptr;
    const QString path = allowedFile(L, name, refusal);
    if (path.isEmpty()) {
        // The engine's own wording, so that the check finds the name in the message.
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s: %s", name ? name : "stdin", refusal);
        return 2;
    }
    const QByteArray local = QFile::encodeName(path);
    if (luaL_loadfilex(L, local.constData(), "t") != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int sandboxLoadfile(lua_State *L)
{
    const char *name = luaL_optstring(L, 1, nullptr);
    const int env = !lua_isnone(L, 3) ? 3 : 0;
    const int results = loadAllowedFile(L, name);
    if (results == 1 && env != 0) {
        lua_pushvalue(L, env);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return results;
}

int sandboxDofile(lua_State *L)
{
    const char *name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (loadAllowedFile(L, name) != 1)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

int silentPrint(lua_State *)
{
    return 0;
}

// Backtracking makes a pattern with several wildcard repetitions cost about n to the power of
// their count plus one on a subject of n characters. Beyond this budget the search is refused.
constexpr double patternBudget = 1e9;

int wildcardRepetitions(const char *pattern, size_t length)
{
    int count = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        if (pattern[i] == '%') {
            ++i;
            continue;
        }
        if (pattern[i] == '.' &&
            (pattern[i + 1] == '*' || pattern[i + 1] == '-' || pattern[i + 1] == '+'))
            ++count;
    }
    return count;
}

int guardedPatternCall(lua_State *L)
{
    size_t subjectLength = 0;
    size_t patternLength = 0;
    luaL_checklstring(L, 1, &subjectLength);
    const char *pattern = luaL_checklstring(L, 2, &patternLength);
    const int repetitions = wildcardRepetitions(pattern, patternLength);
    if (repetitions >= 2 && std::pow(double(subjectLength) + 1.0, repetitions + 1) > patternBudget)
        return luaL_error(L, "pattern too costly to check on the desktop");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void guardPatternFunctions(lua_State *L)
{
    lua_getglobal(L, "string");
    for (const char *name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, guardedPatternCall, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// A library function called with the stand-in value where a number goes
// (string.format("%d", adc.read(0))) takes 0 instead. Its errors name the function and point
// at the script's line, also when the call is in tail position: a C function called from Lua
// keeps its caller's frame.
// Whether a message starts with a position, "<chunk>:<line>: ".
bool hasPosition(const QByteArray &message)
{
    for (qsizetype colon = message.indexOf(':'); colon >= 0;
         colon = message.indexOf(':', colon + 1)) {
        qsizetype end = colon + 1;
        while (end < message.size() && message.at(end) >= '0' && message.at(end) <= '9')
            ++end;
        if (end > colon + 1 && message.mid(end, 2) == ": ")
            return true;
    }
    return false;
}

int libraryCall(lua_State *L)
{
    const int count = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, TLuaSandbox::stubKey);
    for (int i = 1; i <= count; ++i) {
        if (lua_rawequal(L, i, -1)) {
            lua_pushinteger(L, 0);
            lua_replace(L, i);
        }
    }
    lua_pop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    if (lua_pcall(L, count, LUA_MULTRET, 0) == LUA_OK)
        return lua_gettop(L);
    if (lua_type(L, -1) != LUA_TSTRING)
        return lua_error(L);
    QByteArray message = lua_tostring(L, -1);
    // The engine names the function "?" here: it no longer finds it in its library table.
    message.replace("to '?'", "to '" + QByteArray(lua_tostring(L, lua_upvalueindex(2))) + '\'');
    if (hasPosition(message)) {
        lua_pushstring(L, message.constData());
    } else {
        luaL_where(L, 1);
        lua_pushfstring(L, "%s%s", lua_tostring(L, -1), message.constData());
    }
    return lua_error(L);
}

void wrapLibraryFunctions(lua_State *L)
{
    for (const char *library : {LUA_STRLIBNAME, LUA_MATHLIBNAME}) {
        lua_getglobal(L, library);
        lua_pushnil(L);
        QList<QByteArray> names;
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
                names.append(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        for (const QByteArray &name : names) {
            lua_getfield(L, -1, name.constData());
            lua_pushstring(L, name.constData());
            lua_pushcclosure(L, libraryCall, 2);
            lua_setfield(L, -2, name.constData());
        }
        lua_pop(L, 1);
    }
}

// Of os only what tells the time.
void openTimeFunctions(lua_State *L)
{
    luaL_requiref(L, "os", luaopen_os, 0);
    lua_newtable(L);
    for (const char *name : {"clock", "date", "time", "difftime"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, "os");
    lua_pop(L, 1);
}

// Written in Lua: the stub value, text-only load, require from the script's folder, and the
// firmware's 5.1 names.
const char *prelude = R"lua(
local stub = {}
local meta = {}
meta.__index = function(_, key) if math.type(key) == "integer" then return nil end return stub end
meta.__newindex = function() end
meta.__call = function() return stub end
for _, event in ipairs({"__add", "__sub", "__mul", "__div", "__mod", "__pow", "__unm", "__idiv",
    "__band", "__bor", "__bxor", "__shl", "__shr", "__bnot", "__concat"}) do
  meta[event] = function() return stub end
end
meta.__len = function() return 0 end
meta.__lt = function() return false end
meta.__le = function() return false end
meta.__tostring = function() return "" end
meta.__pairs = function() return function() return nil end, stub, nil end
setmetatable(stub, meta)
_STUB = stub

local textLoad = load
load = function(chunk, name, mode, ...)
  if select("#", ...) > 0 then return textLoad(chunk, name, "t", ...) end
  return textLoad(chunk, name, "t")
end
loadstring = function(text, name) return load(text, name) end
unpack = unpack or table.unpack
math.pow = math.pow or function(x, y) return x ^ y end

package = { loaded = { _G = _G, string = string, table = table, math = math,
  coroutine = coroutine, utf8 = utf8, os = os }, path = "?.lua" }
local fileLoad = loadfile
require = function(name)
  name = tostring(name)
  local loaded = package.loaded[name]
  if loaded ~= nil then return loaded end
  local file = name:gsub("%.", "/") .. ".lua"
  local chunk, message = fileLoad(file)
  if not chunk then
    if message:find("^cannot open") then
      error("module '" .. name .. "' not found:\n\tno file '" .. file .. "'", 2)
    end
    -- Without a position, as the engine words it: the check looks for the module's line.
    error("error loading module '" .. name .. "' from file '" .. file .. "':\n\t" .. message, 0)
  end
  local result = chunk(name, file)
  if result == nil then result = package.loaded[name] end
  if result == nil then result = true end
  package.loaded[name] = result
  return result
end
)lua";

} // namespace

TLuaSandbox::TLuaSandbox(size_t memoryLimit) : fMemoryLimit(memoryLimit)
{
    // Made here, not in the initialiser list: the allocator counts into fUsed.
    fState = lua_newstate(allocate, this);
    if (!fState)
        return;
    *static_cast<TLuaSandbox **>(lua_getextraspace(fState)) = this;
    const luaL_Reg libraries[] = {{"_G", luaopen_base},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_COLIBNAME, luaopen_coroutine},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg &library : libraries) {
        luaL_requiref(fState, library.name, library.func, 1);
        lua_pop(fState, 1);
    }
    openTimeFunctions(fState);
    lua_register(fState, "print", silentPrint);
    lua_register(fState, "dofile", sandboxDofile);
    lua_register(fState, "loadfile", sandboxLoadfile);
    guardPatternFunctions(fState);
    if (luaL_dostring(fState, prelude) != LUA_OK)
        lua_pop(fState, 1);
    lua_getglobal(fState, "_STUB");
    lua_setfield(fState, LUA_REGISTRYINDEX, TLuaSandbox::stubKey);
    wrapLibraryFunctions(fState);
}

TLuaSandbox::~TLuaSandbox()
{
    if (fState)
        lua_close(fState);
}

void TLuaSandbox::setScriptFolder(const QString &folder)
{
    fFolder = folder;
}

void *TLuaSandbox::allocate(void *ud, void *block, size_t oldSize, size_t newSize)
{
    auto *sandbox = static_cast<TLuaSandbox *>(ud);
    const size_t previous = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        sandbox->fUsed -= previous;
        return nullptr;
    }
    if (newSize > previous && sandbox->fUsed - previous + newSize > sandbox->fMemoryLimit)
        return nullptr;
    void *grown = std::realloc(block, newSize);
    if (grown)
        sandbox->fUsed = sandbox->fUsed - previous + newSize;
    return grown;
}

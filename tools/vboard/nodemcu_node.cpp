// node: facts about the chip, compiling flash files to bytecode, restarting and deep sleep.

#include <string>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

constexpr lua_Integer chipId = 0x00c0ffee;
constexpr lua_Integer flashId = 0x1640e0;
constexpr lua_Integer flashSizeKb = 4096;
constexpr lua_Integer flashSpeedHz = 40000000;

int info(lua_State *L)
{
    // Version 3.0.0, then the chip and flash facts; flash mode 0 is QIO.
    for (const lua_Integer value : {3LL, 0LL, 0LL, chipId, flashId, flashSizeKb, 0LL, flashSpeedHz})
        lua_pushinteger(L, value);
    return 8;
}

int heap(lua_State *L)
{
    lua_pushinteger(L, LuaBoard::of(L).heapFree());
    return 1;
}

int chipid(lua_State *L)
{
    lua_pushinteger(L, chipId);
    return 1;
}

int flashid(lua_State *L)
{
    lua_pushinteger(L, flashId);
    return 1;
}

int writeDump(lua_State *, const void *bytes, size_t size, void *out)
{
    luaL_addlstring(static_cast<luaL_Buffer *>(out), static_cast<const char *>(bytes), size);
    return 0;
}

// Compiles a flash file to bytecode beside it: "init.lua" becomes "init.lc".
int compile(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    luaL_argcheck(L, Flash::validName(name), 1, "invalid file name");
    if (LuaBoard::loadFile(L, name) != LUA_OK)
        return lua_error(L);

    // The chunk stays on top while dumping, below whatever the buffer pushes.
    luaL_Buffer bytecode;
    luaL_buffinit(L, &bytecode);
    lua_dump(L, writeDump, &bytecode, 0);
    luaL_pushresult(&bytecode);

    bool written = false;
    {
        std::string target = name;
        if (const auto dot = target.rfind('.'); dot != std::string::npos && dot > 0)
            target.erase(dot);
        target += ".lc";
        std::size_t size = 0;
        const char *bytes = lua_tolstring(L, -1, &size);
        written = LuaBoard::of(L).flash().write(target, std::string_view(bytes, size));
    }
    if (!written)
        return luaL_error(L, "cannot write the compiled %s", name);
    return 0;
}

int restart(lua_State *L)
{
    LuaBoard::of(L).requestRestart();
    return 0;
}

// The raw code and the reason number the firmware reports for each kind of boot.
int bootreason(lua_State *L)
{
    using Reason = LuaBoard::BootReason;
    const Reason reason = LuaBoard::of(L).bootReason();
    lua_pushinteger(L, reason == Reason::PowerOn ? 1 : 2);
    switch (reason) {
    case Reason::PowerOn:
        lua_pushinteger(L, 0);
        break;
    case Reason::Watchdog:
        lua_pushinteger(L, 3);
        break;
    case Reason::Restart:
        lua_pushinteger(L, 4);
        break;
    case Reason::DeepSleepWake:
        lua_pushinteger(L, 5);
        break;
    case Reason::ExternalReset:
        lua_pushinteger(L, 6);
        break;
    }
    return 2;
}

// About 3.5 hours: what the chip's sleep timer holds.
constexpr lua_Integer dsleepMaxUs = 12488355000LL;

int dsleepMax(lua_State *L)
{
    lua_pushinteger(L, dsleepMaxUs);
    return 1;
}

int dsleep(lua_State *L)
{
    const lua_Integer us = luaL_optinteger(L, 1, 0);
    luaL_argcheck(L, us >= 0 && us <= dsleepMaxUs, 1, "sleep time out of range");
    // 0 sleeps until a reset; without GPIO16 wired to RST the chip would never wake.
    if (us == 0)
        LuaBoard::of(L).deepSleep(std::nullopt);
    else
        LuaBoard::of(L).deepSleep(std::chrono::microseconds(us));
    return 0;
}

} // namespace

void openNodeModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"info", info},
                                  {"heap", heap},
                                  {"chipid", chipid},
                                  {"flashid", flashid},
                                  {"compile", compile},
                                  {"restart", restart},
                                  {"bootreason", bootreason},
                                  {"dsleep", dsleep},
                                  {"dsleepMax", dsleepMax},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "node");
}

// node: facts about the chip, compiling flash files to bytecode, and restarting.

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

} // namespace

void openNodeModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"info", info},       {"heap", heap},       {"chipid", chipid},
                                  {"flashid", flashid}, {"compile", compile}, {"restart", restart},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "node");
}

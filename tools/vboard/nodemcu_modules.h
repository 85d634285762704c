#pragma once

#include <lua.hpp>

// Each opens one of the board's modules as a global table in a fresh Lua state.
void openNodeModule(lua_State *L);
void openFileModule(lua_State *L);
void openTmrModule(lua_State *L);
void openGpioModule(lua_State *L);
void openWifiModule(lua_State *L);
void openUartModule(lua_State *L);

// Registers integer constants in the table on top of the stack.
struct LuaConstant {
    const char *name;
    lua_Integer value;
};
template <std::size_t count> void setConstants(lua_State *L, const LuaConstant (&constants)[count])
{
    for (const LuaConstant &constant : constants) {
        lua_pushinteger(L, constant.value);
        lua_setfield(L, -2, constant.name);
    }
}

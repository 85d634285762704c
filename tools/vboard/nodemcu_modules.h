#pragma once

#include <lua.hpp>

#include <cstddef>

// Each opens one of the board's modules as a global table in a fresh Lua state.
void openNodeModule(lua_State *L);
void openFileModule(lua_State *L);
void openTmrModule(lua_State *L);
void openGpioModule(lua_State *L);
void openWifiModule(lua_State *L);
void openUartModule(lua_State *L);
void openNetModule(lua_State *L);
void openMqttModule(lua_State *L);
void openI2cModule(lua_State *L);
void openAdcModule(lua_State *L);
void openBitModule(lua_State *L);
void openRtctimeModule(lua_State *L);

// The station's address on the board's made-up network, which wifi and net report alike.
inline constexpr const char *stationAddress = "192.168.1.57";

// Registers the metatable of a userdata type: its methods, its collector and its text form.
inline void registerObjectType(lua_State *L, const char *type, const luaL_Reg *methods,
                               lua_CFunction collect, lua_CFunction toString)
{
    luaL_newmetatable(L, type);
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, toString);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
}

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

// uart: raw output on the serial line. Unlike print, uart.write sends bytes exactly as given.

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

int write(lua_State *L)
{
    luaL_checkinteger(L, 1);
    // The buffer may push a box onto the stack as it grows: count the arguments first.
    const int arguments = lua_gettop(L);
    luaL_Buffer bytes;
    luaL_buffinit(L, &bytes);
    for (int i = 2; i <= arguments; ++i) {
        // A number is written as the byte with that value.
        if (lua_type(L, i) == LUA_TNUMBER) {
            luaL_addchar(&bytes, static_cast<char>(luaL_checkinteger(L, i)));
        } else {
            std::size_t length = 0;
            const char *text = luaL_checklstring(L, i, &length);
            luaL_addlstring(&bytes, text, length);
        }
    }
    luaL_pushresult(&bytes);
    std::size_t length = 0;
    const char *text = lua_tolstring(L, -1, &length);
    LuaBoard::of(L).send(std::string_view(text, length));
    return 0;
}

int setup(lua_State *L)
{
    luaL_checkinteger(L, 1);
    lua_pushinteger(L, luaL_checkinteger(L, 2));
    return 1;
}

} // namespace

void openUartModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"write", write}, {"setup", setup}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant constants[] = {{"PARITY_NONE", 0}, {"PARITY_EVEN", 1},  {"PARITY_ODD", 2},
                                     {"STOPBITS_1", 1},  {"STOPBITS_1_5", 2}, {"STOPBITS_2", 3}};
    setConstants(L, constants);
    lua_setglobal(L, "uart");
}

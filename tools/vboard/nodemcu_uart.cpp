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

// uart.on("data", count or end character, function, run_input): received bytes go to the
// function; with run_input 0 they no longer reach the prompt. Without a function the prompt
// gets every byte again. A build without raw input refuses run_input 0.
int on(lua_State *L)
{
    const std::string_view method = luaL_checkstring(L, 1);
    if (method != "data")
        return luaL_error(L, "uart.on: unknown method");
    LuaBoard &board = LuaBoard::of(L);
    if (!lua_isfunction(L, 3)) {
        board.uartReceiver().clear(board);
        return 0;
    }
    std::size_t count = 0;
    int endChar = -1;
    if (lua_type(L, 2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char *end = lua_tolstring(L, 2, &length);
        if (length != 1)
            return luaL_error(L, "uart.on: the end character is one character");
        endChar = static_cast<unsigned char>(end[0]);
    } else {
        const lua_Integer n = luaL_checkinteger(L, 2);
        luaL_argcheck(L, n >= 0 && n <= 255, 2, "a count from 0 to 255");
        count = static_cast<std::size_t>(n);
    }
    const bool runInput = luaL_optinteger(L, 4, 1) != 0;
    if (!runInput && !board.uartRawInput())
        return luaL_error(L, "uart.on: run_input 0 is not supported by this build");
    lua_settop(L, 3);
    board.uartReceiver().set(board, count, endChar, runInput);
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
    const luaL_Reg functions[] = {
        {"write", write}, {"on", on}, {"setup", setup}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant constants[] = {{"PARITY_NONE", 0}, {"PARITY_EVEN", 1},  {"PARITY_ODD", 2},
                                     {"STOPBITS_1", 1},  {"STOPBITS_1_5", 2}, {"STOPBITS_2", 3}};
    setConstants(L, constants);
    lua_setglobal(L, "uart");
}

// gpio: pin modes and levels, kept in memory. Reading an output pin gives what was written.
// Interrupt callbacks are kept per pin; no button is ever pressed on a virtual board, so
// they wait.

#include <array>
#include <new>

#include "nodemcu_modules.h"

namespace
{

constexpr int pinCount = 13;
enum { Input = 0, Output = 1, Interrupt = 2, OpenDrain = 3 };

struct Pins {
    std::array<int, pinCount> mode;
    std::array<int, pinCount> level;
    std::array<int, pinCount> trigger;
};

Pins &pins(lua_State *L)
{
    return *static_cast<Pins *>(lua_touserdata(L, lua_upvalueindex(1)));
}

int checkPin(lua_State *L)
{
    const lua_Integer pin = luaL_checkinteger(L, 1);
    luaL_argcheck(L, pin >= 0 && pin < pinCount, 1, "no such pin");
    return static_cast<int>(pin);
}

int mode(lua_State *L)
{
    const int pin = checkPin(L);
    const lua_Integer mode = luaL_checkinteger(L, 2);
    luaL_argcheck(L, mode >= Input && mode <= OpenDrain, 2, "invalid pin mode");
    pins(L).mode[pin] = static_cast<int>(mode);
    return 0;
}

int read(lua_State *L)
{
    const int pin = checkPin(L);
    lua_pushinteger(L, pins(L).level[pin]);
    return 1;
}

int write(lua_State *L)
{
    const int pin = checkPin(L);
    const lua_Integer level = luaL_checkinteger(L, 2);
    luaL_argcheck(L, level == 0 || level == 1, 2, "level must be gpio.HIGH or gpio.LOW");
    pins(L).level[pin] = static_cast<int>(level);
    return 0;
}

// trig(pin, [type [, callback]]): "none" (or no type) switches the pin's interrupt off.
int trig(lua_State *L)
{
    const int pin = checkPin(L);
    luaL_argcheck(L, pin != 0, 1, "pin 0 (D0) has no interrupt");
    const char *types[] = {"none", "up", "down", "both", "low", "high", nullptr};
    const int type = luaL_checkoption(L, 2, "none", types);
    Pins &p = pins(L);
    if (type == 0) {
        luaL_unref(L, LUA_REGISTRYINDEX, p.trigger[pin]);
        p.trigger[pin] = LUA_NOREF;
        return 0;
    }
    // Without a callback the one given before stays.
    if (!lua_isnoneornil(L, 3)) {
        luaL_checktype(L, 3, LUA_TFUNCTION);
        luaL_unref(L, LUA_REGISTRYINDEX, p.trigger[pin]);
        lua_pushvalue(L, 3);
        p.trigger[pin] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    return 0;
}

} // namespace

void openGpioModule(lua_State *L)
{
    const luaL_Reg functions[] = {
        {"mode", mode}, {"read", read}, {"write", write}, {"trig", trig}, {nullptr, nullptr}};
    luaL_newlibtable(L, functions);
    Pins *pinState = new (lua_newuserdata(L, sizeof(Pins))) Pins{};
    pinState->trigger.fill(LUA_NOREF);
    luaL_setfuncs(L, functions, 1);
    const LuaConstant constants[] = {
        {"INPUT", Input}, {"OUTPUT", Output}, {"INT", Interrupt}, {"OPENDRAIN", OpenDrain},
        {"LOW", 0},       {"HIGH", 1},        {"FLOAT", 0},       {"PULLUP", 1}};
    setConstants(L, constants);
    lua_setglobal(L, "gpio");
}

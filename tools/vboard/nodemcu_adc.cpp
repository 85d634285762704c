// adc: the A0 input, which reads a steady voltage with a little noise, as a battery
// behind a divider would.

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

enum { InitAdc = 0, InitVdd33 = 1 };

// Microseconds since boot, for a noise that needs no random generator.
lua_Integer jitter(lua_State *L, lua_Integer span)
{
    const auto since = Clock::now() - LuaBoard::of(L).bootTime();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count() % span;
}

int read(lua_State *L)
{
    luaL_argcheck(L, luaL_checkinteger(L, 1) == 0, 1, "the only channel is 0");
    lua_pushinteger(L, 740 + jitter(L, 5));
    return 1;
}

int readvdd33(lua_State *L)
{
    lua_pushinteger(L, 3290 + jitter(L, 20));
    return 1;
}

// The board is in the mode that reads A0 and stays so: nothing changes, no restart needed.
int forceInitMode(lua_State *L)
{
    const lua_Integer mode = luaL_checkinteger(L, 1);
    luaL_argcheck(L, mode == InitAdc || mode == InitVdd33, 1, "invalid mode");
    lua_pushboolean(L, 0);
    return 1;
}

} // namespace

void openAdcModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"read", read},
                                  {"readvdd33", readvdd33},
                                  {"force_init_mode", forceInitMode},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant modes[] = {{"INIT_ADC", InitAdc}, {"INIT_VDD33", InitVdd33}};
    setConstants(L, modes);
    lua_setglobal(L, "adc");
}

// wifi: just enough for everyday one-liners. The station is always connected and has an
// address while the mode includes the station; a scan finds a few made-up networks.

#include <new>

#include "nodemcu_modules.h"

namespace
{

enum { NullMode = 0, Station = 1, SoftAp = 2, StationAp = 3 };
enum { StaIdle = 0, StaGotIp = 5 };

struct Radio {
    int mode = Station;
};

Radio &radio(lua_State *L)
{
    return *static_cast<Radio *>(lua_touserdata(L, lua_upvalueindex(1)));
}

bool stationOn(lua_State *L)
{
    return radio(L).mode == Station || radio(L).mode == StationAp;
}

int getmode(lua_State *L)
{
    lua_pushinteger(L, radio(L).mode);
    return 1;
}

int setmode(lua_State *L)
{
    const lua_Integer mode = luaL_checkinteger(L, 1);
    luaL_argcheck(L, mode >= NullMode && mode <= StationAp, 1, "invalid wifi mode");
    radio(L).mode = static_cast<int>(mode);
    lua_pushinteger(L, mode);
    return 1;
}

int pushAddresses(lua_State *L, bool on, const char *ip, const char *gateway)
{
    if (!on) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, ip);
    lua_pushstring(L, "255.255.255.0");
    lua_pushstring(L, gateway);
    return 3;
}

int staStatus(lua_State *L)
{
    lua_pushinteger(L, stationOn(L) ? StaGotIp : StaIdle);
    return 1;
}

int staGetip(lua_State *L)
{
    return pushAddresses(L, stationOn(L), "192.168.1.57", "192.168.1.1");
}

int apGetip(lua_State *L)
{
    const bool on = radio(L).mode == SoftAp || radio(L).mode == StationAp;
    return pushAddresses(L, on, "192.168.4.1", "192.168.4.1");
}

int staGetmac(lua_State *L)
{
    lua_pushstring(L, "02:5a:76:c0:ff:ee");
    return 1;
}

int staAccept(lua_State *L)
{
    lua_pushboolean(L, 1);
    return 1;
}

// getap([config], [format], callback): the callback gets ssid -> "authmode,rssi,bssid,channel".
int staGetap(lua_State *L)
{
    const int callback = lua_gettop(L);
    luaL_checktype(L, callback, LUA_TFUNCTION);
    lua_pushvalue(L, callback);
    lua_newtable(L);
    const char *networks[][2] = {{"ZarvexLab", "3,-48,02:5a:76:00:00:01,6"},
                                 {"Workshop", "4,-63,02:5a:76:00:00:02,11"},
                                 {"GuestNet", "0,-79,02:5a:76:00:00:03,1"}};
    for (const auto &[ssid, details] : networks) {
        lua_pushstring(L, details);
        lua_setfield(L, -2, ssid);
    }
    lua_call(L, 1, 0);
    return 0;
}

// Adds functions sharing the radio state to the table on top of the stack.
void addFunctions(lua_State *L, int radioIndex, const luaL_Reg *functions)
{
    lua_pushvalue(L, radioIndex);
    luaL_setfuncs(L, functions, 1);
}

} // namespace

void openWifiModule(lua_State *L)
{
    new (lua_newuserdata(L, sizeof(Radio))) Radio{};
    const int radioIndex = lua_gettop(L);

    lua_newtable(L);
    const luaL_Reg wifi[] = {{"getmode", getmode}, {"setmode", setmode}, {nullptr, nullptr}};
    addFunctions(L, radioIndex, wifi);
    const LuaConstant constants[] = {{"NULLMODE", NullMode}, {"STATION", Station},
                                     {"SOFTAP", SoftAp},     {"STATIONAP", StationAp},
                                     {"STA_IDLE", StaIdle},  {"STA_CONNECTING", 1},
                                     {"STA_WRONGPWD", 2},    {"STA_APNOTFOUND", 3},
                                     {"STA_FAIL", 4},        {"STA_GOTIP", StaGotIp}};
    setConstants(L, constants);

    lua_newtable(L);
    const luaL_Reg sta[] = {{"status", staStatus},     {"getip", staGetip},
                            {"getmac", staGetmac},     {"getap", staGetap},
                            {"config", staAccept},     {"connect", staAccept},
                            {"disconnect", staAccept}, {nullptr, nullptr}};
    addFunctions(L, radioIndex, sta);
    lua_setfield(L, -2, "sta");

    lua_newtable(L);
    const luaL_Reg ap[] = {{"getip", apGetip}, {"config", staAccept}, {nullptr, nullptr}};
    addFunctions(L, radioIndex, ap);
    lua_setfield(L, -2, "ap");

    lua_setglobal(L, "wifi");
    lua_pop(L, 1);
}

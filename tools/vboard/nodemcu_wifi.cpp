// wifi: just enough for everyday one-liners and the usual connect scripts. The station is
// always connected and has an address while the mode includes the station; configuring or
// connecting it still reports the steps as events (connected, got IP) a moment later,
// through wifi.eventmon and the callbacks of wifi.sta.config. A scan finds a few made-up
// networks.

#include <array>
#include <chrono>
#include <cstring>
#include <new>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

// The mode is kept in Radio as a plain int and compared against these values.
enum { NullMode = 0, Station = 1, SoftAp = 2, StationAp = 3 };
// Of the status values, only idle and got-IP are ever reported.
enum { StaIdle = 0, StaGotIp = 5 };
// Event numbers, as the chip's SDK counts them.
enum {
    StaConnected = 0,
    StaDisconnected = 1,
    StaAuthmodeChange = 2,
    StaGotIpEvent = 3,
    StaDhcpTimeout = 4,
    ApStaConnected = 5,
    ApStaDisconnected = 6,
    ApProbeReqReceived = 7,
    ModeChanged = 8,
    EventCount = 9
};
// The disconnect reason that sta.disconnect reports; it is also exported as
// eventmon.reason.ASSOC_LEAVE.
constexpr lua_Integer reasonAssocLeave = 8;

using namespace std::chrono_literals;
// Each delay is measured from the call that posts the event, and both events are posted together.
// The connected event therefore runs before got IP.
constexpr auto associationTime = 150ms;
constexpr auto dhcpTime = 400ms;

// These fixed strings appear both in the event info tables and in the getip results.
constexpr const char *gatewayAddress = "192.168.1.1";
constexpr const char *accessPointBssid = "02:5a:76:00:00:01";
// Registry tables of callbacks by event number: wifi.eventmon's and wifi.sta.config's.
constexpr const char *eventmonKey = "wifi.eventmon.callbacks";
// Both tables are created in addEventmon. postEvent looks in both, so one event can reach two
// callbacks.
constexpr const char *configKey = "wifi.sta.callbacks";

// Radio is the state shared by every wifi function through upvalue 1. It is stored as a Lua
// userdata made in openWifiModule.
struct Radio {
    int mode = Station;
    // The array holds up to 32 bytes of name plus a terminator. staConfig never writes the last
    // byte, so data() is always a C string.
    std::array<char, 33> ssid{'Z', 'a', 'r', 'v', 'e', 'x', 'L', 'a', 'b'};
};

Radio &radio(lua_State *L)
{
    // This works only in functions that addFunctions registered with the Radio userdata as upvalue
    // 1.
    return *static_cast<Radio *>(lua_touserdata(L, lua_upvalueindex(1)));
}

bool stationOn(lua_State *L)
{
    // The station exists in Station and StationAp modes only.
    return radio(L).mode == Station || radio(L).mode == StationAp;
}

int getmode(lua_State *L)
{
    lua_pushinteger(L, radio(L).mode);
    return 1;
}

// Pushes the table an event's callback gets.
void pushEventInfo(lua_State *L, const Radio &r, int event, lua_Integer detail)
{
    // Events not listed in the switch get an empty table.
    lua_newtable(L);
    switch (event) {
    case StaConnected:
    case StaDisconnected:
        lua_pushstring(L, r.ssid.data());
        lua_setfield(L, -2, "SSID");
        lua_pushstring(L, accessPointBssid);
        lua_setfield(L, -2, "BSSID");
        // The connected event always reports channel 6. The disconnected event reports the
        // caller's detail as its reason.
        lua_pushinteger(L, event == StaConnected ? 6 : detail);
        lua_setfield(L, -2, event == StaConnected ? "channel" : "reason");
        break;
    case StaGotIpEvent:
        lua_pushstring(L, stationAddress);
        lua_setfield(L, -2, "IP");
        lua_pushstring(L, "255.255.255.0");
        lua_setfield(L, -2, "netmask");
        lua_pushstring(L, gatewayAddress);
        lua_setfield(L, -2, "gateway");
        break;
    case ModeChanged:
        lua_pushinteger(L, detail);
        lua_setfield(L, -2, "old_mode");
        lua_pushinteger(L, r.mode);
        lua_setfield(L, -2, "new_mode");
        break;
    }
}

// Posts the callbacks registered for `event` in both tables, each with its own info table.
void postEvent(lua_State *L, int event, std::chrono::milliseconds delay, lua_Integer detail = 0)
{
    // When the entry is a function, post takes the function and its one info argument from the
    // stack. Otherwise the non-function value is popped. In both cases the registry table is
    // popped afterwards.
    for (const char *key : {eventmonKey, configKey}) {
        lua_getfield(L, LUA_REGISTRYINDEX, key);
        if (lua_rawgeti(L, -1, event) == LUA_TFUNCTION) {
            // The info is built now, so fields such as new_mode reflect the state at posting time,
            // not when the callback runs.
            pushEventInfo(L, radio(L), event, detail);
            LuaBoard::of(L).events().post(L, delay, 1);
        } else {
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

void postConnecting(lua_State *L)
{
    postEvent(L, StaConnected, associationTime);
    postEvent(L, StaGotIpEvent, dhcpTime);
}

int setmode(lua_State *L)
{
    const lua_Integer mode = luaL_checkinteger(L, 1);
    luaL_argcheck(L, mode >= NullMode && mode <= StationAp, 1, "invalid wifi mode");
    const int old = radio(L).mode;
    radio(L).mode = static_cast<int>(mode);
    // ModeChanged is posted only on an actual change, with the old mode as detail, which becomes
    // old_mode.
    if (old != mode)
        postEvent(L, ModeChanged, 1ms, old);
    lua_pushinteger(L, mode);
    return 1;
}

// The result is nil when the interface is off. Otherwise it is three values: address, netmask and
// gateway.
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
    // The status follows the mode alone. It reads got-IP as soon as the station is on, even before
    // the posted connect events have run.
    lua_pushinteger(L, stationOn(L) ? StaGotIp : StaIdle);
    return 1;
}

int staGetip(lua_State *L)
{
    return pushAddresses(L, stationOn(L), stationAddress, gatewayAddress);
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

// Stores `function` (a stack index, or nil to drop one) as the config callback of `event`.
void setConfigCallback(lua_State *L, int event, int function)
{
    lua_getfield(L, LUA_REGISTRYINDEX, configKey);
    // A nil at function removes the entry. postEvent ignores any non-function value stored here.
    lua_pushvalue(L, function);
    lua_rawseti(L, -2, event);
    lua_pop(L, 1);
}

// config({ssid=, pwd=, auto=, save=, bssid=, *_cb=}), or the older config(ssid, pwd[, auto]).
int staConfig(lua_State *L)
{
    Radio &r = radio(L);
    bool automatic = true;
    const char *ssid = nullptr;
    if (lua_istable(L, 1)) {
        lua_getfield(L, 1, "ssid");
        ssid = lua_tostring(L, -1);
        if (!ssid)
            return luaL_argerror(L, 1, "ssid missing");
        lua_getfield(L, 1, "auto");
        // An absent auto means true. Otherwise Lua truthiness decides, so auto=0 still counts as
        // true.
        automatic = lua_isnil(L, -1) || lua_toboolean(L, -1);
        const std::pair<const char *, int> callbacks[] = {{"connected_cb", StaConnected},
                                                          {"disconnected_cb", StaDisconnected},
                                                          {"authmode_change_cb", StaAuthmodeChange},
                                                          {"got_ip_cb", StaGotIpEvent},
                                                          {"dhcp_timeout_cb", StaDhcpTimeout}};
        // Every callback field is stored, and absent ones as nil. A table config therefore clears
        // any config callback it does not name.
        for (const auto &[field, event] : callbacks) {
            lua_getfield(L, 1, field);
            setConfigCallback(L, event, lua_gettop(L));
        }
    } else {
        ssid = luaL_checkstring(L, 1);
        // In the older form, auto is on when the third argument is absent or 1. Any other value,
        // for example 0, turns it off.
        automatic = lua_isnoneornil(L, 3) || lua_tointeger(L, 3) == 1;
    }
    // Both forms are checked here. A 33-byte name is rejected.
    luaL_argcheck(L, std::strlen(ssid) >= 1 && std::strlen(ssid) <= 32, 1,
                  "ssid must be 1 to 32 bytes");
    // Zero-filling first means a shorter name leaves no bytes of the previous one behind.
    r.ssid.fill('\0');
    std::strncpy(r.ssid.data(), ssid, 32);
    // Without auto or without the station, config only stores the name and posts no events.
    if (automatic && stationOn(L))
        postConnecting(L);
    lua_pushboolean(L, 1);
    return 1;
}

int staConnect(lua_State *L)
{
    // A function argument gets its own connected info after associationTime, in addition to any
    // registered callbacks.
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        pushEventInfo(L, radio(L), StaConnected, 0);
        LuaBoard::of(L).events().post(L, associationTime, 1);
    }
    if (stationOn(L))
        postConnecting(L);
    return 0;
}

int staDisconnect(lua_State *L)
{
    // The mode is left as it was, so status still reports got-IP after a disconnect.
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        pushEventInfo(L, radio(L), StaDisconnected, reasonAssocLeave);
        LuaBoard::of(L).events().post(L, 1ms, 1);
    }
    if (stationOn(L))
        postEvent(L, StaDisconnected, 1ms, reasonAssocLeave);
    return 0;
}

int eventmonRegister(lua_State *L)
{
    const lua_Integer event = luaL_checkinteger(L, 1);
    // Valid events are 0 to EventCount - 1. A nil or missing function clears the entry.
    luaL_argcheck(L, event >= 0 && event < EventCount, 1, "no such event");
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    // settop(2) makes index 2 exist, as nil when omitted, so the rawseti below stores nil and
    // removes the callback.
    lua_settop(L, 2);
    lua_getfield(L, LUA_REGISTRYINDEX, eventmonKey);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, event);
    return 0;
}

int eventmonUnregister(lua_State *L)
{
    // unregister drops any extra arguments, puts nil in the function slot, and reuses register's
    // checks.
    lua_settop(L, 1);
    lua_pushnil(L);
    return eventmonRegister(L);
}

void addEventmon(lua_State *L)
{
    // Each open replaces the callback tables with fresh empty ones, discarding any earlier
    // registrations.
    for (const char *key : {eventmonKey, configKey}) {
        lua_newtable(L);
        lua_setfield(L, LUA_REGISTRYINDEX, key);
    }
    const luaL_Reg functions[] = {
        {"register", eventmonRegister}, {"unregister", eventmonUnregister}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant events[] = {{"STA_CONNECTED", StaConnected},
                                  {"STA_DISCONNECTED", StaDisconnected},
                                  {"STA_AUTHMODE_CHANGE", StaAuthmodeChange},
                                  {"STA_GOT_IP", StaGotIpEvent},
                                  {"STA_DHCP_TIMEOUT", StaDhcpTimeout},
                                  {"AP_STACONNECTED", ApStaConnected},
                                  {"AP_STADISCONNECTED", ApStaDisconnected},
                                  {"AP_PROBEREQRECVED", ApProbeReqReceived},
                                  {"WIFI_MODE_CHANGED", ModeChanged}};
    setConstants(L, events);
    lua_newtable(L);
    const LuaConstant reasons[] = {{"UNSPECIFIED", 1},
                                   {"AUTH_EXPIRE", 2},
                                   {"AUTH_LEAVE", 3},
                                   {"ASSOC_EXPIRE", 4},
                                   {"ASSOC_TOOMANY", 5},
                                   {"NOT_AUTHED", 6},
                                   {"NOT_ASSOCED", 7},
                                   {"ASSOC_LEAVE", reasonAssocLeave},
                                   {"ASSOC_NOT_AUTHED", 9},
                                   {"MIC_FAILURE", 14},
                                   {"4WAY_HANDSHAKE_TIMEOUT", 15},
                                   {"BEACON_TIMEOUT", 200},
                                   {"NO_AP_FOUND", 201},
                                   {"AUTH_FAIL", 202},
                                   {"ASSOC_FAIL", 203},
                                   {"HANDSHAKE_TIMEOUT", 204}};
    setConstants(L, reasons);
    // The reasons table becomes eventmon.reason. The eventmon table is then stored into the wifi
    // table below it.
    lua_setfield(L, -2, "reason");
    lua_setfield(L, -2, "eventmon");
}

// getap([config], [format], callback): the callback gets ssid -> "authmode,rssi,bssid,channel".
int staGetap(lua_State *L)
{
    // The callback is whatever argument comes last. It runs at once through lua_call, unlike the
    // posted events, so its errors reach the caller of getap.
    const int callback = lua_gettop(L);
    luaL_checktype(L, callback, LUA_TFUNCTION);
    lua_pushvalue(L, callback);
    lua_newtable(L);
    // Each value packs its fields, separated by commas, in the order the comment above names.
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
    // The same Radio becomes upvalue 1 of every function, so all of them share one state.
    lua_pushvalue(L, radioIndex);
    luaL_setfuncs(L, functions, 1);
}

} // namespace

void openWifiModule(lua_State *L)
{
    // Placement new builds Radio inside the userdata. Radio holds only an int and a char array, so
    // it needs no destructor.
    new (lua_newuserdata(L, sizeof(Radio))) Radio{};
    // The index is kept because the tables are pushed above the userdata.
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
    const luaL_Reg sta[] = {{"status", staStatus},         {"getip", staGetip},
                            {"getmac", staGetmac},         {"getap", staGetap},
                            {"config", staConfig},         {"connect", staConnect},
                            {"disconnect", staDisconnect}, {nullptr, nullptr}};
    addFunctions(L, radioIndex, sta);
    lua_setfield(L, -2, "sta");

    lua_newtable(L);
    const luaL_Reg ap[] = {{"getip", apGetip}, {"config", staAccept}, {nullptr, nullptr}};
    addFunctions(L, radioIndex, ap);
    lua_setfield(L, -2, "ap");

    // addEventmon expects the wifi table on top of the stack and adds eventmon into it.
    addEventmon(L);
    lua_setglobal(L, "wifi");
    // This removes the Radio userdata left under the wifi table. The functions' upvalues keep it
    // alive.
    lua_pop(L, 1);
}

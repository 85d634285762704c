// rtctime: the real-time clock, its calendar conversion and deep sleep that keeps the time.

#include <ctime>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

using std::chrono::microseconds;
using std::chrono::seconds;

int set(lua_State *L)
{
    // Both values default to 0 when omitted, so set() with no arguments sets the clock to the
    // epoch.
    const lua_Integer sec = luaL_optinteger(L, 1, 0);
    const lua_Integer usec = luaL_optinteger(L, 2, 0);
    luaL_argcheck(L, sec >= 0, 1, "time before 1970");
    // Microseconds must be a fraction of a second. For example, set(5, 1000000) is rejected rather
    // than read as 6 seconds.
    luaL_argcheck(L, usec >= 0 && usec < 1000000, 2, "microseconds out of range");
    LuaBoard::of(L).rtc().set(seconds(sec) + microseconds(usec));
    return 0;
}

// Seconds, microseconds and the clock's rate adjustment; zeros while the clock is unset.
int get(lua_State *L)
{
    const auto now = LuaBoard::of(L).rtc().sinceEpoch().value_or(microseconds(0));
    // The single microsecond count is split here. For example, 1700000000123456 gives 1700000000
    // seconds and 123456 microseconds. The rate adjustment below is always 0.
    lua_pushinteger(L, now.count() / 1000000);
    lua_pushinteger(L, now.count() % 1000000);
    lua_pushinteger(L, 0);
    return 3;
}

int epoch2cal(lua_State *L)
{
    // gmtime_r converts in UTC. It fails on values it cannot represent, and that failure becomes
    // an argument error.
    const std::time_t timestamp = luaL_checkinteger(L, 1);
    std::tm cal{};
    if (!gmtime_r(&timestamp, &cal))
        return luaL_argerror(L, 1, "time out of range");
    lua_createtable(L, 0, 8);
    // std::tm counts years from 1900 and counts months, day of year and weekday from 0. These
    // fields shift them so that mon, yday and wday start at 1, which makes Sunday wday 1.
    const LuaConstant fields[] = {{"year", cal.tm_year + 1900}, {"mon", cal.tm_mon + 1},
                                  {"day", cal.tm_mday},         {"hour", cal.tm_hour},
                                  {"min", cal.tm_min},          {"sec", cal.tm_sec},
                                  {"yday", cal.tm_yday + 1},    {"wday", cal.tm_wday + 1}};
    setConstants(L, fields);
    return 1;
}

int dsleep(lua_State *L)
{
    const lua_Integer us = luaL_checkinteger(L, 1);
    luaL_argcheck(L, us >= 0, 1, "negative sleep time");
    LuaBoard &board = LuaBoard::of(L);
    // A zero time passes no duration to deepSleep instead of a zero-length sleep.
    if (us == 0)
        board.deepSleep(std::nullopt);
    else
        board.deepSleep(microseconds(us));
    return 0;
}

// Sleeps until the clock reaches the next multiple of aligned_us, at least minsleep_us.
int dsleepAligned(lua_State *L)
{
    const lua_Integer aligned = luaL_checkinteger(L, 1);
    const lua_Integer minimum = luaL_checkinteger(L, 2);
    luaL_argcheck(L, aligned > 0, 1, "alignment must be positive");
    luaL_argcheck(L, minimum >= 0, 2, "negative sleep time");
    LuaBoard &board = LuaBoard::of(L);
    const auto now = board.rtc().sinceEpoch();
    if (!now)
        return luaL_error(L, "the clock is not set");
    // Worked example: with now at 125000000 µs and aligned at 60000000, the remainder is 5000000,
    // so sleep is 55000000. A minimum of 58000000 then adds one period, giving 115000000. Right on
    // a multiple, a whole period is slept, never zero.
    lua_Integer sleep = aligned - now->count() % aligned;
    while (sleep < minimum)
        sleep += aligned;
    board.deepSleep(microseconds(sleep));
    return 0;
}

} // namespace

void openRtctimeModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"set", set},
                                  {"get", get},
                                  {"epoch2cal", epoch2cal},
                                  {"dsleep", dsleep},
                                  {"dsleep_aligned", dsleepAligned},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    // The functions become the global table rtctime.
    lua_setglobal(L, "rtctime");
}

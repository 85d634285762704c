// tmr: time since boot, busy waits, the watchdog, and timer objects whose alarms fire while
// the board idles.

#include <algorithm>
#include <vector>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

// checkTimer looks up this metatable name, so it refuses userdata of any other type.
constexpr const char *timerType = "tmr.timer";
// The longest interval the board's timers accept.
constexpr lua_Integer maxIntervalMs = 6870947;

int create(lua_State *L)
{
    // The userdata holds only an id. The timer's state lives in the board's Timers map, and
    // collect uses the id to erase the entry.
    auto *id = static_cast<int *>(lua_newuserdata(L, sizeof(int)));
    *id = LuaBoard::of(L).timers().create();
    luaL_setmetatable(L, timerType);
    return 1;
}

Timers::Timer &checkTimer(lua_State *L)
{
    const int id = *static_cast<int *>(luaL_checkudata(L, 1, timerType));
    Timers::Timer *timer = LuaBoard::of(L).timers().find(id);
    // luaL_error does not return, so the dereference below is reached only when a timer was found.
    if (!timer)
        luaL_error(L, "timer is gone");
    return *timer;
}

void unregister(lua_State *L, Timers::Timer &timer)
{
    // luaL_unref does nothing for LUA_NOREF. Releasing self lets the timer object be collected,
    // and assigning Timer{} clears registered and running and resets both references.
    luaL_unref(L, LUA_REGISTRYINDEX, timer.callback);
    luaL_unref(L, LUA_REGISTRYINDEX, timer.self);
    timer = Timers::Timer{};
}

void schedule(Timers::Timer &timer)
{
    timer.running = true;
    // Due is counted from now, not from the previous due time, so every reschedule starts a full
    // period.
    timer.due = Clock::now() + timer.interval;
}

std::chrono::milliseconds checkInterval(lua_State *L, int arg)
{
    const lua_Integer ms = luaL_checkinteger(L, arg);
    // The interval is in milliseconds, from 1 to maxIntervalMs, both ends included.
    luaL_argcheck(L, ms >= 1 && ms <= maxIntervalMs, arg, "interval out of range");
    return std::chrono::milliseconds(ms);
}

int registerAlarm(lua_State *L)
{
    Timers::Timer &timer = checkTimer(L);
    const auto interval = checkInterval(L, 2);
    const lua_Integer mode = luaL_checkinteger(L, 3);
    luaL_argcheck(L, mode >= Timers::Single && mode <= Timers::Auto, 3, "invalid mode");
    luaL_checktype(L, 4, LUA_TFUNCTION);

    // Any earlier callback is released. self is referenced only once, so registering again adds no
    // second reference. Registering also stops a running timer, so start or alarm must follow.
    luaL_unref(L, LUA_REGISTRYINDEX, timer.callback);
    lua_pushvalue(L, 4);
    timer.callback = luaL_ref(L, LUA_REGISTRYINDEX);
    if (timer.self == LUA_NOREF) {
        lua_pushvalue(L, 1);
        timer.self = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    timer.registered = true;
    timer.running = false;
    timer.mode = static_cast<int>(mode);
    timer.interval = interval;
    return 0;
}

int start(lua_State *L)
{
    Timers::Timer &timer = checkTimer(L);
    // With restart true, a running timer is rescheduled from now. Without it, start on a running
    // timer keeps its current due time.
    const bool restart = lua_toboolean(L, 2);
    if (!timer.registered) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!timer.running || restart)
        schedule(timer);
    lua_pushboolean(L, 1);
    return 1;
}

int alarm(lua_State *L)
{
    // registerAlarm raises on bad arguments, so schedule runs only after a valid registration. It
    // also leaves running false, which schedule then sets.
    registerAlarm(L);
    schedule(checkTimer(L));
    lua_pushboolean(L, 1);
    return 1;
}

int stop(lua_State *L)
{
    Timers::Timer &timer = checkTimer(L);
    // stop returns whether the timer was running. It keeps the registration, so start can resume
    // the timer later.
    lua_pushboolean(L, timer.running);
    timer.running = false;
    return 1;
}

int unregisterAlarm(lua_State *L)
{
    unregister(L, checkTimer(L));
    return 0;
}

int interval(lua_State *L)
{
    Timers::Timer &timer = checkTimer(L);
    timer.interval = checkInterval(L, 2);
    // A running timer restarts its period from now with the new interval. A stopped timer uses the
    // new interval at its next start.
    if (timer.running)
        schedule(timer);
    return 0;
}

int state(lua_State *L)
{
    const Timers::Timer &timer = checkTimer(L);
    // An unregistered timer reports nil. Otherwise state returns the running flag and the mode.
    if (!timer.registered) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushboolean(L, timer.running);
    lua_pushinteger(L, timer.mode);
    return 2;
}

int collect(lua_State *L)
{
    LuaBoard::of(L).timers().forget(*static_cast<int *>(luaL_checkudata(L, 1, timerType)));
    return 0;
}

int toString(lua_State *L)
{
    lua_pushfstring(L, "timer: %p", lua_touserdata(L, 1));
    return 1;
}

int now(lua_State *L)
{
    const auto since = Clock::now() - LuaBoard::of(L).bootTime();
    // Worked example: at 2^31 µs after boot, about 2147 s, the mask brings the value back to 0.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    // The board's microsecond counter is 31 bits wide and wraps.
    lua_pushinteger(L, us & 0x7fffffff);
    return 1;
}

int time(lua_State *L)
{
    const auto since = Clock::now() - LuaBoard::of(L).bootTime();
    // These are whole seconds since boot, truncated, and unlike now() they do not wrap.
    lua_pushinteger(L, std::chrono::duration_cast<std::chrono::seconds>(since).count());
    return 1;
}

int delay(lua_State *L)
{
    // A negative delay is treated as 0.
    const lua_Integer us = std::max<lua_Integer>(0, luaL_checkinteger(L, 1));
    LuaBoard::of(L).console().busyWait(std::chrono::microseconds(us));
    return 0;
}

int wdclr(lua_State *L)
{
    LuaBoard::of(L).feedWatchdog();
    return 0;
}

} // namespace

int Timers::create()
{
    // Ids start at 1 and only grow, so an id is never reused after forget. A stale userdata
    // therefore finds nothing instead of finding another timer.
    timers_[nextId_] = Timer{};
    return nextId_++;
}

Timers::Timer *Timers::find(int id)
{
    const auto found = timers_.find(id);
    return found == timers_.end() ? nullptr : &found->second;
}

std::optional<Clock::time_point> Timers::nextDue() const
{
    std::optional<Clock::time_point> next;
    for (const auto &[id, timer] : timers_) {
        // Only running timers count. With none running the result is empty.
        if (timer.running && (!next || timer.due < *next))
            next = timer.due;
    }
    return next;
}

void Timers::fireDue(LuaBoard &board)
{
    const auto now = Clock::now();
    // Due ids are gathered before any callback runs, because a callback may create or forget
    // timers while the map is being walked. Sorting by (due, id) fires the earliest first, and
    // equal due times fire in id order.
    std::vector<std::pair<Clock::time_point, int>> due;
    for (const auto &[id, timer] : timers_) {
        if (timer.running && timer.due <= now)
            due.emplace_back(timer.due, id);
    }
    std::sort(due.begin(), due.end());

    lua_State *L = board.state();
    for (const auto &[when, id] : due) {
        Timer *timer = find(id);
        // An earlier callback may have stopped or moved this one.
        if (!timer || !timer->running || timer->due > now)
            continue;
        // The callback and self are pushed before the state update, because a Single timer's
        // unregister releases both references. The values stay on the stack for the call.
        lua_rawgeti(L, LUA_REGISTRYINDEX, timer->callback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, timer->self);
        // The mode's effect is applied before the call, so a callback that registers or starts its
        // own timer again keeps that change.
        if (timer->mode == Single) {
            unregister(L, *timer);
        } else if (timer->mode == Semi) {
            timer->running = false;
        } else {
            // Keep the rhythm, but skip beats the board was too busy to fire.
            timer->due = std::max(timer->due + timer->interval, now);
        }
        // The timer object is the one argument, and no results are kept.
        board.call(1, 0);
        // Once a callback asks for a restart or sleep, the remaining due alarms are not fired.
        if (board.restartRequested() || board.asleep())
            return;
    }
}

void openTmrModule(lua_State *L)
{
    const luaL_Reg methods[] = {{"register", registerAlarm},
                                {"alarm", alarm},
                                {"start", start},
                                {"stop", stop},
                                {"unregister", unregisterAlarm},
                                {"interval", interval},
                                {"state", state},
                                {nullptr, nullptr}};
    // The methods are attached to the tmr.timer type, with collect and toString passed as its
    // hooks.
    registerObjectType(L, timerType, methods, collect, toString);

    const luaL_Reg functions[] = {{"create", create}, {"now", now},     {"time", time},
                                  {"delay", delay},   {"wdclr", wdclr}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    // These constants equal the Mode values that registerAlarm accepts.
    const LuaConstant modes[] = {{"ALARM_SINGLE", Timers::Single},
                                 {"ALARM_SEMI", Timers::Semi},
                                 {"ALARM_AUTO", Timers::Auto}};
    setConstants(L, modes);
    lua_setglobal(L, "tmr");
}

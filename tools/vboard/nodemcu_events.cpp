#include "nodemcu_events.h"

#include <vector>

#include "luaboard.h"

void Events::post(lua_State *L, std::chrono::milliseconds delay, int nargs)
{
    // A callback never runs inside the call that posted it, not even with no delay.
    const auto due = Clock::now() + std::max(delay, std::chrono::milliseconds(1));
    const int first = lua_gettop(L) - nargs;
    // The count is kept apart, since an argument may be nil.
    lua_createtable(L, nargs + 1, 1);
    for (int i = 0; i <= nargs; ++i) {
        lua_pushvalue(L, first + i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushinteger(L, nargs + 1);
    lua_setfield(L, -2, "n");
    queue_.emplace(due, luaL_ref(L, LUA_REGISTRYINDEX));
    lua_pop(L, nargs + 1);
}

std::optional<Clock::time_point> Events::nextDue() const
{
    if (queue_.empty())
        return std::nullopt;
    return queue_.begin()->first;
}

void Events::fireDue(LuaBoard &board)
{
    const auto now = Clock::now();
    std::vector<int> due;
    while (!queue_.empty() && queue_.begin()->first <= now) {
        due.push_back(queue_.begin()->second);
        queue_.erase(queue_.begin());
    }
    lua_State *L = board.state();
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (board.restartRequested() || board.asleep()) {
            // A restart or a deep sleep ends the chip's work: the rest never run.
            for (; i < due.size(); ++i)
                luaL_unref(L, LUA_REGISTRYINDEX, due[i]);
            return;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, due[i]);
        luaL_unref(L, LUA_REGISTRYINDEX, due[i]);
        lua_getfield(L, -1, "n");
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        for (int k = 1; k <= count; ++k)
            lua_rawgeti(L, -k, k);
        lua_remove(L, -count - 1);
        if (lua_isfunction(L, -count))
            board.call(count - 1, 0);
        else
            lua_pop(L, count);
    }
}

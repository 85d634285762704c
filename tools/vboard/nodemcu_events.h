#pragma once

#include <chrono>
#include <map>
#include <optional>

#include <lua.hpp>

#include "firmware.h"

class LuaBoard;

// Callbacks the board's modules hand to its event loop: a Wi-Fi event, a network answer.
// Each waits in the registry with its arguments until it is due, then runs like a timer
// callback, after the code that caused it has returned to the board.
class Events
{
public:
    // Posts the function below `nargs` arguments on the stack (all popped) to run after `delay`.
    void post(lua_State *L, std::chrono::milliseconds delay, int nargs);

    std::optional<Clock::time_point> nextDue() const;
    // Runs each callback that was due when it was called; stops early for a restart.
    void fireDue(LuaBoard &board);
    // The Lua state is going away: its registry references go with it.
    void clear() { queue_.clear(); }

private:
    // Due time -> registry reference of a table {function, arguments...}.
    std::multimap<Clock::time_point, int> queue_;
};

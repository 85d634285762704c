#pragma once

#include <chrono>
#include <map>
#include <optional>

#include <lua.hpp>

#include "firmware.h"

class LuaBoard;

// The alarms of the tmr module's timer objects. Lua holds a small userdata per timer; the
// schedule lives here so the main loop can sleep until the next alarm is due.
class Timers
{
public:
    enum Mode { Single = 0, Semi = 1, Auto = 2 };

    struct Timer {
        bool registered = false;
        bool running = false;
        int mode = Single;
        std::chrono::milliseconds interval{0};
        Clock::time_point due{};
        int callback = LUA_NOREF;
        // Keeps the timer object alive while registered, and is the callback's argument.
        int self = LUA_NOREF;
    };

    int create();
    Timer *find(int id);
    void forget(int id) { timers_.erase(id); }
    void clear() { timers_.clear(); }

    std::optional<Clock::time_point> nextDue() const;
    // Fires each due alarm once; stops early when a callback restarts or sleeps the board.
    void fireDue(LuaBoard &board);

private:
    std::map<int, Timer> timers_;
    int nextId_ = 1;
};

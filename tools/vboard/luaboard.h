#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "console.h"
#include "firmware.h"
#include "flash.h"
#include "nodemcu_events.h"
#include "nodemcu_rtctime.h"
#include "nodemcu_tmr.h"
#include "uartreceiver.h"

// The Lua side of the NodeMCU board: a Lua 5.3 state with the board's modules, the flash
// folder for files, timers, and restarts that start over with a fresh state.
class LuaBoard
{
public:
    enum class Outcome { Ran, Incomplete, Restarted };
    // Why the board last booted; node.bootreason() reports it.
    enum class BootReason { PowerOn, Restart, Watchdog, DeepSleepWake, ExternalReset };

    LuaBoard(Console &console, std::filesystem::path flashFolder);
    ~LuaBoard();
    LuaBoard(const LuaBoard &) = delete;
    LuaBoard &operator=(const LuaBoard &) = delete;

    // Power on: reset noise, banner, init.lua from flash, prompt.
    void boot();
    // Runs a chunk typed at the prompt (its lines joined by "\n").
    Outcome run(const std::string &chunk);

    std::optional<Clock::time_point> nextDue() const;
    // Fires due alarms (or a pending restart); true when the board restarted.
    bool runDue();
    // The reset pin: the board starts over at once, awake or asleep.
    void reset();

    // What the modules use.
    static LuaBoard &of(lua_State *L);
    lua_State *state() const { return L_; }
    Console &console() { return console_; }
    Flash &flash() { return flash_; }
    Timers &timers() { return timers_; }
    Events &events() { return events_; }
    RealTimeClock &rtc() { return rtc_; }
    UartReceiver &uartReceiver() { return uartReceiver_; }
    // Whether uart.on may keep received bytes from the prompt (run_input 0); a board built
    // without it refuses.
    bool uartRawInput() const { return uartRawInput_; }
    void setUartRawInput(bool raw) { uartRawInput_ = raw; }
    BootReason bootReason() const { return bootReason_; }
    Clock::time_point bootTime() const { return bootTime_; }
    long heapFree() const;
    // Sends text, turning each bare LF into CR LF.
    void print(std::string_view text);
    // Sends bytes as they are.
    void send(std::string_view bytes);
    void requestRestart(BootReason reason = BootReason::Restart)
    {
        restartRequested_ = true;
        nextBootReason_ = reason;
    }
    // Deep sleep: once the running code returns, the board does nothing (and hears nothing)
    // until it wakes with a reset after `time`; without a time it sleeps until power-off.
    void deepSleep(std::optional<std::chrono::microseconds> time);
    bool asleep() const { return asleep_; }
    bool restartRequested() const { return restartRequested_; }
    void feedWatchdog() { watchdogFedAt_ = Clock::now(); }
    // Calls the function below `nargs` arguments with the watchdog armed and prints the error
    // it raises. Leaves `nresults` results on the stack when it returns true.
    bool call(int nargs, int nresults);
    // Loads a flash file (source or bytecode) like luaL_loadfile: the chunk or a message.
    static int loadFile(lua_State *L, std::string_view name);

private:
    enum class Abort { None, Stop, Watchdog };

    void open();
    void close();
    bool restartIfRequested();
    void printError();
    static int errorMessage(lua_State *L);
    static void printValues(lua_State *L, int first, int last);
    static void hook(lua_State *L, lua_Debug *);
    static void *allocate(void *self, void *block, std::size_t oldSize, std::size_t newSize);
    static int luaPrint(lua_State *L);
    static int luaDofile(lua_State *L);
    static int luaLoadfile(lua_State *L);
    static int luaRequire(lua_State *L);

    Console &console_;
    Flash flash_;
    Timers timers_;
    Events events_;
    RealTimeClock rtc_;
    UartReceiver uartReceiver_;
    bool uartRawInput_ = true;
    lua_State *L_ = nullptr;
    std::size_t memoryUsed_ = 0;
    std::size_t memoryAtBoot_ = 0;
    Clock::time_point bootTime_;
    Clock::time_point watchdogFedAt_;
    Abort abort_ = Abort::None;
    bool restartRequested_ = false;
    BootReason bootReason_ = BootReason::PowerOn;
    BootReason nextBootReason_ = BootReason::Restart;
    bool asleep_ = false;
    std::optional<Clock::time_point> wakeAt_;
};

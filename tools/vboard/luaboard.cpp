#include "luaboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "nodemcu_modules.h"
#include "signals.h"

namespace
{

// Far more than a real board has, but a runaway table must not eat the host's memory.
constexpr std::size_t memoryLimit = 64 * 1024 * 1024;
// Code that keeps the board busy this long without returning is reset, as the chip's
// watchdog would. tmr.wdclr() buys more time.
constexpr auto watchdogTime = std::chrono::seconds(3);
// The hook checks for the watchdog and stop signals every this many VM instructions.
constexpr int hookInterval = 10000;

constexpr std::string_view banner = "\r\nZarvex virtual NodeMCU board, firmware 3.0.0 (Lua 5.3)\r\n"
                                    "chip id 0x00c0ffee, flash 4096 KB, file system 3072 KB\r\n";

} // namespace

LuaBoard::LuaBoard(Console &console, std::filesystem::path flashFolder)
    : console_(console), flash_(std::move(flashFolder))
{
    open();
}

LuaBoard::~LuaBoard()
{
    close();
}

LuaBoard &LuaBoard::of(lua_State *L)
{
    return **static_cast<LuaBoard **>(lua_getextraspace(L));
}

void LuaBoard::open()
{
    L_ = lua_newstate(allocate, this);
    *static_cast<LuaBoard **>(lua_getextraspace(L_)) = this;
    lua_sethook(L_, hook, LUA_MASKCOUNT, hookInterval);

    // No io and no os: a board has neither, and user code must not reach the host's files.
    const luaL_Reg libraries[] = {{"_G", luaopen_base},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_COLIBNAME, luaopen_coroutine},
                                  {LUA_DBLIBNAME, luaopen_debug},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg &library : libraries) {
        luaL_requiref(L_, library.name, library.func, 1);
        lua_pop(L_, 1);
    }
    // The board's own hook must stay: debug.sethook is not offered.
    lua_getglobal(L_, LUA_DBLIBNAME);
    lua_pushnil(L_);
    lua_setfield(L_, -2, "sethook");
    lua_pop(L_, 1);
    lua_register(L_, "print", luaPrint);
    lua_register(L_, "dofile", luaDofile);
    lua_register(L_, "loadfile", luaLoadfile);
    lua_register(L_, "require", luaRequire);
    openNodeModule(L_);
    openFileModule(L_);
    openTmrModule(L_);
    openGpioModule(L_);
    openWifiModule(L_);
    openUartModule(L_);
    openNetModule(L_);
    openMqttModule(L_);
    openI2cModule(L_);
    openAdcModule(L_);
    openBitModule(L_);
    openRtctimeModule(L_);
}

void LuaBoard::close()
{
    if (L_)
        lua_close(L_);
    L_ = nullptr;
    uartReceiver_.forget();
    timers_.clear();
    events_.clear();
}

void LuaBoard::boot()
{
    bootTime_ = Clock::now();
    memoryAtBoot_ = memoryUsed_;
    console_.resetNoise();
    console_.write(banner);
    if (flash_.exists("init.lua")) {
        if (loadFile(L_, "init.lua") == LUA_OK)
            call(0, 0);
        else
            printError();
    }
    console_.write("> ");
}

LuaBoard::Outcome LuaBoard::run(const std::string &typed)
{
    // "=expression" prints the value, the usual shorthand at a Lua board's prompt.
    const std::string chunk = typed.starts_with('=') ? "return " + typed.substr(1) : typed;
    const int top = lua_gettop(L_);
    const int status = luaL_loadbuffer(L_, chunk.data(), chunk.size(), "=stdin");
    if (status == LUA_ERRSYNTAX) {
        // A chunk cut short fails at its end: wait for more lines.
        std::string_view message = lua_tostring(L_, -1);
        if (message.ends_with("<eof>")) {
            lua_settop(L_, top);
            return Outcome::Incomplete;
        }
    }
    if (status != LUA_OK) {
        printError();
    } else if (call(0, LUA_MULTRET) && lua_gettop(L_) > top) {
        // Values of "=expression", printed under protection since __tostring may fail.
        lua_pushcfunction(L_, luaPrint);
        lua_insert(L_, top + 1);
        call(lua_gettop(L_) - top - 1, 0);
    }
    lua_settop(L_, top);
    return restartIfRequested() ? Outcome::Restarted : Outcome::Ran;
}

std::optional<Clock::time_point> LuaBoard::nextDue() const
{
    if (restartRequested_)
        return Clock::now();
    if (asleep_)
        return wakeAt_;
    const auto timer = timers_.nextDue();
    const auto event = events_.nextDue();
    if (timer && event)
        return std::min(*timer, *event);
    return timer ? timer : event;
}

void LuaBoard::reset()
{
    requestRestart(BootReason::ExternalReset);
    restartIfRequested();
}

bool LuaBoard::runDue()
{
    if (asleep_) {
        if (wakeAt_ && Clock::now() >= *wakeAt_)
            requestRestart(BootReason::DeepSleepWake);
    } else if (!restartRequested_) {
        timers_.fireDue(*this);
        if (!restartRequested_ && !asleep_)
            events_.fireDue(*this);
    }
    return restartIfRequested();
}

void LuaBoard::deepSleep(std::optional<std::chrono::microseconds> time)
{
    asleep_ = true;
    wakeAt_.reset();
    if (time)
        wakeAt_ = Clock::now() + *time;
}

bool LuaBoard::restartIfRequested()
{
    if (!restartRequested_)
        return false;
    restartRequested_ = false;
    asleep_ = false;
    bootReason_ = nextBootReason_;
    close();
    open();
    // If init.lua asks for yet another restart, that one waits for the main loop, so a
    // boot loop still lets the user type at the board in between.
    boot();
    return true;
}

long LuaBoard::heapFree() const
{
    const long grown = static_cast<long>(memoryUsed_) - static_cast<long>(memoryAtBoot_);
    return std::clamp(44000L - grown, 2048L, 44000L);
}

void LuaBoard::print(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    send(out);
}

void LuaBoard::send(std::string_view bytes)
{
    // Waiting for a slow serial line is not the code's fault: the watchdog does not count it.
    const auto start = Clock::now();
    console_.write(bytes);
    watchdogFedAt_ += Clock::now() - start;
}

bool LuaBoard::call(int nargs, int nresults)
{
    watchdogFedAt_ = Clock::now();
    const int handler = lua_gettop(L_) - nargs;
    lua_pushcfunction(L_, errorMessage);
    lua_insert(L_, handler);
    const int status = lua_pcall(L_, nargs, nresults, handler);
    lua_remove(L_, handler);
    if (abort_ != Abort::None) {
        lua_pop(L_, 1);
        if (abort_ == Abort::Watchdog) {
            print("watchdog reset: the code ran too long without returning to the board\n");
            requestRestart(BootReason::Watchdog);
        }
        abort_ = Abort::None;
        lua_sethook(L_, hook, LUA_MASKCOUNT, hookInterval);
        return false;
    }
    if (status != LUA_OK) {
        printError();
        return false;
    }
    return true;
}

void LuaBoard::printError()
{
    const char *message = lua_tostring(L_, -1);
    print(std::string(message ? message : "(error object is not a string)") + "\n");
    lua_pop(L_, 1);
}

// Turns whatever was raised into the message to print, while still protected, since a
// __tostring metamethod may fail too.
int LuaBoard::errorMessage(lua_State *L)
{
    if (lua_isstring(L, 1))
        return 1;
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
        return 1;
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    return 1;
}

// Prints the values at first..last the way print() does: tab between, line end after.
void LuaBoard::printValues(lua_State *L, int first, int last)
{
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            luaL_addchar(&line, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    std::size_t length = 0;
    const char *text = lua_tolstring(L, -1, &length);
    of(L).print(std::string_view(text, length));
    lua_pop(L, 1);
}

void LuaBoard::hook(lua_State *L, lua_Debug *)
{
    LuaBoard &board = of(L);
    if (board.abort_ == Abort::None) {
        // A coroutine left over from an earlier abort goes back to the usual rhythm.
        if (lua_gethookcount(L) != hookInterval)
            lua_sethook(L, hook, LUA_MASKCOUNT, hookInterval);
        if (stopRequested())
            board.abort_ = Abort::Stop;
        else if (Clock::now() - board.watchdogFedAt_ > watchdogTime)
            board.abort_ = Abort::Watchdog;
        else
            return;
    }
    // From now on every instruction raises, so not even a pcall in the user's code can keep
    // the runaway chunk going.
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "interrupted");
}

void *LuaBoard::allocate(void *self, void *block, std::size_t oldSize, std::size_t newSize)
{
    auto *board = static_cast<LuaBoard *>(self);
    // Without a block, oldSize tells the kind of object, not a size.
    const std::size_t old = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        board->memoryUsed_ -= old;
        return nullptr;
    }
    if (newSize > old && board->memoryUsed_ + (newSize - old) > memoryLimit)
        return nullptr;
    void *moved = std::realloc(block, newSize);
    if (moved)
        board->memoryUsed_ = board->memoryUsed_ - old + newSize;
    return moved;
}

int LuaBoard::loadFile(lua_State *L, std::string_view name)
{
    const std::string quoted(name);
    if (!Flash::validName(name)) {
        lua_pushfstring(L, "invalid file name '%s'", quoted.c_str());
        return LUA_ERRFILE;
    }
    const auto contents = of(L).flash().read(name);
    if (!contents) {
        lua_pushfstring(L, "cannot open %s", quoted.c_str());
        return LUA_ERRFILE;
    }
    const std::string chunkName = "@" + quoted;
    return luaL_loadbufferx(L, contents->data(), contents->size(), chunkName.c_str(), "bt");
}

int LuaBoard::luaPrint(lua_State *L)
{
    printValues(L, 1, lua_gettop(L));
    return 0;
}

int LuaBoard::luaDofile(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (loadFile(L, name) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

int LuaBoard::luaLoadfile(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    const bool hasEnv = !lua_isnone(L, 3);
    if (loadFile(L, name) != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (hasEnv) {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// require() without the package library: modules are name.lc or name.lua in flash.
int LuaBoard::luaRequire(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(L, 2, name) != LUA_TNIL)
        return 1;
    lua_pop(L, 1);
    const char *compiled = lua_pushfstring(L, "%s.lc", name);
    const char *file =
        of(L).flash().exists(compiled) ? compiled : lua_pushfstring(L, "%s.lua", name);
    if (!of(L).flash().exists(file))
        return luaL_error(L, "module '%s' not found in flash", name);
    if (loadFile(L, file) != LUA_OK)
        return lua_error(L);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, 2, name);
    return 1;
}

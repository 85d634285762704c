#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <lua.hpp>

class LuaBoard;

// What uart.on("data", ...) set up: received bytes are gathered for a Lua callback, in pieces
// of a count of bytes or up to an end character, and reach the prompt only when run_input
// asks for it.
class UartReceiver
{
public:
    // The callback is the function on top of the stack (popped). count 0 with no end
    // character hands over whatever arrives.
    void set(LuaBoard &board, std::size_t count, int endChar, bool runInput);
    // uart.on("data") without a function: every byte goes to the prompt again.
    void clear(LuaBoard &board);
    // The board's state is gone (a restart): the callback with it.
    void forget();

    // Hands bytes to the callback as its pieces fill up; returns the bytes the prompt gets.
    std::string receive(LuaBoard &board, std::string_view bytes);

private:
    void deliver(LuaBoard &board);

    int callback_ = LUA_NOREF;
    std::size_t count_ = 0;
    int endChar_ = -1;
    bool runInput_ = true;
    std::string pending_;
};

/*
 * Routes UART bytes between the prompt and a Lua callback held as a registry reference. set takes
 * the callback from the stack and replaces any earlier one, clear releases the reference, and
 * forget drops it without touching Lua. receive splits the bytes into pieces and hands each to
 * deliver.
 */
#include "uartreceiver.h"

#include "luaboard.h"

void UartReceiver::set(LuaBoard &board, std::size_t count, int endChar, bool runInput)
{
    lua_State *L = board.state();
    // The new reference is taken before clear, which resets every field, so the fields can only be
    // assigned afterwards.
    const int callback = luaL_ref(L, LUA_REGISTRYINDEX);
    clear(board);
    callback_ = callback;
    count_ = count;
    endChar_ = endChar;
    runInput_ = runInput;
}

void UartReceiver::clear(LuaBoard &board)
{
    if (callback_ != LUA_NOREF)
        luaL_unref(board.state(), LUA_REGISTRYINDEX, callback_);
    forget();
}

void UartReceiver::forget()
{
    callback_ = LUA_NOREF;
    count_ = 0;
    endChar_ = -1;
    runInput_ = true;
    pending_.clear();
}

std::string UartReceiver::receive(LuaBoard &board, std::string_view bytes)
{
    std::string forPrompt;
    // Byte by byte: a callback may set a new count, or give the line back to the prompt, in
    // the middle of what arrived.
    for (const char c : bytes) {
        // With run_input set, each byte reaches the prompt as well as the callback.
        if (callback_ == LUA_NOREF || runInput_)
            forPrompt += c;
        if (callback_ == LUA_NOREF)
            continue;
        pending_ += c;
        const bool full = count_ > 0 && pending_.size() >= count_;
        const bool ended = endChar_ >= 0 && static_cast<unsigned char>(c) == endChar_;
        if (full || ended)
            deliver(board);
    }
    // With neither a count nor an end character, everything from this call goes out as one piece;
    // otherwise a partial piece waits in pending_ for later input.
    if (callback_ != LUA_NOREF && count_ == 0 && endChar_ < 0 && !pending_.empty())
        deliver(board);
    return forPrompt;
}

void UartReceiver::deliver(LuaBoard &board)
{
    lua_State *L = board.state();
    lua_rawgeti(L, LUA_REGISTRYINDEX, callback_);
    lua_pushlstring(L, pending_.data(), pending_.size());
    // The piece is copied to Lua and pending_ emptied before the call, which takes one argument
    // and keeps no results.
    pending_.clear();
    board.call(1, 0);
}

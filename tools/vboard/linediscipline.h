#pragma once

#include <string>
#include <string_view>

#include "console.h"
#include "lineends.h"
#include "luaboard.h"

// The board's side of a session at the Lua prompt. Every received line is echoed with CR LF,
// then run, then answered with the prompt "> ", or with ">> " while a chunk is incomplete
// (its lines are gathered and run as one once it compiles or fails).
class LineDiscipline
{
public:
    LineDiscipline(LuaBoard &board, Console &console);

    void feed(std::string_view bytes);
    // The board restarted on its own: a half-entered chunk is gone.
    void reset();

private:
    void enter(const std::string &line);

    LuaBoard &board_;
    Console &console_;
    LineEnds ends_;
    std::string line_;
    std::string chunk_;
    bool continuing_ = false;
};

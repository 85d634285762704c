/*
 * Splits incoming bytes into lines through LineEnds, echoes each line and runs the gathered chunk
 * on the LuaBoard. While run reports the chunk incomplete, continuing_ keeps chunk_ across lines.
 */
#include "linediscipline.h"

#include <utility>

LineDiscipline::LineDiscipline(LuaBoard &board, Console &console) : board_(board), console_(console)
{
}

void LineDiscipline::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        switch (ends_.classify(c)) {
        case LineEnds::Text:
            line_ += c;
            break;
        case LineEnds::End:
            enter(std::exchange(line_, std::string()));
            break;
        case LineEnds::PairedLf:
            break;
        }
    }
}

void LineDiscipline::reset()
{
    continuing_ = false;
    chunk_.clear();
}

void LineDiscipline::enter(const std::string &line)
{
    console_.write(line + "\r\n");
    // Lines of a continued chunk are joined by "\n", so "for i=1,2 do" and then "print(i) end" run
    // as one chunk.
    chunk_ = continuing_ ? chunk_ + "\n" + line : line;
    switch (board_.run(chunk_)) {
    case LuaBoard::Outcome::Incomplete:
        continuing_ = true;
        console_.write(">> ");
        return;
    case LuaBoard::Outcome::Ran:
        console_.write("> ");
        break;
    case LuaBoard::Outcome::Restarted:
        // The boot after the restart ended with its own prompt.
        break;
    }
    // Once a chunk ran or the board restarted, the next line starts a new chunk.
    reset();
}

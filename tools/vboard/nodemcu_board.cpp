#include "nodemcu_board.h"

NodeMcuBoard::NodeMcuBoard(Console &console, std::filesystem::path flashFolder, bool uartRawInput)
    : board_(console, std::move(flashFolder)), discipline_(board_, console)
{
    board_.setUartRawInput(uartRawInput);
}

void NodeMcuBoard::start()
{
    board_.boot();
}

void NodeMcuBoard::reset()
{
    discipline_.reset();
    board_.reset();
}

void NodeMcuBoard::input(std::string_view bytes)
{
    // A chip in deep sleep has its serial port off: what arrives meanwhile is lost.
    if (board_.asleep())
        return;
    discipline_.feed(board_.uartReceiver().receive(board_, bytes));
}

std::optional<Clock::time_point> NodeMcuBoard::nextDue() const
{
    return board_.nextDue();
}

void NodeMcuBoard::runDue()
{
    if (board_.runDue())
        discipline_.reset();
}

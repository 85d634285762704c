#pragma once

#include <filesystem>

#include "firmware.h"
#include "linediscipline.h"
#include "luaboard.h"

// The NodeMCU firmware: the Lua board behind its line discipline.
class NodeMcuBoard : public Firmware
{
public:
    // uartRawInput false: a build whose uart.on refuses run_input 0.
    NodeMcuBoard(Console &console, std::filesystem::path flashFolder, bool uartRawInput = true);

    void start() override;
    void reset() override;
    void input(std::string_view bytes) override;
    std::optional<Clock::time_point> nextDue() const override;
    void runDue() override;

private:
    LuaBoard board_;
    LineDiscipline discipline_;
};

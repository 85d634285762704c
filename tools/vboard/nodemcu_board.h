#pragma once

#include <filesystem>

#include "firmware.h"
#include "linediscipline.h"
#include "luaboard.h"

// The NodeMCU firmware: the Lua board behind its line discipline.
class NodeMcuBoard : public Firmware
{
public:
    NodeMcuBoard(Console &console, std::filesystem::path flashFolder);

    void start() override;
    void reset() override;
    void input(std::string_view bytes) override;
    std::optional<Clock::time_point> nextDue() const override;
    void runDue() override;

private:
    LuaBoard board_;
    LineDiscipline discipline_;
};

#pragma once

#include <chrono>
#include <string_view>
#include <thread>

// Where a board's output goes: the pty in the program, a string in tests.
class Console
{
public:
    virtual ~Console() = default;

    // One piece of output (an echo, a printed line, a prompt), sent as it is.
    virtual void write(std::string_view piece) = 0;

    // The random bytes a board sends while it resets, just before its banner.
    virtual void resetNoise() {}

    // The board busy-waits (tmr.delay). The program uses the time to send queued output.
    virtual void busyWait(std::chrono::microseconds time) { std::this_thread::sleep_for(time); }
};

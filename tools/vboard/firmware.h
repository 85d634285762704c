#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>

using Clock = std::chrono::steady_clock;

// What runs behind the serial line: the Lua board or the bridge to the MicroPython board.
class Firmware
{
public:
    virtual ~Firmware() = default;

    // Power on: the boot banner and whatever runs at boot.
    virtual void start() = 0;

    // The reset pin pulled: the board starts over as at power-on.
    virtual void reset() = 0;

    // Bytes the program on the other side of the serial line sent.
    virtual void input(std::string_view bytes) = 0;

    // Descriptors the main loop waits on besides the pty, and what to do once it has waited.
    virtual void watch(std::vector<pollfd> &) {}
    virtual void serviced(const std::vector<pollfd> &) {}

    // Work due without any input (a timer alarm), and running it.
    virtual std::optional<Clock::time_point> nextDue() const { return std::nullopt; }
    virtual void runDue() {}

    // Set once the firmware cannot go on; the message explains why.
    virtual std::optional<std::string> failure() const { return std::nullopt; }
};

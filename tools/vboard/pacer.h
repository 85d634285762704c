#pragma once

#include <cstddef>

#include "firmware.h"

// Lets bytes through at the rate of a serial line: 10 bits a byte (start, 8 data, stop).
// A baud of 0 means no pacing at all.
class Pacer
{
public:
    explicit Pacer(int baud = 0);

    bool paced() const { return baud_ > 0; }

    // How many bytes may go at `now`.
    std::size_t allowance(Clock::time_point now) const;
    void consume(std::size_t bytes, Clock::time_point now);

    // When the next byte may go (meaningful when paced).
    Clock::time_point readyAt() const { return busyUntil_; }

private:
    int baud_;
    Clock::duration byteTime_{};
    // Bytes that may go at once, so a late wake-up catches up instead of losing line time.
    std::size_t burst_ = 1;
    Clock::time_point busyUntil_{};
};

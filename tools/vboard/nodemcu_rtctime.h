#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "firmware.h"

// The chip's real-time clock as rtctime sees it: unset after power-on, then counting from
// the time it was given. It keeps counting through restarts and deep sleep.
class RealTimeClock
{
public:
    void set(std::chrono::microseconds sinceEpoch)
    {
        sinceEpoch_ = sinceEpoch;
        setAt_ = Clock::now();
    }
    void unset() { sinceEpoch_.reset(); }
    std::optional<std::chrono::microseconds> sinceEpoch() const
    {
        if (!sinceEpoch_)
            return std::nullopt;
        return *sinceEpoch_ +
               std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - setAt_);
    }

private:
    std::optional<std::chrono::microseconds> sinceEpoch_;
    Clock::time_point setAt_;
};

/*
 * Meters bytes like a UART: allowance() says how many may go now, consume() books their line time,
 * and busyUntil_ marks when the line frees again.
 */
#include "pacer.h"

#include <algorithm>
#include <limits>

Pacer::Pacer(int baud) : baud_(baud)
{
    if (baud_ > 0) {
        // Ten bits a byte: at 115200 baud one byte takes 86805 ns.
        byteTime_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(10'000'000'000LL / baud_));
        // About 10 ms worth of bytes.
        burst_ = std::max<std::size_t>(1, static_cast<std::size_t>(baud_) / 1000);
    }
}

std::size_t Pacer::allowance(Clock::time_point now) const
{
    if (!paced())
        return std::numeric_limits<std::size_t>::max();
    if (now < busyUntil_)
        return 0;
    const auto slots = static_cast<std::size_t>((now - busyUntil_) / byteTime_) + 1;
    return std::min(slots, burst_);
}

void Pacer::consume(std::size_t bytes, Clock::time_point now)
{
    if (!paced())
        return;
    // Idle time banks at most burst_ - 1 byte slots, so a long pause allows one burst, not a
    // flood.
    const auto earliest = now - byteTime_ * static_cast<long>(burst_ - 1);
    busyUntil_ = std::max(busyUntil_, earliest) + byteTime_ * static_cast<long>(bytes);
}

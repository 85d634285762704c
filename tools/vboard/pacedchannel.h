#pragma once

#include <optional>
#include <random>
#include <string>

#include "console.h"
#include "firmware.h"
#include "lineends.h"
#include "pacer.h"

struct ChannelOptions {
    int baud = 0;
    bool garbage = false;
    // After this many received lines the board falls silent.
    std::optional<long> muteAfter;
};

// The board's end of the serial line (the pty master). It paces both directions like a UART,
// mixes in NUL bytes and reset noise when asked, and can fall silent after a number of lines.
class PacedChannel : public Console
{
public:
    PacedChannel(int fd, const ChannelOptions &options);

    void write(std::string_view piece) override;
    void resetNoise() override;
    void busyWait(std::chrono::microseconds time) override;

    // What the main loop waits for, and until when at most.
    short events(Clock::time_point now) const;
    std::optional<Clock::time_point> deadline(Clock::time_point now) const;

    // Reads what the pacing allows and returns the bytes meant for the board.
    std::string receive(Clock::time_point now);
    // Writes what the pacing and the pty take now.
    void flush(Clock::time_point now);

    bool muted() const { return muted_; }

private:
    std::string admit(std::string_view bytes);
    void queue(std::string_view bytes);
    void drain(std::size_t limit);
    void waitForLine(Clock::time_point now, Clock::time_point until);

    int fd_;
    ChannelOptions options_;
    Pacer in_;
    Pacer out_;
    std::string pending_;
    LineEnds ends_;
    long lines_ = 0;
    bool muted_ = false;
    bool stalled_ = false;
    std::minstd_rand random_{std::random_device{}()};
};

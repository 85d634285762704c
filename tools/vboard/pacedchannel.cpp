#include "pacedchannel.h"

#include <algorithm>

#include <unistd.h>

#include "signals.h"

namespace
{

// Output waiting beyond this makes the board wait for the line, as a board waits for its
// UART; a short backlog lets the Lua code run ahead of a slow line a little.
constexpr std::size_t backlogLimit = 4096;
// A reader that takes nothing for this long is taken for nobody having the port open: what
// the board sends then is lost, as on a serial line with nothing attached.
constexpr auto stallTime = std::chrono::seconds(2);
constexpr std::size_t chunkSize = 4096;

} // namespace

PacedChannel::PacedChannel(int fd, const ChannelOptions &options)
    : fd_(fd), options_(options), in_(options.baud), out_(options.baud)
{
}

void PacedChannel::write(std::string_view piece)
{
    if (options_.garbage) {
        // A board at the wrong moment lets a few NUL bytes slip between what it writes.
        queue(std::string(1 + random_() % 3, '\0'));
    }
    queue(piece);
    drain(backlogLimit);
}

void PacedChannel::resetNoise()
{
    if (!options_.garbage)
        return;
    std::string noise(16 + random_() % 33, '\0');
    for (char &c : noise)
        c = static_cast<char>(0x80 + random_() % 0x80);
    queue(noise);
}

void PacedChannel::queue(std::string_view bytes)
{
    if (!muted_)
        pending_.append(bytes);
}

// Sends until no more than `limit` bytes wait, or until the reader is found stalled.
void PacedChannel::drain(std::size_t limit)
{
    auto progressAt = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        const std::size_t before = pending_.size();
        flush(now);
        if (pending_.size() < before) {
            progressAt = now;
            stalled_ = false;
        }
        if (pending_.size() <= limit || stopRequested())
            return;
        if (stalled_ || now - progressAt > stallTime) {
            // What nobody read is lost; the newest output stays for a reader to come.
            stalled_ = true;
            pending_.erase(0, pending_.size() - limit);
            return;
        }
        waitForLine(now, now + std::chrono::milliseconds(10));
    }
}

// Sleeps until the pty takes bytes, the pacing lets the next one go, or `until`.
void PacedChannel::waitForLine(Clock::time_point now, Clock::time_point until)
{
    if (const auto next = deadline(now))
        until = std::min(until, *next);
    pollfd fd = {fd_, static_cast<short>(events(now) & POLLOUT), 0};
    poll(&fd, 1,
         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
}

void PacedChannel::busyWait(std::chrono::microseconds time)
{
    const auto until = Clock::now() + time;
    for (auto now = Clock::now(); now < until && !stopRequested(); now = Clock::now()) {
        flush(now);
        // Short naps keep a stop signal noticed and the output flowing.
        waitForLine(now, std::min(until, now + std::chrono::milliseconds(10)));
    }
    flush(Clock::now());
}

short PacedChannel::events(Clock::time_point now) const
{
    short events = 0;
    if (in_.allowance(now) > 0)
        events |= POLLIN;
    if (!pending_.empty() && out_.allowance(now) > 0)
        events |= POLLOUT;
    return events;
}

std::optional<Clock::time_point> PacedChannel::deadline(Clock::time_point now) const
{
    std::optional<Clock::time_point> deadline;
    if (in_.allowance(now) == 0)
        deadline = in_.readyAt();
    if (!pending_.empty() && out_.allowance(now) == 0)
        deadline = std::min(deadline.value_or(out_.readyAt()), out_.readyAt());
    return deadline;
}

std::string PacedChannel::receive(Clock::time_point now)
{
    char buffer[chunkSize];
    const std::size_t wanted = std::min(in_.allowance(now), sizeof buffer);
    if (wanted == 0)
        return {};
    const ssize_t got = read(fd_, buffer, wanted);
    if (got <= 0)
        return {};
    in_.consume(static_cast<std::size_t>(got), now);
    return admit(std::string_view(buffer, static_cast<std::size_t>(got)));
}

// Counts received lines (a program sent to MicroPython's raw prompt ends with Ctrl-D instead of
// a line end); once a line beyond the allowed count begins, the board goes silent and ignores
// everything from then on. Answers to earlier lines still queued go out.
std::string PacedChannel::admit(std::string_view bytes)
{
    if (!options_.muteAfter)
        return std::string(bytes);
    std::string admitted;
    for (const char c : bytes) {
        const LineEnds::Kind kind = ends_.classify(c);
        if (!muted_ && kind != LineEnds::PairedLf && lines_ >= *options_.muteAfter)
            muted_ = true;
        if (muted_)
            break;
        if (kind == LineEnds::End || c == '\x04')
            ++lines_;
        admitted += c;
    }
    return admitted;
}

void PacedChannel::flush(Clock::time_point now)
{
    while (!pending_.empty()) {
        const std::size_t allowed = std::min({out_.allowance(now), pending_.size(), chunkSize});
        if (allowed == 0)
            return;
        const ssize_t written = ::write(fd_, pending_.data(), allowed);
        if (written <= 0)
            return;
        out_.consume(static_cast<std::size_t>(written), now);
        pending_.erase(0, static_cast<std::size_t>(written));
    }
}

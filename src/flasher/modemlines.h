#pragma once

#include <functional>

// The port's two modem lines as the loader sequences use them.
class IModemLines
{
public:
    virtual ~IModemLines() = default;
    virtual void setDTR(bool on) = 0;
    virtual void setRTS(bool on) = 0;
    // Both lines in one change.
    virtual void setDTRAndRTS(bool dtr, bool rts) = 0;
};

// What the sequences need besides the lines: a pause that blocks, and a turn of the event loop.
struct TLinePacing {
    std::function<void(int ms)> wait;
    std::function<void()> processEvents;
};

// After opening: RTS and DTR off, then on again.
void RunOpeningSequence(IModemLines &lines, const TLinePacing &pacing);
// The pulse that resets the chip into its ROM loader.
void RunResetPulse(IModemLines &lines, const TLinePacing &pacing);

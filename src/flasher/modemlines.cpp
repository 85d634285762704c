/*
 * Drives the DTR and RTS lines through two fixed, timed sequences. The pauses and event-loop turns
 * come from TLinePacing, so the caller decides how waiting and event processing happen.
 */
#include "modemlines.h"

void RunOpeningSequence(IModemLines &lines, const TLinePacing &pacing)
{
    lines.setRTS(false);
    lines.setDTR(false);
    pacing.wait(100);
    lines.setRTS(true);
    lines.setDTR(true);
    pacing.wait(100);
    pacing.processEvents();
}

void RunResetPulse(IModemLines &lines, const TLinePacing &pacing)
{
    lines.setDTR(true);
    lines.setRTS(true);
    pacing.processEvents();
    pacing.wait(10);
    lines.setDTR(false);
    pacing.processEvents();
    pacing.wait(10);
    // Both lines change together here: DTR on, RTS off.
    lines.setDTRAndRTS(true, false);
    pacing.processEvents();
    pacing.wait(50);
    pacing.processEvents();
}

#pragma once

#include "clioptions.h"

// zarvex-cli flash: writes an image through the chip's ROM loader with the flasher's own job.
// Progress and the job's log (when verbose) go to standard error, the MAC addresses to
// standard output. Throws TCliFailure when the job does not end normally.
void runFlashCommand(const TCliOptions &options);

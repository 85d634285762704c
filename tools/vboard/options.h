#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "romoptions.h"

enum class FirmwareKind { NodeMcu, MicroPython, Rom };

struct Options {
    FirmwareKind firmware = FirmwareKind::NodeMcu;
    std::string link;
    std::string flash;
    std::string mpboard;
    int baud = 0;
    std::optional<std::uint64_t> fsSize; // the board file system's size in bytes
    std::optional<long> muteAfter;
    bool garbage = false;
    bool corruptWrites = false;
    bool noUartRaw = false;  // NodeMCU: uart.on refuses run_input 0
    bool noRawPaste = false; // MicroPython: the raw REPL refuses raw-paste mode
    bool noKbdIntr = false;  // MicroPython: the micropython module has no kbd_intr
    RomOptions rom;
};

struct ParsedOptions {
    Options options;
    bool help = false;
    // Set when the command line is wrong: what to tell the user.
    std::string error;
};

ParsedOptions parseOptions(int argc, char **argv);
const char *usage();

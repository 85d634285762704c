#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// How the virtual ROM loader behaves: its flash, its eFuse registers and the faults it shows.
struct RomOptions {
    std::string flashImage; // the host file that plays the flash
    std::uint32_t flashSize = 4 * 1024 * 1024;
    // The MAC registers at 0x3FF00050, 54, 58, 5C: station address 18-FE-34-AB-CD-EF.
    std::array<std::uint32_t, 4> efuse = {0xEF000000, 0x0000ABCD, 0x00000000, 0x00000000};
    // Command code to the n-th command of that kind that gets no answer, or a failure status;
    // 0 means every one.
    std::map<int, long> silent;
    std::map<int, long> fail;
    bool noise = false; // random bytes between answer frames, answers cut at random bytes
};

// For the option parser: whether name is one of the loader's options taking a value, and
// reading one. parseRomOption returns an error text, empty when the option was understood.
bool isRomOption(std::string_view name);
bool romOptionTakesValue(std::string_view name);
std::string parseRomOption(std::string_view name, std::string_view value, RomOptions &options);
const char *romUsage();

/*
 * Parses the ROM loader's command-line options into RomOptions: flash sizes with an optional K or
 * M suffix, four comma-separated eFuse words, and fault specs that name a command and an optional
 * occurrence. parseRomOption reports a problem as text and returns an empty string on success; a
 * name it does not recognise changes nothing. romOptionTakesValue tells the caller which names
 * consume the next argument.
 */
#include "romoptions.h"

#include <charconv>
#include <cstdlib>

namespace
{

// Accepts decimal or 0x-prefixed hex, and the whole text must be digits, so an empty text, "0x"
// alone or "12k" fails.
bool parseUnsigned(std::string_view text, std::uint64_t &out)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "4M", "512K" or a number of bytes.
bool parseSize(std::string_view text, std::uint32_t &out)
{
    std::uint64_t unit = 1;
    if (text.ends_with('M') || text.ends_with('K')) {
        unit = text.back() == 'M' ? 1024 * 1024 : 1024;
        text.remove_suffix(1);
    }
    std::uint64_t value = 0;
    // Zero and anything above 16 MiB are refused; "512K" gives 512 × 1024 = 524288.
    if (!parseUnsigned(text, value) || value * unit == 0 || value * unit > 16 * 1024 * 1024)
        return false;
    out = static_cast<std::uint32_t>(value * unit);
    return true;
}

// Maps a fault name to the loader's command byte, or -1 when the name is unknown.
int commandCode(std::string_view name)
{
    if (name == "sync")
        return 0x08;
    if (name == "read_reg")
        return 0x0A;
    if (name == "flash_begin")
        return 0x02;
    if (name == "flash_data")
        return 0x03;
    if (name == "flash_end")
        return 0x04;
    return -1;
}

// "flash_data:2" (the second FLASH_DATA) or "sync" (every SYNC).
bool parseFault(std::string_view text, std::map<int, long> &faults)
{
    // Without a colon, substr(0, npos) takes the whole text and nth stays 0, which means every
    // occurrence; "flash_data:2" gives code 0x03 and nth 2. A second spec for the same command
    // replaces the first.
    const auto colon = text.find(':');
    const int code = commandCode(text.substr(0, colon));
    std::uint64_t nth = 0;
    if (code < 0 || (colon != text.npos && (!parseUnsigned(text.substr(colon + 1), nth) ||
                                            nth == 0 || nth > 1'000'000'000)))
        return false;
    faults[code] = static_cast<long>(nth);
    return true;
}

} // namespace

bool isRomOption(std::string_view name)
{
    // --noise is the only loader option that takes no value.
    return romOptionTakesValue(name) || name == "--noise";
}

bool romOptionTakesValue(std::string_view name)
{
    return name == "--flash-image" || name == "--flash-size" || name == "--efuse" ||
           name == "--silent" || name == "--fail";
}

std::string parseRomOption(std::string_view name, std::string_view value, RomOptions &options)
{
    if (name == "--noise") {
        options.noise = true;
    } else if (name == "--flash-image") {
        options.flashImage = value;
    } else if (name == "--flash-size") {
        if (!parseSize(value, options.flashSize))
            return "bad flash size '" + std::string(value) + "'";
    } else if (name == "--efuse") {
        // Four values, comma-separated.
        std::size_t start = 0;
        for (std::size_t i = 0; i < options.efuse.size(); ++i) {
            const auto comma = value.find(',', start);
            std::uint64_t number = 0;
            // The first three values must be followed by a comma and the fourth must not, so
            // exactly four values pass. For "1,2,3,4" the last find gives npos and substr takes
            // the rest. An empty field fails to parse.
            if ((i < 3) == (comma == value.npos) ||
                !parseUnsigned(value.substr(start, comma - start), number) || number > 0xFFFFFFFF)
                return "bad eFuse values '" + std::string(value) + "'";
            options.efuse[i] = static_cast<std::uint32_t>(number);
            // After the fourth value comma is npos and this wraps to 0, but the loop ends there.
            start = comma + 1;
        }
    } else if (name == "--silent" || name == "--fail") {
        // The same parser fills whichever map the option names.
        if (!parseFault(value, name == "--silent" ? options.silent : options.fail))
            return "bad command '" + std::string(value) + "'";
    }
    return {};
}

const char *romUsage()
{
    return "ROM loader (--firmware rom):\n"
           "  --flash-image PATH  the file that plays the flash (default: a temporary one)\n"
           "  --flash-size SIZE   bytes, or with K or M (default 4M)\n"
           "  --efuse R0,R1,R2,R3 the MAC registers 0x3FF00050..5C\n"
           "  --silent CMD[:N]    no answer to the N-th CMD (every CMD without N)\n"
           "  --fail CMD[:N]      a failure status for the N-th CMD\n"
           "                      CMD: sync, read_reg, flash_begin, flash_data, flash_end\n"
           "  --noise             random bytes between answers, answers split and joined anywhere\n";
}

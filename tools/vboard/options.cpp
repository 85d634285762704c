/*
 * Turns command-line arguments into Options, and builds the usage text that lists them. Arguments
 * are read left to right. A name that begins with "--" may carry its value after "=". Otherwise a
 * name that takes a value uses the next argument. The ROM loader's own options go to
 * romOptionTakesValue, isRomOption and parseRomOption. The result holds the options, a help flag
 * and an error message. Parsing stops at the first error, so the options may be filled in only in
 * part when the error is set.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace
{

// The whole text must be a number: from_chars has to use every character, and the value must lie
// within min..max, both ends included. For example, "9600x" fails because parsing stops at the x.
// On failure out is left unchanged, so the field keeps its default.
template <typename Number>
bool parseNumber(std::string_view text, Number min, Number max, Number &out)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

} // namespace

const char *usage()
{
    // The text is built once, on the first call. Because it is static, the returned pointer stays
    // valid for the rest of the program.
    static const std::string text =
        std::string(
            "usage: zarvex-vboard [--firmware nodemcu|micropython|rom] [--link PATH]\n"
            "                     [--flash DIR] [--baud N] [--mute-after N] [--garbage]\n"
            "                     [--mpboard PATH] [--fs-size BYTES] [--corrupt-writes]\n"
            "                     [--no-uart-raw] [--no-raw-paste] [--no-kbd-intr]\n"
            "                     [ROM loader options]\n"
            "With --link PATH, each write to the FIFO PATH.reset resets the board, as its reset\n"
            "pin would (a pseudo-terminal has no modem lines to carry DTR and RTS).\n"
            "--corrupt-writes changes one byte of every file a rename puts into place (its size\n"
            "stays), as a failing flash would.\n") +
        romUsage();
    return text.c_str();
}

ParsedOptions parseOptions(int argc, char **argv)
{
    ParsedOptions parsed;
    Options &options = parsed.options;
    // The loop condition ends the scan as soon as an error is set, so the first error is the one
    // reported.
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        std::string_view name = argv[i];
        std::optional<std::string_view> inlineValue;
        // Only names that begin with "--" are split, and only at the first '='. So "-h=1" stays
        // whole and falls through to "unknown option".
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const bool takesValue = name == "--firmware" || name == "--link" || name == "--flash" ||
                                name == "--baud" || name == "--mute-after" || name == "--mpboard" ||
                                name == "--fs-size" || romOptionTakesValue(name);
        // A flag given a value, such as "--garbage=1", is an error rather than being silently
        // ignored.
        if (!takesValue && inlineValue) {
            parsed.error = std::string(name) + " takes no value";
            break;
        }
        std::string_view value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                // The next argument is taken as the value whatever it looks like. So "--link
                // --garbage" sets link to "--garbage".
                value = argv[++i];
            } else {
                parsed.error = std::string(name) + " needs a value";
                break;
            }
            // An empty value, as in "--baud=", counts as missing.
            if (value.empty()) {
                parsed.error = std::string(name) + " needs a value";
                break;
            }
        }

        if (name == "--firmware") {
            if (value == "nodemcu")
                options.firmware = FirmwareKind::NodeMcu;
            else if (value == "micropython")
                options.firmware = FirmwareKind::MicroPython;
            else if (value == "rom")
                options.firmware = FirmwareKind::Rom;
            else
                parsed.error =
                    "unknown firmware '" + std::string(value) + "' (nodemcu, micropython or rom)";
        } else if (name == "--link") {
            options.link = value;
        } else if (name == "--flash") {
            options.flash = value;
        } else if (name == "--mpboard") {
            options.mpboard = value;
        } else if (name == "--baud") {
            // Baud rates from 50 to 10000000 are accepted, both ends included.
            if (!parseNumber(value, 50, 10'000'000, options.baud))
                parsed.error = "bad baud rate '" + std::string(value) + "'";
        } else if (name == "--mute-after") {
            long lines = 0;
            if (parseNumber(value, 0L, 1'000'000'000L, lines))
                options.muteAfter = lines;
            else
                parsed.error = "bad line count '" + std::string(value) + "'";
        } else if (name == "--fs-size") {
            std::uint64_t bytes = 0;
            // The upper bound is 1 << 32 and is itself allowed: 4294967296 passes and 4294967297
            // fails.
            if (parseNumber(value, std::uint64_t{0}, std::uint64_t{1} << 32, bytes))
                options.fsSize = bytes;
            else
                parsed.error = "bad file system size '" + std::string(value) + "'";
        } else if (name == "--garbage") {
            options.garbage = true;
        } else if (name == "--corrupt-writes") {
            options.corruptWrites = true;
        } else if (name == "--no-uart-raw") {
            options.noUartRaw = true;
        } else if (name == "--no-raw-paste") {
            options.noRawPaste = true;
        } else if (name == "--no-kbd-intr") {
            options.noKbdIntr = true;
        } else if (isRomOption(name)) {
            // An empty string from the ROM parser means success, because the loop goes on only
            // while error is empty.
            parsed.error = parseRomOption(name, value, options.rom);
        } else if (name == "--help" || name == "-h") {
            parsed.help = true;
        } else {
            // The message quotes the whole argument, including any "=value" part.
            parsed.error = "unknown option '" + std::string(argv[i]) + "'";
        }
    }
    return parsed;
}

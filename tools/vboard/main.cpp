// zarvex-vboard: a virtual NodeMCU or MicroPython board on a pseudo-terminal. It prints the
// path of its serial port on stdout, then answers there until it is stopped by a signal or
// the program that started it ends.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "flash.h"
#include "nodemcu_board.h"
#include "options.h"
#include "pacedchannel.h"
#include "pty.h"
#include "relay.h"
#include "resetline.h"
#include "romloader.h"
#include "signals.h"

namespace fs = std::filesystem;

namespace
{

// The board's flash: the folder given, or a fresh temporary one removed on exit.
class FlashFolder
{
public:
    // A non-empty path is made absolute and created with any missing parents; an existing folder
    // is used as it is and is never removed.
    explicit FlashFolder(const std::string &given)
    {
        if (!given.empty()) {
            path_ = fs::absolute(given);
            fs::create_directories(path_);
            return;
        }
        // A set, non-empty TMPDIR wins over the system's temporary folder. mkdtemp fills in the
        // six X's in place, which is why the pattern is a writable string handed over through
        // data().
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern =
            (tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path()) / "zarvex-vboard-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a flash folder: " +
                                     std::string(std::strerror(errno)));
        path_ = pattern;
        temporary_ = true;
    }
    // Only a folder this class created is removed; the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    ~FlashFolder()
    {
        std::error_code error;
        if (temporary_)
            fs::remove_all(path_, error);
    }
    // Copies are refused so that exactly one object owns, and removes, a temporary folder.
    FlashFolder(const FlashFolder &) = delete;
    FlashFolder &operator=(const FlashFolder &) = delete;

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
    bool temporary_ = false;
};

// Where mpboard.js lives: --mpboard, $ZARVEX_MPBOARD, beside this program, the installed
// program's data folder (bin/../share/zarvex/mpboard), the source tree.
fs::path mpboardFolder(const Options &options)
{
    if (!options.mpboard.empty())
        return options.mpboard;
    if (const char *env = std::getenv("ZARVEX_MPBOARD"); env && *env)
        return env;
    std::error_code error;
    // If the link cannot be read, `error` is set and both candidates are skipped; a failed
    // exists() also counts as absent.
    const fs::path programFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (!error) {
        for (const fs::path &candidate :
             {programFolder / "mpboard", programFolder / "../share/zarvex/mpboard"}) {
            // lexically_normal folds "bin/../share" away: a program at /opt/z/bin gives
            // /opt/z/share/zarvex/mpboard.
            if (fs::exists(candidate / "mpboard.js", error))
                return candidate.lexically_normal();
        }
    }
    // This last fallback is returned unchecked; makeFirmware reports it when mpboard.js is not
    // there.
    return ZARVEX_MPBOARD_SOURCE_DIR;
}

// Any kind other than NodeMcu or Rom gets the MicroPython relay. The "no..." options are negated
// into "allow" flags, and a ROM without its own flash image uses flash.bin in the flash folder.
std::unique_ptr<Firmware> makeFirmware(const Options &options, Console &console,
                                       const fs::path &flash)
{
    if (options.firmware == FirmwareKind::NodeMcu)
        return std::make_unique<NodeMcuBoard>(console, flash, !options.noUartRaw);
    if (options.firmware == FirmwareKind::Rom)
        return std::make_unique<RomLoader>(console, options.rom,
                                           options.rom.flashImage.empty()
                                               ? flash / "flash.bin"
                                               : fs::path(options.rom.flashImage));
    const fs::path script = fs::absolute(mpboardFolder(options) / "mpboard.js");
    std::error_code error;
    if (!fs::exists(script, error))
        throw std::runtime_error("no MicroPython board at " + script.string());
    return std::make_unique<MicroPythonRelay>(console, script, flash, !options.noRawPaste,
                                              !options.noKbdIntr);
}

// Rounding up keeps a deadline 0.3 ms away from turning into a zero timeout that spins until it is
// due: 2.4 ms waits 3 ms, a passed deadline waits 0, and 90 s waits 60 s before the loop goes
// round again.
int milliseconds(Clock::duration duration)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

int run(const Options &options)
{
    // The Flash capacity and rename settings are static, so they are set before the firmware
    // builds its board.
    FlashFolder flash(options.flash);
    if (options.fsSize)
        Flash::setCapacity(*options.fsSize);
    Flash::setCorruptRenames(options.corruptWrites);
    Pty pty;
    std::unique_ptr<ResetLine> resetLine;
    if (!options.link.empty()) {
        pty.link(options.link);
        resetLine = std::make_unique<ResetLine>(ResetLine::pathFor(options.link));
    }
    PacedChannel channel(pty.master(), {options.baud, options.garbage, options.muteAfter});
    const std::unique_ptr<Firmware> firmware = makeFirmware(options, channel, flash.path());

    // The port path is printed and flushed before the board boots, so the starting program can
    // learn it before anything is sent.
    std::printf("%s\n", options.link.empty() ? pty.slavePath().c_str() : options.link.c_str());
    std::fflush(stdout);
    firmware->start();

    while (!stopRequested()) {
        // Pending output is flushed first, so what the board sent still reaches the port before
        // the exit.
        if (const auto failure = firmware->failure()) {
            channel.flush(Clock::now());
            std::fprintf(stderr, "zarvex-vboard: %s\n", failure->c_str());
            return 1;
        }
        const auto now = Clock::now();
        // Indices 0 to 2 are fixed; firmware->watch may append its own entries, which serviced()
        // gets back. Without a reset line the fd is -1, which poll ignores and leaves revents at
        // 0, so resetLine is never dereferenced when null.
        std::vector<pollfd> fds = {{stopFd(), POLLIN, 0},
                                   {pty.master(), channel.events(now), 0},
                                   {resetLine ? resetLine->fd() : -1, POLLIN, 0}};
        firmware->watch(fds);
        auto wake = channel.deadline(now);
        if (const auto due = firmware->nextDue())
            wake = wake ? std::min(*wake, *due) : *due;

        // With no deadline at all the wait is -1, which has no limit. EINTR means a signal
        // arrived; the loop then checks stopRequested again.
        if (poll(fds.data(), fds.size(), wake ? milliseconds(*wake - now) : -1) < 0 &&
            errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

        // A reset is handled before input read in the same round, so those bytes reach the board
        // after it starts over.
        if ((fds[2].revents & POLLIN) && resetLine->pulled())
            firmware->reset();
        if (fds[1].revents & POLLIN) {
            if (const std::string bytes = channel.receive(Clock::now()); !bytes.empty())
                firmware->input(bytes);
        }
        firmware->serviced(fds);
        // nextDue is asked again because the input just handled may have changed it.
        if (const auto due = firmware->nextDue(); due && *due <= Clock::now())
            firmware->runDue();
        channel.flush(Clock::now());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (parsed.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zarvex-vboard: %s\n%s", parsed.error.c_str(), usage());
        return 2;
    }

    // End together with the program that started the board, unless it was started in a
    // session of its own (setsid): then it lives until it is stopped. (The kernel sends the
    // signal when the starting thread ends, which may be long before its program does.)
    if (getsid(0) != getpid()) {
        // The parent is noted before prctl: if it already ended, the process has been reparented,
        // no death signal will come, and the board quits at once.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            return 0;
    }
    installStopSignals();

    // Catching here unwinds the stack, so FlashFolder's destructor still removes a temporary
    // folder when run() throws.
    try {
        return run(parsed.options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "zarvex-vboard: %s\n", error.what());
        return 1;
    }
}

#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

#include "console.h"
#include "firmware.h"

// The MicroPython firmware: the interpreter is the bridge script run by node, and the board
// only relays bytes unchanged between the serial line and the script's stdin and stdout.
class MicroPythonRelay : public Firmware
{
public:
    // rawPaste false: a firmware whose raw REPL refuses raw-paste mode; kbdIntr false: one
    // whose micropython module has no kbd_intr.
    MicroPythonRelay(Console &console, std::filesystem::path script,
                     std::filesystem::path flashFolder, bool rawPaste = true, bool kbdIntr = true);
    ~MicroPythonRelay() override;
    MicroPythonRelay(const MicroPythonRelay &) = delete;
    MicroPythonRelay &operator=(const MicroPythonRelay &) = delete;

    void start() override; // throws std::runtime_error
    // The interpreter process ends at once and a new one boots, told that it was a hard reset.
    void reset() override; // throws std::runtime_error
    void input(std::string_view bytes) override;
    void watch(std::vector<pollfd> &fds) override;
    void serviced(const std::vector<pollfd> &fds) override;
    std::optional<std::string> failure() const override { return failure_; }

private:
    void launch(bool hardReset);
    void stopChild();
    void sendToChild();
    void childEnded();

    Console &console_;
    std::filesystem::path script_;
    std::filesystem::path flashFolder_;
    bool rawPaste_;
    bool kbdIntr_;
    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string toChildQueue_;
    std::optional<std::string> failure_;
};

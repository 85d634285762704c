#pragma once

#include <string>

// A pseudo-terminal whose slave side plays the board's serial port. The board keeps a
// descriptor of the slave open itself, so the program on the other side can close and reopen
// the port as often as it likes without the master seeing a hang-up.
class Pty
{
public:
    Pty(); // throws std::runtime_error
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    int master() const { return master_; }
    const std::string &slavePath() const { return slavePath_; }

    // Makes `path` a symlink to the slave (replacing an older symlink); removed again by the
    // destructor. Throws std::runtime_error.
    void link(const std::string &path);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string link_;
};

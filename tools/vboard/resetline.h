#pragma once

#include <string>

// The board's reset line, for a pseudo-terminal that carries no modem lines: a FIFO beside
// the port's link (LINK.reset). Each write to it resets the board, as pulling the reset pin
// of a devkit low does.
class ResetLine
{
public:
    // Makes the FIFO (replacing an older one); removed again by the destructor. Throws
    // std::runtime_error.
    explicit ResetLine(std::string path);
    ~ResetLine();
    ResetLine(const ResetLine &) = delete;
    ResetLine &operator=(const ResetLine &) = delete;

    int fd() const { return fd_; }
    // Reads what was written; true when a reset was asked for since the last call.
    bool pulled();

    static std::string pathFor(const std::string &link) { return link + ".reset"; }

private:
    std::string path_;
    int fd_ = -1;
};

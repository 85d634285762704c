/*
 * Creates and owns a FIFO at the given path. pulled() drains it without blocking and reports
 * whether anything arrived, so several writes between calls count as one reset.
 */
#include "resetline.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ResetLine::ResetLine(std::string path) : path_(std::move(path))
{
    struct stat status = {};
    if (lstat(path_.c_str(), &status) == 0) {
        if (!S_ISFIFO(status.st_mode))
            throw std::runtime_error(path_ + " exists and is not a FIFO; not replacing it");
        // The old FIFO goes, so that mkfifo makes a fresh one with mode 0600.
        unlink(path_.c_str());
    }
    if (mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(errno));
    // Opened for writing too, so that a writer closing its end never leaves the FIFO hung up.
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const std::string reason = std::strerror(errno);
        // The FIFO just made is removed, so a failed constructor leaves nothing behind.
        unlink(path_.c_str());
        throw std::runtime_error("cannot open " + path_ + ": " + reason);
    }
}

ResetLine::~ResetLine()
{
    if (fd_ >= 0)
        close(fd_);
    struct stat status = {};
    // Only a FIFO is removed, so anything else put at the path meanwhile stays.
    if (lstat(path_.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
        unlink(path_.c_str());
}

bool ResetLine::pulled()
{
    bool any = false;
    char buffer[256];
    while (read(fd_, buffer, sizeof buffer) > 0)
        any = true;
    return any;
}

/*
 * Opens a pseudo-terminal pair and keeps both ends open, puts the slave in raw mode, and can
 * publish the slave under a symlink. The destructor removes that symlink only while it still
 * points at this pty.
 */
#include "pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{

std::runtime_error systemError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string linkTarget(const std::string &path)
{
    char target[4096];
    // readlink adds no terminator, so the returned length builds the string; on failure the empty
    // result never matches slavePath_.
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

Pty::Pty()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        throw systemError("cannot open a pseudo-terminal");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw systemError("cannot unlock the pseudo-terminal");
    // A non-blocking master lets reads and writes return at once, so callers wait with poll
    // instead.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    char name[256];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw systemError("cannot name the pseudo-terminal");
    slavePath_ = name;

    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw systemError("cannot open " + slavePath_);
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios mode = {};
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    // A pty moves bytes at any speed; this only sets what the port reports.
    cfsetspeed(&mode, B115200);
    if (tcsetattr(slave_, TCSANOW, &mode) != 0)
        throw systemError("cannot set raw mode on " + slavePath_);
}

Pty::~Pty()
{
    // Only remove the link while it still points at this board's port.
    if (!link_.empty() && linkTarget(link_) == slavePath_)
        unlink(link_.c_str());
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

void Pty::link(const std::string &path)
{
    struct stat status = {};
    // lstat rather than stat, so a dangling symlink still counts as a link and is replaced, while
    // a real file or device is refused.
    if (lstat(path.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode))
            throw std::runtime_error(path + " exists and is not a symlink; not replacing it");
        if (unlink(path.c_str()) != 0)
            throw systemError("cannot replace " + path);
    }
    if (symlink(slavePath_.c_str(), path.c_str()) != 0)
        throw systemError("cannot create " + path);
    // Recorded only after success, so a failed link leaves the destructor nothing to remove.
    link_ = path;
}

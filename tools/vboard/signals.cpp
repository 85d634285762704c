/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag plus a byte on a nonblocking pipe, so a waiting
 * loop wakes on stopFd() and running code can poll stopRequested(). installStopSignals must run
 * first; until then stopFd() returns -1.
 */
#include "signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace
{

volatile sig_atomic_t stopFlag = 0;
int wakePipe[2] = {-1, -1};

void onStopSignal(int)
{
    // Saves errno because write may change it under the interrupted code. If the pipe is full the
    // write just fails, and the flag is still set.
    const int savedErrno = errno;
    stopFlag = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void installStopSignals()
{
    // O_NONBLOCK keeps the handler from ever blocking on a full pipe.
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("zarvex-vboard: pipe");
        std::exit(1);
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A bridge child that died must show up as a write error, not kill the board.
    std::signal(SIGPIPE, SIG_IGN);
}

bool stopRequested()
{
    return stopFlag != 0;
}

int stopFd()
{
    return wakePipe[0];
}

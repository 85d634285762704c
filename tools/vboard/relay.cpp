/*
 * Runs the MicroPython bridge script as a node child joined by two pipes. Serial input is queued
 * and written to its stdin, and its stdout goes straight to the console. The main loop polls both
 * pipes through watch() and serviced(). A reset kills the child and launches a new one with
 * --hard-reset. When its output ends, failure_ records why.
 */
#include "relay.h"

#include "flash.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string describeExit(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "unknown status";
}

// Waits up to `patience` for the child to end; true when it was reaped.
bool reap(pid_t child, int &status, std::chrono::milliseconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    // Checks with WNOHANG every 5 ms; the body runs at least once, so even a zero patience checks
    // once.
    do {
        if (waitpid(child, &status, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

} // namespace

MicroPythonRelay::MicroPythonRelay(Console &console, std::filesystem::path script,
                                   std::filesystem::path flashFolder, bool rawPaste, bool kbdIntr)
    : console_(console), script_(std::move(script)), flashFolder_(std::move(flashFolder)),
      rawPaste_(rawPaste), kbdIntr_(kbdIntr)
{
}

MicroPythonRelay::~MicroPythonRelay()
{
    stopChild();
}

void MicroPythonRelay::stopChild()
{
    // The pipes close before the signal, so the child gets end of file on stdin; input queued for
    // the old process is dropped.
    if (toChild_ >= 0)
        close(toChild_);
    if (fromChild_ >= 0)
        close(fromChild_);
    toChild_ = fromChild_ = -1;
    toChildQueue_.clear();
    if (child_ > 0) {
        int status = 0;
        kill(child_, SIGTERM);
        // SIGTERM gets half a second; then SIGKILL and a blocking wait, so no zombie remains.
        if (!reap(child_, status, std::chrono::milliseconds(500))) {
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
        }
        child_ = -1;
    }
}

void MicroPythonRelay::start()
{
    launch(false);
}

// A reset loses everything but the flash: the interpreter's process with it.
void MicroPythonRelay::reset()
{
    stopChild();
    launch(true);
}

void MicroPythonRelay::launch(bool hardReset)
{
    int stdinPipe[2];
    int stdoutPipe[2];
    // O_CLOEXEC keeps every pipe end out of node except the two that dup2 copies onto stdin and
    // stdout, since dup2 clears the flag on the copy.
    if (pipe2(stdinPipe, O_CLOEXEC) != 0 || pipe2(stdoutPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot create pipes: ") + std::strerror(errno));

    // Prepared before fork: the child may only make async-signal-safe calls.
    const std::string script = script_.string();
    const std::string flash = flashFolder_.string();
    // The file system's size goes along only when it was given.
    const std::string size = std::to_string(Flash::capacity());
    const bool sized = Flash::capacity() != Flash::defaultCapacity;
    std::vector<const char *> argv = {"node", script.c_str(), "--flash", flash.c_str()};
    if (hardReset)
        argv.push_back("--hard-reset");
    if (!rawPaste_)
        argv.push_back("--no-raw-paste");
    if (!kbdIntr_)
        argv.push_back("--no-kbd-intr");
    if (sized) {
        argv.push_back("--fs-size");
        argv.push_back(size.c_str());
    }
    if (Flash::corruptsRenames())
        argv.push_back("--corrupt-writes");
    argv.push_back(nullptr);

    child_ = fork();
    if (child_ < 0)
        throw std::runtime_error(std::string("cannot start node: ") + std::strerror(errno));
    if (child_ == 0) {
        dup2(stdinPipe[0], STDIN_FILENO);
        dup2(stdoutPipe[1], STDOUT_FILENO);
        // The child is killed when the board process dies, so no interpreter outlives it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // An ignored SIGPIPE would survive exec; the default lets node see a broken pipe as usual.
        signal(SIGPIPE, SIG_DFL);
        execvp("node", const_cast<char *const *>(argv.data()));
        const char message[] = "zarvex-vboard: cannot run node\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
        // 127 is the shell's code for a command that could not run; describeExit reports it once
        // the output ends.
        _exit(127);
    }
    close(stdinPipe[0]);
    close(stdoutPipe[1]);
    toChild_ = stdinPipe[1];
    fromChild_ = stdoutPipe[0];
    // Both ends are non-blocking, so a full stdin pipe or a silent child never stalls the main
    // loop.
    fcntl(toChild_, F_SETFL, O_NONBLOCK);
    fcntl(fromChild_, F_SETFL, O_NONBLOCK);
    // The board resets as it powers on; the script's banner follows the noise.
    console_.resetNoise();
}

void MicroPythonRelay::input(std::string_view bytes)
{
    if (toChild_ < 0)
        return;
    toChildQueue_.append(bytes);
    sendToChild();
}

void MicroPythonRelay::watch(std::vector<pollfd> &fds)
{
    if (fromChild_ >= 0)
        fds.push_back({fromChild_, POLLIN, 0});
    // POLLOUT only while bytes wait; an idle, writable pipe would otherwise wake poll at once.
    if (toChild_ >= 0 && !toChildQueue_.empty())
        fds.push_back({toChild_, POLLOUT, 0});
}

void MicroPythonRelay::serviced(const std::vector<pollfd> &fds)
{
    for (const pollfd &fd : fds) {
        if (fd.fd == toChild_ && fd.revents)
            sendToChild();
        if (fd.fd != fromChild_ || !fd.revents)
            continue;
        char buffer[4096];
        const ssize_t got = read(fromChild_, buffer, sizeof buffer);
        // A read of 0 is end of file; any error but EAGAIN also counts as the child having gone.
        if (got > 0)
            console_.write(std::string_view(buffer, static_cast<std::size_t>(got)));
        else if (got == 0 || errno != EAGAIN)
            childEnded();
    }
}

void MicroPythonRelay::sendToChild()
{
    while (!toChildQueue_.empty()) {
        // A partial write leaves the rest queued; on EAGAIN the rest waits for the POLLOUT that
        // watch() requests.
        const ssize_t written = write(toChild_, toChildQueue_.data(), toChildQueue_.size());
        if (written < 0) {
            // A child that stopped reading is noticed when its output ends.
            if (errno != EAGAIN)
                toChildQueue_.clear();
            return;
        }
        toChildQueue_.erase(0, static_cast<std::size_t>(written));
    }
}

void MicroPythonRelay::childEnded()
{
    close(fromChild_);
    fromChild_ = -1;
    int status = 0;
    // If the process has not ended in time, child_ stays set so stopChild() still terminates it
    // later.
    if (reap(child_, status, std::chrono::milliseconds(500))) {
        child_ = -1;
        failure_ =
            "the MicroPython board (" + script_.string() + ") ended: " + describeExit(status);
    } else {
        failure_ = "the MicroPython board (" + script_.string() + ") closed its output";
    }
}

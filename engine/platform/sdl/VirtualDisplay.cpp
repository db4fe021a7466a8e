/*
 * Runs a private Xvfb server as a child process and points this process's DISPLAY at it for as
 * long as the owning object lives. Starting forks and execs the server, then blocks until the
 * server reports its display number through a pipe; only then is DISPLAY replaced. The destructor
 * undoes both steps, ending the child before it restores the earlier DISPLAY or unsets it. The
 * environment is shared by the whole process, so anything that should use this display must read
 * DISPLAY after a successful start.
 */
#include "engine/platform/sdl/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nf {

namespace {

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets an empty tail through, which is then skipped like other empty entries.
    // "/usr/bin:/bin" has 13 characters: start goes 0, 9, 14 and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

constexpr double kStopSeconds = 5;

// Waits at most `seconds` for the child to end; true once it has been reaped.
bool reaped(int pid, double seconds) {
    // One check per 10 ms sleep: 5 seconds gives 501 checks, and 0 still gives one.
    for (int waited = 0; waited <= int(seconds * 100); ++waited) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as ECHILD, also counts as ended, since there is no child
        // left to wait for.
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        ::usleep(10000);
    }
    return false;
}

} // namespace

bool VirtualDisplay::available() {
    return findOnPath("Xvfb").has_value();
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<VirtualDisplay> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    const std::optional<std::string> xvfb = findOnPath("Xvfb");
    if (!xvfb)
        return fail("Xvfb is not installed (apt-get install xvfb)");

    // Xvfb writes the display number it chose to this pipe once it accepts connections.
    int fds[2];
    if (::pipe(fds) != 0)
        return fail(std::string("pipe: ") + std::strerror(errno));
    // The write end stays open across fork and exec, so its number means the same pipe inside
    // Xvfb.
    const std::string fdText = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            ::dup2(devnull, STDOUT_FILENO);
            ::dup2(devnull, STDERR_FILENO);
        }
        ::execl(xvfb->c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);

    // From here the object owns the child: a failed return below destroys it, which stops the
    // server. name_ is still empty then, so DISPLAY is left alone.
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay());
    display->pid_ = pid;
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    // The number may arrive in pieces, "9" then "9\n", so only the newline marks it complete. With
    // the parent's write end closed, a server that dies early gives end of file here instead of a
    // full timeout.
    while (number.find('\n') == std::string::npos) {
        if (::poll(&waitFor, 1, 15000) <= 0)
            break;
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return fail("Xvfb did not start (no display number within 15 s)");

    display->name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY"))
        display->previousDisplay_ = old;
    ::setenv("DISPLAY", display->name_.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        // Xvfb ends at once on SIGTERM, but on a loaded machine it can take a while; a test run must
        // never wait for it without a limit, so after a few seconds it is killed.
        ::kill(pid_, SIGTERM);
        if (!reaped(pid_, kStopSeconds)) {
            ::kill(pid_, SIGKILL);
            // Waiting again after SIGKILL collects the child, so it does not linger as a zombie.
            reaped(pid_, kStopSeconds);
        }
    }
    if (!name_.empty()) {
        if (previousDisplay_)
            ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
}

} // namespace nf

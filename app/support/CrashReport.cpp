#include "app/support/CrashReport.h"

#include "app/support/RunLog.h"
#include "engine/core/Files.h"
#include "game/Version.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nightfold::app::crash {

namespace fs = std::filesystem;

namespace {

// Everything the handlers need, prepared while the game is healthy: a handler only formats into
// fixed buffers and calls what is safe in a signal handler (open, write, rename, vfork, execve).
struct Armed {
    char crashFolder[4096] = {};
    char executable[4096] = {};
    char commandLine[2048] = {};
    bool windowed = false;
};
Armed armed;
std::atomic<bool> isArmed{false};
std::atomic<const char*> activity{"starting"};
std::atomic_flag handling = ATOMIC_FLAG_INIT;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A tiny writer into a fixed buffer.
struct Text {
    char bytes[16384];
    size_t size = 0;
    void add(const char* s) {
        for (; s && *s && size + 1 < sizeof bytes; ++s)
            bytes[size++] = *s;
        bytes[size] = '\0';
    }
    void number(long long v, int width = 0) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ull - (unsigned long long)v : (unsigned long long)v;
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        while (n < width)
            digits[n++] = '0';
        if (negative)
            add("-");
        while (n > 0) {
            const char c[2] = {digits[--n], 0};
            add(c);
        }
    }
};

// "2027-01-02 10:11:12" in UTC, from the seconds since 1970 (no locale, no allocation).
void addUtc(Text& t, long long seconds, bool forFileName) {
    long long days = seconds / 86400, rest = seconds % 86400;
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    days += 719468;
    const long long era = days / 146097, doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    t.number(year, 4);
    t.add("-");
    t.number(month, 2);
    t.add("-");
    t.number(day, 2);
    t.add(forFileName ? "-" : " ");
    t.number(rest / 3600, 2);
    t.add(forFileName ? "" : ":");
    t.number(rest / 60 % 60, 2);
    t.add(forFileName ? "" : ":");
    t.number(rest % 60, 2);
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV, a bad memory access";
    case SIGBUS:
        return "SIGBUS, a bad memory access";
    case SIGILL:
        return "SIGILL, an illegal instruction";
    case SIGFPE:
        return "SIGFPE, an arithmetic fault";
    case SIGABRT:
        return "SIGABRT, the program aborted";
    default:
        return "a fatal signal";
    }
}

void writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0)
            return;
        bytes += n;
        size -= size_t(n);
    }
}

// Writes the report and the note that no start has mentioned it; shows the box when windowed.
void report(const char* cause, const char* detail) {
    Text path;
    path.add(armed.crashFolder);
    ::mkdir(armed.crashFolder, 0755);
    const long long now = (long long)std::time(nullptr);
    path.add("/");
    addUtc(path, now, true);
    path.add(".txt");

    Text body;
    body.add("Nightfold ");
    body.add(kGameVersion);
    body.add(" crashed: ");
    body.add(cause);
    if (detail && *detail) {
        body.add(": ");
        body.add(detail);
    }
    body.add("\ntime: ");
    addUtc(body, now, false);
    body.add(" UTC\nrunning: ");
    body.add(activity.load());
    body.add(armed.windowed ? " (windowed)" : " (headless)");
    body.add("\ncommand: ");
    body.add(armed.commandLine);
    body.add("\nprocess: ");
    body.number((long long)::getpid());
    body.add("\n\nthe last lines of the log:\n");
    char lines[RunLog::kKeptLines * RunLog::kLineBytes];
    RunLog::lastLines(lines, sizeof lines);
    body.add(lines);

    const int fd = ::open(path.bytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    writeAll(fd, body.bytes, body.size);
    ::fsync(fd);
    ::close(fd);
    // The note for the next start: written whole under another name, then renamed into place.
    Text note, notePath, noteTemp;
    note.add(path.bytes);
    note.add("\n");
    notePath.add(armed.crashFolder);
    notePath.add("/unmentioned");
    noteTemp.add(notePath.bytes);
    noteTemp.add(".tmp");
    const int nfd = ::open(noteTemp.bytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nfd >= 0) {
        writeAll(nfd, note.bytes, note.size);
        ::close(nfd);
        ::rename(noteTemp.bytes, notePath.bytes);
    }
    const char* stderrNote = "nightfold: the game crashed; a report was written to ";
    writeAll(STDERR_FILENO, stderrNote, std::strlen(stderrNote));
    writeAll(STDERR_FILENO, path.bytes, path.size);
    writeAll(STDERR_FILENO, "\n", 1);

    if (armed.windowed && armed.executable[0]) {
        // A fresh copy of the game shows the box; this one goes on to die. vfork, not fork: fork
        // runs the process's fork handlers, and the allocator's take its lock, which the thread
        // this signal interrupted may be holding (a crash inside malloc would hang here for good).
        // The child only closes, resets its mask and execs, all plain system calls.
        const pid_t child = ::vfork();
        if (child == 0) {
            // Nothing of the crashed game's may stay open in the box's process (the data folder's
            // lock among them).
            for (int fd = 3; fd < 1024; ++fd)
                ::close(fd);
            // A session of its own and no signal blocked: the signal may have come to a thread
            // that blocks them all, and the box must outlive the crashed game's group.
            ::setsid();
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            char option[] = "--show-crash-report";
            char* args[] = {armed.executable, option, path.bytes, nullptr};
            ::execv(armed.executable, args);
            ::_exit(127);
        }
    }
}

// The signal's name goes into the report through a fixed table, as formatting a number is all a
// handler can do.
void onFatalSignal(int sig) {
    if (!handling.test_and_set()) {
        Text cause;
        cause.add("signal ");
        cause.number(sig);
        cause.add(" (");
        cause.add(signalName(sig));
        cause.add(")");
        report(cause.bytes, nullptr);
    }
    // The handler was installed to run once (SA_RESETHAND): raising again ends the process as the
    // signal would have, core dump included.
    ::raise(sig);
}

void onTerminate() {
    std::string what = "an error nothing caught";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            what = std::string("an uncaught error: ") + x.what();
        } catch (...) {
            what = "an uncaught error of an unknown kind";
        }
    }
    if (!handling.test_and_set())
        report(what.c_str(), nullptr);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void copyInto(char* to, size_t capacity, const std::string& from) {
    const size_t n = std::min(from.size(), capacity - 1);
    from.copy(to, n);
    to[n] = '\0';
}

} // namespace

void arm(const fs::path& dataFolder, bool windowed, const fs::path& executable, int argc, char** argv) {
    copyInto(armed.crashFolder, sizeof armed.crashFolder, (dataFolder / "crash").string());
    copyInto(armed.executable, sizeof armed.executable, executable.string());
    std::string command;
    for (int i = 0; i < argc; ++i)
        command += (i ? " " : "") + std::string(argv[i]);
    copyInto(armed.commandLine, sizeof armed.commandLine, command);
    armed.windowed = windowed;
    if (isArmed.exchange(true))
        return;
    std::set_terminate(onTerminate);
    if (kSanitized)
        return; // the sanitizer's own report of a fault says more than ours
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

bool catchesSignals() {
    return !kSanitized;
}

void setActivity(const char* what) {
    activity.store(what);
}

std::optional<fs::path> takeUnmentionedReport(const fs::path& dataFolder) {
    const fs::path note = dataFolder / "crash" / "unmentioned";
    std::string error;
    auto text = nf::files::readFile(note, &error);
    if (!text)
        return std::nullopt;
    std::error_code ec;
    fs::remove(note, ec);
    std::string path = *text;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    if (path.empty())
        return std::nullopt;
    return fs::path(path);
}

std::string boxText(const fs::path& report) {
    return "Nightfold stopped because of an error it could not recover from. Your farm is kept as it was "
           "last saved.\n\nA short report was written to\n" +
           report.string() + "\n\nIf it happens again, please send that file to the game's developers.";
}

} // namespace nightfold::app::crash

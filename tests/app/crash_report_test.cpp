// A crash leaves a trace: a fatal signal or an uncaught error writes a report into the data
// folder's crash/ (the version, what was running, the command line, the last log lines), the next
// start mentions it once, and every run leaves its log, the previous one kept beside it.

#include "app/support/CrashReport.h"
#include "app/support/RunLog.h"
#include "engine/core/Log.h"

#include "AppTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pthread.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nightfold::testing::scratch;
using nightfold::testing::slurp;
using namespace nightfold::app;

namespace {

std::vector<fs::path> reports(const fs::path& data) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "crash", ec))
        if (e.path().extension() == ".txt")
            found.push_back(e.path());
    return found;
}

// Waits at most `seconds` for `pid`; kills it if it has not ended. Its wait status.
int waitBounded(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "process " << pid << " had to be killed";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// In a child process: arms the reports for `data`, logs a line, then dies by `how`. Windowed, the
// report's box is asked of `boxShower`.
int crashInChild(const fs::path& data, const std::function<void()>& how, bool windowed = false,
                 const char* boxShower = "/nonexistent") {
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunLog::install();
        nf::log::warning("the line before the crash");
        char arg0[] = "test";
        char* argv[] = {arg0, nullptr};
        crash::arm(data, windowed, boxShower, 1, argv);
        crash::setActivity("testing the crash report");
        how();
        ::_exit(0);
    }
    return waitBounded(pid, 20);
}

TEST(CrashReport, AFatalSignalOrAnUncaughtErrorWritesAReportThatTheNextStartMentionsOnce) {
    struct Case {
        const char* what;
        std::function<void()> how;
        int signal;        // what the process dies of
        const char* cause; // in the report's first line
    };
    const Case cases[] = {
        {"a bad memory access", [] { ::raise(SIGSEGV); }, SIGSEGV,
         "signal 11 (SIGSEGV, a bad memory access)"},
        {"an abort", [] { std::abort(); }, SIGABRT, "signal 6 (SIGABRT, the program aborted)"},
        {"an uncaught error",
         [] { std::thread([] { throw std::runtime_error("the barn is on fire"); }).join(); }, SIGABRT,
         "an uncaught error: the barn is on fire"},
    };
    for (const Case& c : cases) {
        if (std::string(c.cause).rfind("signal", 0) == 0 && !crash::catchesSignals())
            continue; // a sanitizer build leaves faults to the sanitizer
        const fs::path data = scratch("crash", c.what);
        const int status = crashInChild(data, c.how);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.what << ": the process must still die of its signal";
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.what;

        const auto found = reports(data);
        ASSERT_EQ(found.size(), 1u) << c.what;
        const std::string text = slurp(found[0]);
        EXPECT_EQ(text.rfind(std::string("Nightfold 1.0.0 crashed: ") + c.cause + "\n", 0), 0u) << text;
        for (const char* part : {"running: testing the crash report (headless)", "command: test",
                                 "warning: the line before the crash"})
            EXPECT_NE(text.find(part), std::string::npos) << c.what << ": no '" << part << "' in\n" << text;

        EXPECT_EQ(crash::takeUnmentionedReport(data), found[0]) << c.what;
        EXPECT_EQ(crash::takeUnmentionedReport(data), std::nullopt) << c.what << ": mentioned once only";
        EXPECT_TRUE(fs::exists(found[0])) << "the report itself stays";
    }
}

// A signal may land in the middle of malloc, whose lock the process's fork handlers take: the
// report must start the box's process without running them, or the crashed game hangs for good
// (seen: a windowed game killed during loading never ended). A fork handler that never returns
// stands in for the held lock.
TEST(CrashReport, AWindowedCrashAsksForItsBoxWithoutRunningForkHandlers) {
    if (!crash::catchesSignals())
        GTEST_SKIP() << "a sanitizer build leaves faults to the sanitizer";
    const fs::path data = scratch("crash", "fork handlers");
    const int status = crashInChild(
        data,
        [] {
            ::pthread_atfork(
                [] {
                    for (;;)
                        ::pause();
                },
                nullptr, nullptr);
            ::raise(SIGSEGV);
        },
        /*windowed=*/true, "/bin/true");
    ASSERT_TRUE(WIFSIGNALED(status)) << "the crashed process did not die of its signal";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(reports(data).size(), 1u);
}

// The real game, killed by a signal in the middle of a run, and started again.
TEST(CrashReport, TheGameKilledMidRunLeavesItsReportAndLogAndTheNextStartSaysSo) {
    if (!crash::catchesSignals())
        GTEST_SKIP() << "a sanitizer build leaves faults to the sanitizer";
    const fs::path dir = scratch("crash", "game"), data = dir / "data";
    const std::string err = (dir / "stderr.txt").string();
    nightfold::testing::PipedProgram game(
        {NIGHTFOLD_TEST_EXE, "--headless", "--data-dir", data.string(), "--script", "-"}, err);
    game.send("frames 30\nsnapshot\n");
    // Once the game has logged its new player, it is in the middle of its run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (slurp(data / "nightfold.log").find("a new player") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(game.pid(), SIGSEGV);
    const int status = game.stop(20);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto found = reports(data);
    ASSERT_EQ(found.size(), 1u);
    const std::string text = slurp(found[0]);
    EXPECT_NE(text.find("running: following a script (headless)"), std::string::npos) << text;
    EXPECT_NE(text.find("info: a new player was created"), std::string::npos) << text;
    EXPECT_NE(slurp(err).find("a report was written to " + found[0].string()), std::string::npos)
        << slurp(err);

    // Two starts after it: the first says so, once.
    std::vector<std::string> said;
    for (int run = 0; run < 2; ++run) {
        const std::string cmd = std::string("printf 'frames 2\\nquit\\n' | '") + NIGHTFOLD_TEST_EXE +
                                "' --headless --data-dir '" + data.string() + "' --script - 2>'" + err + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        said.push_back(slurp(err));
    }
    const std::string mention =
        "warning: the game crashed the last time it ran; its report is " + found[0].string();
    EXPECT_NE(said[0].find(mention), std::string::npos) << said[0];
    EXPECT_EQ(said[1].find("crashed"), std::string::npos) << said[1];
    // The log of the last run, and of the one before it (the start that mentioned the crash).
    EXPECT_NE(slurp(data / "nightfold.log.old").find(mention), std::string::npos);
    EXPECT_EQ(slurp(data / "nightfold.log").find("crashed"), std::string::npos);
}

} // namespace

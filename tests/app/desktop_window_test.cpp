// The windowed game as the desktop sees it, on a private virtual display: its window carries the
// class the menu entry names (StartupWMClass) and the game's icon, a start that fails shows its
// reason in a message box for a player who has no terminal to read, and so does a crash.

#include "engine/platform/sdl/VirtualDisplay.h"

#include "AppTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nightfold::testing::scratch;
using nightfold::testing::slurp;

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0"; // the GL driver's own allocations at exit
}

namespace {

std::string output(const std::string& command) {
    std::string text;
    if (std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The game in a window, its stdin a pipe the test writes to, its stderr in `dir`/stderr.txt.
nightfold::testing::PipedProgram windowedGame(const fs::path& dir, const std::vector<std::string>& extra,
                                              const std::string& exe = NIGHTFOLD_TEST_EXE) {
    std::vector<std::string> args{exe, "--data-dir", (dir / "data").string(), "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return nightfold::testing::PipedProgram(args, dir / "stderr.txt");
}

// The id of the top-level window named `title`, waiting at most `seconds`; empty when none shows.
std::string waitForWindow(const std::string& title, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const std::string tree = output("xwininfo -root -tree");
        const size_t at = tree.find("\"" + title + "\"");
        if (at != std::string::npos) {
            const size_t start = tree.rfind("0x", at);
            return tree.substr(start, tree.find(' ', start) - start);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("xwininfo") || !onPath("xprop"))
            GTEST_SKIP() << "xwininfo and xprop (x11-utils) are not installed";
        std::string error;
        display_ = nf::VirtualDisplay::start(640, 360, &error);
        if (!display_ && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display: " << error;
    }
    std::unique_ptr<nf::VirtualDisplay> display_;
};

TEST_F(DesktopWindow, CarriesTheMenuEntrysClassAndTheGamesIcon) {
    // Under another file name too: the class is the game's, not its executable's.
    const fs::path dir = scratch("desktop", "window"), renamed = dir / "renamed-farm";
    std::error_code ec;
    fs::create_hard_link(NIGHTFOLD_TEST_EXE, renamed, ec);
    if (ec)
        fs::copy_file(NIGHTFOLD_TEST_EXE, renamed);
    auto game = windowedGame(dir, {"--package", NIGHTFOLD_TEST_PACKAGE}, renamed.string());
    game.send("frames 10\n");
    const std::string id = waitForWindow("Nightfold", 30);
    ASSERT_FALSE(id.empty()) << "no window named Nightfold";
    // The icon comes a moment after the window: wait for it, a bounded time.
    std::string props;
    for (int tries = 0; tries < 100; ++tries) {
        props = output("xprop -id " + id + " WM_CLASS _NET_WM_ICON");
        if (props.find("Icon (") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"nightfold\", \"nightfold\""), std::string::npos) << props;
    EXPECT_NE(props.find("Icon (128 x 128)"), std::string::npos) << props.substr(0, 200);
    game.send("quit\n");
    const int status = game.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DesktopWindow, AStartThatFailsShowsItsReasonInAMessageBox) {
    const fs::path dir = scratch("desktop", "box");
    auto game = windowedGame(dir, {"--package", (dir / "missing.pak").string()});
    const std::string id = waitForWindow("Nightfold cannot start", 30);
    EXPECT_FALSE(id.empty()) << "no message box; the game said: " << slurp(game.err());
    ::kill(game.pid(), SIGKILL); // the box waits for its button: the test ends the game instead
    game.stop();
    const std::string text = slurp(game.err());
    EXPECT_NE(text.find("missing.pak: no such content package"), std::string::npos) << text;
}

// A crash of the windowed game says so in a box of its own, shown by a fresh copy of the game.
TEST_F(DesktopWindow, ACrashSaysSoInAMessageBox) {
    if (!display_)
        GTEST_SKIP() << "the box would outlive the test on the desktop's own display";
    const fs::path dir = scratch("desktop", "crash");
    auto game = windowedGame(dir, {});
    game.send("frames 10\n");
    ASSERT_FALSE(waitForWindow("Nightfold", 30).empty());
    ::kill(game.pid(), SIGSEGV);
    const int status = game.stop();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
    // The box's process has a session of its own; it ends with the virtual display.
    EXPECT_FALSE(waitForWindow("Nightfold crashed", 30).empty()) << slurp(game.err());
    EXPECT_NE(slurp(game.err()).find("a report was written to " + (dir / "data" / "crash").string()),
              std::string::npos);
}

} // namespace

/*
 * Runs the game executable through the shell with scripted commands and checks what it gives back:
 * JSON snapshots on stdout, messages on stderr and the exit code. A test empties a scratch folder,
 * then hands runGame() the options and the text for stdin; the outputs land in files in that
 * folder and are read back as strings. snapshots() turns stdout into JSON values, which the tests
 * compare with frame counts and clock times worked out by hand from the script. The exit code is
 * checked before the snapshots are, so a failed start shows its stderr.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// What one run left behind. The exit code stays -1 unless the command ended by exiting, which
// matches none of the codes the tests expect.
struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

// Deletes what an earlier call with the same name left, so take one folder per test and use
// subfolders for several runs. The process id separates test programs running at the same time.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("nightfold-driver-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the game with `args`, feeding `input` on stdin.
GameRun runGame(const std::string& args, const std::string& input, const fs::path& dir) {
    // The three files are overwritten by the next run in the same folder, so the results are
    // copied into strings before returning.
    const fs::path in = dir / "stdin.txt", out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::ofstream(in) << input;
    // The paths built here are put in quotes, but `args` goes to the shell as it is: callers quote
    // the paths and dates they put in it.
    const std::string cmd = std::string("'") + NIGHTFOLD_EXE + "' " + args + " <'" + in.string() + "' >'" +
                            out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream o(out), e(err);
    r.out.assign(std::istreambuf_iterator<char>(o), {});
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

// Expects nothing but JSON on stdout, as parse() throws on any other line. Empty lines are
// skipped, and text after the last newline is not read: "{}\n\n{}\n" gives two values.
std::vector<nlohmann::json> snapshots(const std::string& out) {
    std::vector<nlohmann::json> s;
    size_t start = 0;
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        if (nl > start)
            s.push_back(nlohmann::json::parse(out.substr(start, nl - start)));
    return s;
}

// Shared by two tests, and the frame sum in the first depends on each command here. The snapshot
// after quit is there to show that it gets no answer.
const char* kScript = "frames 40\n"
                      "snapshot\n"
                      "tap-screen 960 540\n"
                      "press-key Space\n"
                      "focus-lost\n"
                      "seconds 2.5\n"
                      "snapshot\n"
                      "quit\n"
                      "snapshot\n";
} // namespace

TEST(Driver, AnswersEachSnapshotWithOneJsonLine) {
    const fs::path dir = scratch("lines");
    GameRun r =
        runGame("--headless --data-dir '" + (dir / "data").string() + "' --seed 3 --script -", kScript, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = snapshots(r.out);
    // Must stop the test when it fails, since s[1] is read below.
    ASSERT_EQ(s.size(), 2u) << "nothing runs after quit";
    EXPECT_EQ(s[0]["frame"], 40);
    // In the script's order after the first 40 frames: 2 for the tap, 1 for the key, 1 for the
    // lost focus, and 2.5 seconds at 60 frames a second, which is 150. That makes 194.
    EXPECT_EQ(s[1]["frame"], 40 + 2 + 1 + 1 + 150);
    // 194 / 60 is about 3.2333 seconds. The tolerance is far below the 0.0167 of a single frame,
    // so one frame too many or too few fails. The local time shows whole seconds, hence 08:00:03.
    EXPECT_NEAR(s[1]["clock"].get<double>(), 194.0 / 60.0, 1e-4);
    EXPECT_EQ(s[1]["localTime"], "2026-01-01 08:00:03");
}

TEST(Driver, SameSeedAndScriptGiveIdenticalSnapshots) {
    const fs::path dir = scratch("same");
    // Each run has a data folder of its own; in a shared one the second would start from what the
    // first had saved.
    GameRun a =
        runGame("--headless --data-dir '" + (dir / "a").string() + "' --seed 11 --script -", kScript, dir);
    GameRun b =
        runGame("--headless --data-dir '" + (dir / "b").string() + "' --seed 11 --script -", kScript, dir);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // Two empty outputs would be equal too.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
}

// The 90 seconds spent paused add no frames, so the count is 10 + 1, yet the local time follows
// them: 23:59:00 plus 90 seconds is 00:00:30 the next day, and the advance of 60 minutes makes it
// 01:00:30. The 11 frames add less than a second. The script has no quit; the end of the input
// ends the run.
TEST(Driver, PauseMovesOnlyTheClock) {
    const fs::path dir = scratch("pause");
    GameRun r = runGame("--headless --data-dir '" + (dir / "d").string() +
                            "' --clock '2026-03-01 23:59:00' --script -",
                        "frames 10\npause\nseconds 90\nclock-advance 60\nresume\nframes 1\nsnapshot\n", dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = snapshots(r.out);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["frame"], 11);
    EXPECT_EQ(s[0]["localTime"], "2026-03-02 01:00:30");
}

TEST(Driver, BadInputIsAOneLineErrorWithExitCodeTwo) {
    const fs::path dir = scratch("bad");
    const std::string data = " --data-dir '" + (dir / "d").string() + "'";
    std::ofstream(dir / "bad-script.txt") << "frames 1\n# a comment\n\nfly away\n";
    struct Case {
        std::string args, input, message;
    } cases[] = {
        {"--headless --script -" + data, "frames 2\nframes two\n", "line 2: the frame count is not a number"},
        {"--headless --script -" + data, "jump\n", "line 1: unknown command 'jump'"},
        {"--headless --script -" + data, "tap-world 1\n", "line 1: usage: tap-world X Y"},
        {"--headless --script -" + data, "snapshot a b\n", "line 1: usage: snapshot [FILE]"},
        {"--headless --script -" + data, "frames -3\n", "line 1: frames takes a whole, non-negative amount"},
        {"--headless --script -" + data, "ad-result maybe\n", "ad-result takes finished, skipped or failed"},
        // Numbers beyond what a run can mean are refused, never converted out of range.
        {"--headless --script -" + data, "frames 99999999999999999999\n", "more than 100000000 frames"},
        {"--headless --script -" + data, "frames 1e308\n", "more than 100000000 frames"},
        {"--headless --script -" + data, "seconds 1e300\n", "more than 100000000 frames"},
        {"--headless --script -" + data, "tap-world 1e308 0\n", "coordinates within a million"},
        {"--headless --script -" + data, "clock-advance 9223372036854775807\n", "goes past the last date"},
        // The screen and the pointer's gestures.
        {"--headless --script -" + data, "resize 844\n", "line 1: usage: resize W H"},
        {"--headless --script -" + data, "resize 0 390\n", "resize takes whole pixels from 1 to 16384"},
        {"--headless --script -" + data, "resize 844.5 390\n", "resize takes whole pixels from 1 to 16384"},
        {"--headless --script -" + data, "resize 99999 390\n", "resize takes whole pixels from 1 to 16384"},
        {"--headless --script -" + data, "drag 1 2 3\n", "line 1: usage: drag X0 Y0 X1 Y1 [FRAMES]"},
        {"--headless --script -" + data, "drag 1 2 3 4 0\n",
         "drag takes a whole number of frames, 1 or more"},
        {"--headless --script -" + data, "drag 1 2 3 1e9\n", "drag takes coordinates within a million"},
        {"--headless --script -" + data, "hold Canvas/Hud/Buttons/Shop\n", "usage: hold PATH FRAMES"},
        {"--headless --script -" + data, "hold Canvas/Hud/Buttons/Shop 2.5\n",
         "hold takes a whole number of frames"},
        {"--headless --window 100x100 --script -" + data, "", "--window takes WxH, at least 320x180"},
        {"--headless --window 1280 --script -" + data, "", "--window takes WxH"},
        // Each advance fits; together they would leave year 9999.
        {"--headless --script -" + data, "clock-advance 4000000000\nclock-advance 4000000000\n",
         "line 2: clock-advance 4000000000 goes past the last date"},
        {"--headless --script '" + (dir / "bad-script.txt").string() + "'" + data, "",
         "bad-script.txt: line 4: unknown command 'fly'"},
        {"--headless --script '" + (dir / "missing.txt").string() + "'" + data, "", "cannot read the script"},
        {"--headless --seed x --script -" + data, "", "--seed takes a whole non-negative number"},
        {"--headless --fast --script -" + data, "", "unknown option '--fast'"},
        {"--headless" + data, "", "a headless run needs --script"},
        {"--headless --script - --data-dir '" + (dir / "bad-script.txt" / "sub").string() + "'", "",
         "cannot create the data folder"},
    };
    for (const Case& c : cases) {
        GameRun r = runGame(c.args, c.input, dir);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        // Looked for anywhere in stderr, so a case may give just the part of the message that
        // matters to it.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // The game itself may log as it runs; the error is the one line the executable adds.
        size_t errorLines = 0;
        // Counts the prefix only at the very start or right after a newline, so the same words
        // inside a logged line do not count. The step by one moves the search past the match just
        // found.
        for (size_t at = 0; (at = r.err.find("nightfold: ", at)) != std::string::npos; ++at)
            errorLines += at == 0 || r.err[at - 1] == '\n';
        EXPECT_EQ(errorLines, 1u) << r.err;
    }
}

TEST(Driver, AByteOrderMarkBeforeTheFirstCommandIsNoPartOfIt) {
    const fs::path dir = scratch("bom");
    // The literal is split because a hex escape takes every hex digit that follows: joined, the
    // "f" of "frames" would become part of \xBF.
    const std::string script = "\xEF\xBB\xBF"
                               "frames 3\nsnapshot\n";
    std::ofstream(dir / "bom.txt") << script;
    const std::string data = " --data-dir '" + (dir / "d").string() + "'";
    // The same bytes once as a script file and once on stdin, as the mark has to be dropped on
    // both ways in.
    const std::pair<std::string, std::string> runs[] = {
        {"--headless --script '" + (dir / "bom.txt").string() + "'", ""}, {"--headless --script -", script}};
    for (const auto& [args, input] : runs) {
        GameRun r = runGame(args + data, input, dir);
        ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.err;
        auto s = snapshots(r.out);
        ASSERT_EQ(s.size(), 1u);
        // The count begins anew with each run, so the second gives 3 as well although it uses the
        // first one's data folder.
        EXPECT_EQ(s[0]["frame"], 3);
    }
}

TEST(Driver, HelpListsFlagsAndCommands) {
    const fs::path dir = scratch("help");
    GameRun r = runGame("--help", "", dir);
    EXPECT_EQ(r.exitCode, 0);
    // The help goes to stdout and ends with code 0, unlike the errors above. Some entries include
    // their arguments, so a changed usage text fails here too.
    for (const char* word : {"--headless", "--data-dir", "--seed", "--script", "--window WxH", "--fullscreen",
                             "tap-ui PATH", "hold PATH FRAMES", "drag X0 Y0 X1 Y1 [FRAMES]", "resize W H",
                             "clock-advance", "ad-result", "screenshot FILE", "quit"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

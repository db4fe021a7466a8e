// The game as a player starts it, in a window on a private virtual display: it opens, draws a farm
// worth looking at and writes the screenshot the driver asks for; with no display at all it says how
// to get one.

#include "engine/platform/sdl/VirtualDisplay.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

struct GameRun {
    int exitCode = -1;
    std::string err;
};

fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("nightfold-smoke-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the game on `script`; `environment` goes before the command (as in "env -u DISPLAY").
GameRun runGame(const fs::path& dir, const std::string& script, const std::string& environment = "") {
    const fs::path in = dir / "script.txt", err = dir / "stderr.txt";
    std::ofstream(in) << script;
    // A sanitizer build of the game would report the GL driver's own allocations at exit.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + environment + " '" + NIGHTFOLD_TEST_EXE +
                            "' --data-dir '" + (dir / "data").string() + "' --script '" + in.string() +
                            "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

} // namespace

TEST(GameWindow, OpensDrawsTheFarmAndTakesAScreenshot) {
    std::unique_ptr<nf::VirtualDisplay> display;
    if (nf::VirtualDisplay::available()) {
        std::string error;
        display = nf::VirtualDisplay::start(1920, 1080, &error);
        ASSERT_TRUE(display) << error;
    }
    ASSERT_TRUE(std::getenv("DISPLAY")) << "needs Xvfb or a display";
    const fs::path dir = scratch();
    const fs::path shot = dir / "farm.png";
    const GameRun run = runGame(dir, "seconds 2\nscreenshot " + shot.string() + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    int width = 0, height = 0, channels = 0;
    uint8_t* data = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_TRUE(data) << "no PNG at " << shot << "\n" << run.err;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // A farm, a house, a stall and a HUD: many colours, spread over the picture, not one flat fill.
    std::set<std::tuple<int, int, int>> colours;
    std::set<std::tuple<int, int, int>> quarters[4];
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            const uint8_t* p = data + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const std::tuple<int, int, int> c{p[0] / 8, p[1] / 8, p[2] / 8};
            colours.insert(c);
            quarters[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)].insert(c);
        }
    stbi_image_free(data);
    EXPECT_GE(colours.size(), 50u) << "the screenshot looks blank";
    for (const auto& q : quarters)
        EXPECT_GE(q.size(), 5u) << "a quarter of the screen is one flat colour";
    fs::remove_all(dir);
}

TEST(GameWindow, WithoutADisplaySaysHowToRunOne) {
    const fs::path dir = scratch();
    const GameRun run =
        runGame(dir, "quit\n", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11,offscreen");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("no display: set DISPLAY or run under xvfb-run (xvfb-run -a make play)"),
              std::string::npos)
        << run.err;
    fs::remove_all(dir);
}

// The game as a player starts it, in a window on a private virtual display: it opens, draws a farm
// worth looking at and writes the screenshot the driver asks for; resized to other shapes it shows
// the whole farm and taps land on what it draws; it goes full screen on F11 and remembers its
// window; with no display at all it says how to get one.

#include "engine/platform/sdl/VirtualDisplay.h"
#include "tests/game/flow/DrivenGame.h"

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

// A private 1920x1080 virtual display for the test's games (none where Xvfb is not installed:
// then $DISPLAY serves).
std::unique_ptr<nf::VirtualDisplay> privateDisplay() {
    std::unique_ptr<nf::VirtualDisplay> display;
    if (nf::VirtualDisplay::available()) {
        std::string error;
        display = nf::VirtualDisplay::start(1920, 1080, &error);
        EXPECT_TRUE(display) << error;
    }
    return display;
}

} // namespace

TEST(GameWindow, OpensDrawsTheFarmAndTakesAScreenshot) {
    const auto display = privateDisplay();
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

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_PACKAGE) && defined(NIGHTFOLD_TEST_SAVE_TOOL)

namespace {

using nightfold::testing::DrivenGame;
using nlohmann::json;

// A screenshot's pixels, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::tuple<int, int, int> at(int x, int y) const {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
};

Picture load(const fs::path& file) {
    Picture p;
    int channels = 0;
    if (uint8_t* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4)) {
        p.rgba.assign(data, data + size_t(p.width) * size_t(p.height) * 4);
        stbi_image_free(data);
    }
    return p;
}

// The window pixel (from the bottom-left) of a world point through the snapshot's camera.
std::pair<float, float> onScreen(const json& s, float wx, float wy) {
    const json& c = s["camera"];
    const float size = c["orthographicSize"], aspect = c["aspect"], cx = c["x"], cy = c["y"];
    const float w = s["screen"]["width"], h = s["screen"]["height"];
    return {((wx - cx) / (size * aspect) + 1) * 0.5f * w, ((wy - cy) / size + 1) * 0.5f * h};
}

} // namespace

TEST(GameWindow, FollowsEveryResizeTheWholeFarmShowsAndTapsLandOnWhatIsDrawn) {
    const auto display = privateDisplay();
    ASSERT_TRUE(std::getenv("DISPLAY")) << "needs Xvfb or a display";
    const nightfold::testing::TestFolder folder("window");
    json player = nightfold::testing::firstStartPlayer(folder.dir, folder.data);
    ASSERT_FALSE(player.is_null());
    ASSERT_EQ(nightfold::testing::writeSave(folder.dir, "tutorial", {{"tutorialIndex", 8}},
                                            folder.data / "saveTutorial.t"),
              0);
    {
        DrivenGame game(folder.data, folder.dir / "log.txt", 3, {"--window", "1280x720"},
                        DrivenGame::Window::Open);
        ASSERT_TRUE(game.started());
        json s = game.untilOnFarm("hud");
        ASSERT_TRUE(s.contains("hud")) << "the farm did not show";
        // The farm's corners that must always show: the barn's left, the stall's foot, the
        // fence's far corner.
        const std::pair<float, float> mustShow[] = {
            {-8.2f, 0.6f}, {-8.2f, -4.3f}, {7.8f, 2.7f}, {7.8f, -4.75f}};
        int shot = 0;
        for (const auto& [w, h] : {std::pair{1280, 720}, {900, 900}, {1280, 720}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            game.send("resize " + std::to_string(w) + " " + std::to_string(h));
            s = game.frames(3);
            ASSERT_EQ(s["screen"]["width"], w);
            ASSERT_EQ(s["screen"]["height"], h);
            // The whole 16:9 view of the farm, never less: 5.4 high, or the 16:9 width.
            const float aspect = float(w) / float(h);
            EXPECT_NEAR(s["camera"]["orthographicSize"].get<float>(),
                        5.4f * std::max(1.0f, (16.0f / 9) / aspect), 1e-3f);
            for (const auto& [x, y] : mustShow) {
                const auto [px, py] = onScreen(s, x, y);
                EXPECT_TRUE(px >= 0 && px <= w && py >= 0 && py <= h)
                    << "(" << x << ", " << y << ") is cropped";
            }
            // What is drawn there is the barn's red wall, and a tap there opens the shop.
            const fs::path file = folder.dir / ("shot" + std::to_string(shot++) + ".png");
            game.send("screenshot " + file.string());
            game.frames(1);
            const Picture picture = load(file);
            ASSERT_EQ(picture.width, w);
            const auto [bx, by] = onScreen(s, -7.5f, 1.0f);
            const auto [r, g, b] = picture.at(int(bx), h - 1 - int(by));
            EXPECT_TRUE(r > 80 && r > 1.8 * g && r > 1.8 * b)
                << "not the barn's red at " << bx << ", " << by << ": " << r << "," << g << "," << b;
            game.send("tap-screen " + std::to_string(bx) + " " + std::to_string(by));
            s = game.frames(20);
            EXPECT_TRUE(nightfold::testing::isOpen(s, "AnimalShopPanel"))
                << "the tap on the barn opened nothing";
            game.send("press-key Escape");
            s = game.frames(20);
            EXPECT_FALSE(nightfold::testing::isOpen(s, "AnimalShopPanel")) << "Escape closes it";
        }
        // F11 from a script: the display's whole screen, and back to the window.
        game.send("press-key F11");
        s = game.frames(3);
        EXPECT_EQ(s["screen"]["width"], 1920);
        EXPECT_EQ(s["screen"]["height"], 1080);
        game.send("press-key F11");
        s = game.frames(3);
        EXPECT_EQ(s["screen"]["width"], 1280);
        // Left at 900 x 900, full screen: the next run opens so.
        game.send("resize 900 900");
        game.send("press-key F11");
        game.frames(3);
        EXPECT_EQ(game.finish(), 0);
    }
    DrivenGame again(folder.data, folder.dir / "log2.txt", 3, {}, DrivenGame::Window::Open);
    json s = again.untilOnFarm("hud");
    EXPECT_EQ(s["screen"]["width"], 1920) << "full screen, remembered";
    again.send("press-key F11");
    s = again.frames(3);
    EXPECT_EQ(s["screen"]["width"], 900) << "its window, remembered";
    EXPECT_EQ(s["screen"]["height"], 900);
    EXPECT_EQ(again.finish(), 0);
}

#endif

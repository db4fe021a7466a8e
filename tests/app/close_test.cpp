// Closing the game, as a player does it: the driver's quit, the end of a script, and a window the
// system closes (SIGTERM, which SDL turns into a close). A close by day keeps everything the farm
// had; a close at night keeps the clock at the night's start and the log-out time, and the farm as
// the evening's save left it.

#include "../game/flow/DrivenGame.h"

#if NIGHTFOLD_HAVE_VIRTUAL_DISPLAY
#include "engine/platform/sdl/VirtualDisplay.h"
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0"; // the GL driver's own allocations of the windowed run
}

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

json dump(const fs::path& file) {
    const fs::path out = file.string() + ".json";
    if (run(quoted(NIGHTFOLD_TEST_SAVE_TOOL) + " dump " + quoted(file) + " >" + quoted(out)) != 0)
        return nullptr;
    return json::parse(std::ifstream(out));
}

// A returning player of our own making (day 4, seven hens, the tutorial done) in `dir`/data.
fs::path returningFarm(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("nightfold-close-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    json player = firstStartPlayer(dir, dir / "data");
    if (player.is_null())
        return {};
    player["dayCounting"] = 4;
    player["coin"] = 500;
    player["animalList"] = json::array();
    for (int i = 0; i < 7; ++i)
        player["animalList"].push_back({{"<AnimalID>k__BackingField", 0}});
    if (writeSave(dir, "player", player, dir / "data" / "save.t") != 0 ||
        writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, dir / "data" / "saveTutorial.t") != 0)
        return {};
    return dir;
}

json untilOnFarm(DrivenGame& game) {
    json s;
    for (int i = 0; i < 100 && !s.contains("dayNight"); ++i) {
        game.send("frames 10");
        s = game.snapshot();
    }
    return s;
}

// Plays `seconds` of the day, tapping every egg; the last snapshot.
json collectEggs(DrivenGame& game, int seconds) {
    json s;
    for (int i = 0; i < seconds * 4; ++i) {
        game.send("frames 15");
        s = game.snapshot();
        for (const auto& item : s["items"])
            if (item["type"] == "NormalEgg")
                game.tap(item["x"].get<double>(), item["y"].get<double>() + 0.2);
    }
    game.send("frames 1");
    return game.snapshot();
}

// What a close by day must keep: the record exactly as the game last showed it, and the animals
// on the farm (merges change them; the record's list follows at a save).
void expectKeptByDay(const json& live, const json& disk) {
    ASSERT_FALSE(disk.is_null());
    for (const char* key : {"coin", "diamond", "egg", "wool", "milk", "dayCounting", "houseLevel"})
        EXPECT_EQ(disk[key], live["player"][key]) << key;
    size_t animals = 0;
    for (const auto& c : live["creatures"])
        animals += c["kind"] == "Animal";
    EXPECT_EQ(disk["animalList"].size(), animals);
}

} // namespace

TEST(Close, QuitByDayKeepsEverythingTheFarmHad) {
    const fs::path dir = returningFarm("quit-day");
    ASSERT_FALSE(dir.empty());
    DrivenGame game(dir / "data", dir / "log.txt");
    ASSERT_TRUE(game.started());
    ASSERT_EQ(untilOnFarm(game)["dayNight"], "day");
    const json live = collectEggs(game, 20);
    ASSERT_EQ(live["dayNight"], "day");
    const json before = dump(dir / "data" / "save.t");
    ASSERT_GT(live["player"]["egg"].get<int>(), before["egg"].get<int>()) << "eggs were collected";
    ASSERT_NE(live["player"]["coin"], before["coin"]) << "the income was paid";
    ASSERT_EQ(game.finish(), 0);

    expectKeptByDay(live, dump(dir / "data" / "save.t"));
    const json time = dump(dir / "data" / "savetime.t");
    ASSERT_FALSE(time.is_null()) << "the log-out time is written at a close";
    EXPECT_FALSE(time["savetime"].is_null());
    fs::remove_all(dir);
}

TEST(Close, TheEndOfAScriptClosesAsQuitDoes) {
    const fs::path dir = returningFarm("script-end");
    ASSERT_FALSE(dir.empty());
    DrivenGame game(dir / "data", dir / "log.txt");
    ASSERT_TRUE(game.started());
    ASSERT_EQ(untilOnFarm(game)["dayNight"], "day");
    const json live = collectEggs(game, 10);
    ASSERT_EQ(game.end(""), 0) << "the input ends without a quit";
    expectKeptByDay(live, dump(dir / "data" / "save.t"));
    fs::remove_all(dir);
}

TEST(Close, AtNightTheFarmStaysAsTheEveningLeftItAndTheNightComesAgain) {
    const fs::path dir = returningFarm("quit-night");
    ASSERT_FALSE(dir.empty());
    json s;
    {
        DrivenGame game(dir / "data", dir / "log.txt");
        ASSERT_TRUE(game.started());
        s = untilOnFarm(game);
        for (int i = 0; i < 200 && s["dayNight"] == "day"; ++i) {
            game.send("seconds 2");
            s = game.snapshot();
        }
        ASSERT_EQ(s["dayNight"], "night");
        game.send("seconds 3");
        s = game.snapshot();
        ASSERT_EQ(s["dayNight"], "night");
        const json evening = dump(dir / "data" / "save.t");
        ASSERT_EQ(game.finish(), 0);
        EXPECT_EQ(dump(dir / "data" / "save.t"), evening) << "nothing of the night is saved";
        const json time = dump(dir / "data" / "savetime.t");
        ASSERT_FALSE(time.is_null());
        EXPECT_FALSE(time["savetime"].is_null()) << "the log-out time is";
    }
    // The next start puts the clock on the night's start, behind where it was closed.
    DrivenGame again(dir / "data", dir / "log2.txt");
    ASSERT_TRUE(again.started());
    json next;
    for (int i = 0; i < 100 && !next.contains("arrow"); ++i) {
        again.send("frames 10");
        next = again.snapshot();
    }
    ASSERT_TRUE(next.contains("arrow"));
    EXPECT_EQ(next["dayNight"], "night");
    EXPECT_LT(next["arrow"]["x"].get<double>(), s["arrow"]["x"].get<double>());
    EXPECT_EQ(again.finish(), 0);
    fs::remove_all(dir);
}

#if NIGHTFOLD_HAVE_VIRTUAL_DISPLAY
TEST(Close, AWindowTheSystemClosesSavesAsAQuit) {
    std::unique_ptr<nf::VirtualDisplay> display;
    if (nf::VirtualDisplay::available()) {
        std::string error;
        display = nf::VirtualDisplay::start(1280, 720, &error);
        ASSERT_TRUE(display) << error;
    }
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs Xvfb or a display";
    const fs::path dir = returningFarm("window");
    ASSERT_FALSE(dir.empty());
    DrivenGame game(dir / "data", dir / "log.txt", 3, {}, DrivenGame::Window::Open);
    ASSERT_TRUE(game.started());
    ASSERT_EQ(untilOnFarm(game)["dayNight"], "day");
    const json live = collectEggs(game, 5);
    ASSERT_EQ(live["dayNight"], "day");
    // SIGTERM: SDL makes it the window's close, which the next frame sees.
    game.signal(SIGTERM);
    game.send("frames 1");
    game.send("snapshot");
    EXPECT_EQ(game.end(""), 0);
    json disk = dump(dir / "data" / "save.t");
    // The frame that saw the close ran no update, so nothing moved after the snapshot.
    expectKeptByDay(live, disk);
    fs::remove_all(dir);
}
#endif

#endif

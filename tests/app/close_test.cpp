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

// A returning player of our own making (day 4, seven hens, the tutorial done) in the folder's data;
// false when the save tool could not write it.
bool returningFarm(const TestFolder& folder) {
    json player = firstStartPlayer(folder.dir, folder.data);
    if (player.is_null())
        return false;
    player["dayCounting"] = 4;
    player["coin"] = 500;
    player["animalList"] = json::array();
    for (int i = 0; i < 7; ++i)
        player["animalList"].push_back({{"<AnimalID>k__BackingField", 0}});
    return writeSave(folder.dir, "player", player, folder.data / "save.t") == 0 &&
           writeSave(folder.dir, "tutorial", {{"tutorialIndex", 8}}, folder.data / "saveTutorial.t") == 0;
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
    EXPECT_EQ(int(disk["animalList"].size()), creatureCount(live, "Animal"));
}

} // namespace

// A quit, and an input that ends without one: both close the game as a pause does.
TEST(Close, ByDayAQuitOrTheEndOfTheScriptKeepsEverythingTheFarmHad) {
    for (const char* last : {"quit", ""}) {
        SCOPED_TRACE(*last ? "quit" : "the end of the input");
        TestFolder folder(std::string("close-day-") + (*last ? "quit" : "end"));
        ASSERT_TRUE(returningFarm(folder));
        DrivenGame game(folder.data, folder.dir / "log.txt");
        ASSERT_TRUE(game.started());
        ASSERT_EQ(game.untilOnFarm()["dayNight"], "day");
        const json live = collectEggs(game, 20);
        ASSERT_EQ(live["dayNight"], "day");
        const json before = dump(folder.data / "save.t");
        ASSERT_GT(live["player"]["egg"].get<int>(), before["egg"].get<int>()) << "eggs were collected";
        ASSERT_NE(live["player"]["coin"], before["coin"]) << "the income was paid";
        ASSERT_EQ(game.end(last), 0);

        expectKeptByDay(live, dump(folder.data / "save.t"));
        const json time = dump(folder.data / "savetime.t");
        ASSERT_FALSE(time.is_null()) << "the log-out time is written at a close";
        EXPECT_FALSE(time["savetime"].is_null());
    }
}

TEST(Close, AtNightTheFarmStaysAsTheEveningLeftItAndTheNightComesAgain) {
    TestFolder folder("close-night");
    ASSERT_TRUE(returningFarm(folder));
    const fs::path data = folder.data;
    json s;
    {
        DrivenGame game(data, folder.dir / "log.txt");
        ASSERT_TRUE(game.started());
        s = game.untilOnFarm();
        for (int i = 0; i < 200 && s["dayNight"] == "day"; ++i) {
            game.send("seconds 2");
            s = game.snapshot();
        }
        ASSERT_EQ(s["dayNight"], "night");
        game.send("seconds 3");
        s = game.snapshot();
        ASSERT_EQ(s["dayNight"], "night");
        const json evening = dump(data / "save.t");
        ASSERT_EQ(game.finish(), 0);
        EXPECT_EQ(dump(data / "save.t"), evening) << "nothing of the night is saved";
        const json time = dump(data / "savetime.t");
        ASSERT_FALSE(time.is_null());
        EXPECT_FALSE(time["savetime"].is_null()) << "the log-out time is";
    }
    // The next start puts the clock on the night's start, behind where it was closed.
    DrivenGame again(data, folder.dir / "log2.txt");
    ASSERT_TRUE(again.started());
    const json next = again.untilOnFarm("arrow");
    ASSERT_TRUE(next.contains("arrow"));
    EXPECT_EQ(next["dayNight"], "night");
    EXPECT_LT(next["arrow"]["x"].get<double>(), s["arrow"]["x"].get<double>());
    EXPECT_EQ(again.finish(), 0);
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
    TestFolder folder("close-window");
    ASSERT_TRUE(returningFarm(folder));
    DrivenGame game(folder.data, folder.dir / "log.txt", 3, {}, DrivenGame::Window::Open);
    ASSERT_TRUE(game.started());
    ASSERT_EQ(game.untilOnFarm()["dayNight"], "day");
    const json live = collectEggs(game, 5);
    ASSERT_EQ(live["dayNight"], "day");
    // SIGTERM: SDL makes it the window's close, which the next frame sees.
    game.signal(SIGTERM);
    game.send("frames 1");
    game.send("snapshot");
    EXPECT_EQ(game.end(""), 0);
    // The frame that saw the close ran no update, so nothing moved after the snapshot.
    expectKeptByDay(live, dump(folder.data / "save.t"));
}
#endif

#endif

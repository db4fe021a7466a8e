// A returning player's day and night, played through the executable's driver the way a player's
// tools would: the save files written with nightfold-save, the game fed one command at a time on
// its standard input, and every decision (which egg to tap, which beast to chase) taken from the
// snapshots it answers with.

#include "DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

TEST(DriverReturning, AReturningPlayersDayAndNightHeadless) {
    const TestFolder folder("returning");
    const fs::path &dir = folder.dir, &data = folder.data;

    // A player record of our own making: a first start writes a new player, the save tool dumps it,
    // and the returning farm goes back in with the save tool: day 4, seven hens, two sheep, a cow.
    json player = firstStartPlayer(dir, data);
    ASSERT_FALSE(player.is_null());
    player["dayCounting"] = 4;
    player["coin"] = 500;
    player["animalList"] = json::array();
    for (int id : {0, 0, 0, 0, 0, 0, 0, 4, 4, 8})
        player["animalList"].push_back({{"<AnimalID>k__BackingField", id}});
    ASSERT_EQ(writeSave(dir, "player", player, data / "save.t"), 0);
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, data / "saveTutorial.t"), 0);

    DrivenGame farm(data, dir / "log.txt");
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm();
    ASSERT_EQ(s["dayNight"], "day");
    EXPECT_EQ(s["tutorial"]["index"], 8);
    EXPECT_EQ(creatureCount(s, "Animal", "Chicken1"), 7);
    const int eggsAtStart = s["player"]["egg"];

    // The day: tap every egg that is laid; five of the seven hens merge into one of the next tier.
    std::set<int> eggsTapped;
    int eggsSeen = 0;
    bool merged = false;
    for (int i = 0; i < 1000 && s["dayNight"] == "day"; ++i) {
        farm.send("frames 6");
        s = farm.snapshot();
        merged = merged ||
                 (creatureCount(s, "Animal", "Chicken2") == 1 && creatureCount(s, "Animal", "Chicken1") == 2);
        for (const auto& item : s["items"])
            if (item["type"] == "NormalEgg" && eggsTapped.insert(item["id"].get<int>()).second) {
                ++eggsSeen;
                farm.tap(item["x"].get<double>(), item["y"].get<double>() + 0.2);
            }
    }
    EXPECT_TRUE(merged) << "five hens became one of the second tier, two were left";
    EXPECT_GT(eggsSeen, 0) << "hens laid eggs";
    const int eggsAtNightfall = s["player"]["egg"];
    EXPECT_GE(eggsAtNightfall - eggsAtStart, eggsSeen) << "every egg tapped was credited";
    ASSERT_EQ(s["dayNight"], "night");

    // The night: the first beast that gets well inside the fence is tapped until it runs (one
    // brought down in its gateway is gone at once: its exit is there); the others may take animals.
    const size_t caughtAtNightfall = s["player"]["animalCatchedList"].size();
    std::set<int> beasts;
    std::map<int, std::pair<double, double>> entered; // where each beast was first seen
    int chased = -1, carrying = 0;
    bool chasedAway = false;
    for (int i = 0; i < 1000 && s["dayNight"] == "night"; ++i) {
        farm.send("frames 3");
        s = farm.snapshot();
        for (const auto& c : s["creatures"]) {
            if (c["kind"] != "Beast")
                continue;
            const int id = c["id"];
            beasts.insert(id);
            const double x = c["x"], y = c["y"];
            const auto [x0, y0] = entered.try_emplace(id, x, y).first->second;
            if (chased < 0 && (x - x0) * (x - x0) + (y - y0) * (y - y0) > 1.5 * 1.5)
                chased = id;
            carrying = std::max(carrying, c["carrying"].get<int>());
            if (id == chased && !chasedAway) {
                if (c["state"] == "Run" && c["hp"] == 0)
                    chasedAway = true;
                else
                    farm.tap(x, y + 0.5);
            }
        }
    }
    EXPECT_GE(beasts.size(), 2u) << "beasts came in the night";
    EXPECT_TRUE(chasedAway) << "the tapped beast lost its health and ran";
    EXPECT_GT(carrying, 0) << "a beast carried an animal in its jaws";
    EXPECT_GT(s["player"]["animalCatchedList"].size(), caughtAtNightfall) << "and took it off the farm";
    EXPECT_EQ(s["dayNight"], "day") << "the morning came";
    EXPECT_EQ(farm.finish(), 0);
}

#endif

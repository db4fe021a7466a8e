// Three in-game days of a new player, played through the executable's automation driver exactly
// as a player's tools would: income, nights with beasts, and the save moments on disk.

#include "DrivenGame.h"

#include "game/data/SaveObjectBinaryF.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using namespace nightfold::testing;

namespace {
std::vector<nlohmann::json> lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(nlohmann::json::parse(line));
    return out;
}
} // namespace

TEST(DriverDays, ANewPlayerLivesThroughThreeDaysHeadless) {
    const TestFolder folder("days");
    const fs::path& dir = folder.dir;
    // A player who has just finished the tutorial (a tutorial step would freeze the clock): the
    // first start creates the player, then the tutorial file says it is done.
    ASSERT_FALSE(firstStartPlayer(dir, folder.data).is_null());
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, folder.data / "saveTutorial.t"), 0);
    // Snapshots: 10 s into day 1, 10 s into each night (56 s into each pass) and at each new morning.
    // Through each morning the player taps the rescue list's close button once a second: a morning
    // after a raid opens the list, which pauses the game until it is closed.
    auto dismissingRescue = [](int seconds) {
        std::string lines;
        for (int i = 0; i < seconds; ++i)
            lines += "tap-ui UIManager/SaveAnimal_UI/Frame/Close\nframes 58\n";
        return lines;
    };
    std::ofstream(dir / "script.txt") << "seconds 12\nsnapshot\n"
                                         "seconds 56\nsnapshot\n" +
                                             dismissingRescue(56) +
                                             "snapshot\n"
                                             "seconds 64\nsnapshot\n" +
                                             dismissingRescue(56) +
                                             "snapshot\n"
                                             "seconds 64\nsnapshot\n" +
                                             dismissingRescue(56) +
                                             "snapshot\n"
                                             "focus-lost\nframes 1\nquit\n";
    const std::string cmd = quoted(NIGHTFOLD_TEST_EXE) + " --headless --seed 5 --package " +
                            quoted(NIGHTFOLD_TEST_PACKAGE) + " --data-dir " + quoted(folder.data) +
                            " --script " + quoted(dir / "script.txt") + " >" + quoted(dir / "out.txt") +
                            " 2>" + quoted(dir / "err.txt");
    ASSERT_EQ(run(cmd, 600), 0) << cmd;
    const auto s = lines(dir / "out.txt");
    ASSERT_EQ(s.size(), 7u);

    // Day 1, then each night, then each morning with the day count raised once.
    const int expectedDay[] = {1, 1, 2, 2, 3, 3, 4};
    const char* expectedTime[] = {"day", "night", "day", "night", "day", "night", "day"};
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i]["player"]["dayCounting"], expectedDay[i]) << "snapshot " << i;
        EXPECT_EQ(s[i]["dayNight"], expectedTime[i]) << "snapshot " << i;
    }
    // Income all along: every snapshot has more coins than the one before.
    for (size_t i = 1; i < s.size(); ++i)
        EXPECT_GT(s[i]["player"]["coin"].get<int>(), s[i - 1]["player"]["coin"].get<int>())
            << "snapshot " << i;
    // A new farm: three starter animals, and beasts on every night.
    EXPECT_EQ(s[0]["creatures"].size(), 3u);
    EXPECT_EQ(creatureCount(s[0], "Beast"), 0);
    for (size_t night : {1u, 3u, 5u})
        EXPECT_TRUE(creatureCount(s[night], "Beast") > 0 || !s[night]["player"]["animalCatchedList"].empty())
            << "night " << night;

    // What is on disk: the morning save of day 4 with the animals the farm still had.
    nightfold::SaveObjectBinaryF::SetFolder(folder.data);
    auto saved = nightfold::DataPlayer::LoadDataPlayer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->dayCounting, 4);
    EXPECT_EQ(saved->animalList->Count(), creatureCount(s.back(), "Animal"))
        << "the farm as it was at the last save moment";
    EXPECT_TRUE(fs::exists(folder.data / "savetime.t")) << "focus loss wrote the log-out time";
}

#endif

// A new player's first start played through the executable's driver with taps only (tap-world on
// what the farm shows, tap-ui on what the snapshot lists): every tutorial step shows in its turn
// with the game frozen, ends at the tap it asks for, and leaves its index in the tutorial file.
// A quit during step 4 resumes at step 4 on the next start.

#include "DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

const std::string kBuyHen = kHouseSlots + "Animal_0/Buy";
const std::string kSellEgg = "UIManager/Market_UI/Frame/Content/Egg/Sell1";
// Where the farm shows the animal house and the market stall.
constexpr double kHouseX = -6.7, kHouseY = 1.0, kStallX = -6.7, kStallY = -3.0;

// The tip the overlay shows, or null while it shows none.
json tutorialTip(const json& s) {
    const json tip = findWidget(
        s,
        [](const json& w) {
            return w.contains("text") && w["path"].get<std::string>().ends_with("/Tip/Text");
        },
        "Tutorial");
    return tip.is_null() ? json() : tip["text"];
}

// Frames until `step` shows with its tip (the pointer has arrived), at most `seconds`.
json untilStepShows(DrivenGame& farm, int step, double seconds) {
    json s = farm.snapshot();
    for (int i = 0; i < seconds * 10 && !(s["tutorial"]["tutoring"] == true && !tutorialTip(s).is_null());
         ++i)
        s = farm.frames(6);
    EXPECT_EQ(s["tutorial"]["index"], step);
    EXPECT_EQ(s["tutorial"]["tutoring"], true)
        << "step " << step << " did not show: " << s["tutorial"].dump() << " at " << s["dayNight"]
        << ", panels " << s["openPanels"].size();
    return s;
}

// The index in the tutorial file, as the save tool reads it.
int storedOnDisk(const fs::path& data) {
    const fs::path out = data.parent_path() / "tutorial-dump.json";
    if (run(quoted(NIGHTFOLD_TEST_SAVE_TOOL) + " dump " + quoted(data / "saveTutorial.t") + " >" +
            quoted(out)) != 0)
        return -1;
    return json::parse(std::ifstream(out))["tutorialIndex"].get<int>();
}

const std::string& tip(int step) {
    static const std::string tips[] = {"Tap the animal house to open the shop.",
                                       "Buy two hens: five hens merge into one better hen.",
                                       "Tap the egg to collect it.",
                                       "Tap the market stall to sell your goods.",
                                       "Sell an egg for coins.",
                                       "A fox is after your hens! Tap it until it runs away."};
    return tips[step - 1];
}

// Taps the first uncollected normal egg the snapshot lists; false when there is none.
bool tapAnEgg(DrivenGame& farm, const json& s) {
    for (const auto& item : s["items"])
        if (item["type"] == "NormalEgg") {
            farm.tap(item["x"].get<double>(), item["y"].get<double>() + 0.2);
            return true;
        }
    return false;
}

} // namespace

TEST(DriverTutorial, ANewPlayerIsLedThroughEveryStepAndAQuitAtStepFourResumesThere) {
    const TestFolder folder("tutorial");
    const fs::path &dir = folder.dir, &data = folder.data;

    {
        DrivenGame farm(data, dir / "log-1.txt");
        ASSERT_TRUE(farm.started());
        json s = farm.untilOnFarm();
        ASSERT_EQ(s["tutorial"]["stored"], 0);
        EXPECT_EQ(storedOnDisk(data), 0);
        // The start countdown: nothing shows for the first seconds.
        EXPECT_EQ(s["tutorial"]["tutoring"], false);
        EXPECT_FALSE(isOpen(s, "Tutorial"));

        // Step 1: the pointer glides to the house; the game stands still while it shows.
        s = untilStepShows(farm, 1, 8);
        EXPECT_EQ(s["timeScale"], 0.0);
        EXPECT_EQ(tutorialTip(s), tip(1));
        const double clock = s["clock"];
        s = farm.frames(30);
        EXPECT_EQ(s["clock"], clock) << "frozen while the step shows";
        farm.tap(kHouseX, kHouseY);
        s = farm.frames(3);
        EXPECT_EQ(s["tutorial"]["index"], 2);
        EXPECT_EQ(storedOnDisk(data), 2);
        EXPECT_TRUE(isOpen(s, "AnimalShopPanel"));

        // Step 2 points at the first hen's buy button; one purchase is not enough, two are.
        s = untilStepShows(farm, 2, 3);
        EXPECT_EQ(tutorialTip(s), tip(2));
        EXPECT_EQ(s["timeScale"], 0.0);
        farm.send("tap-ui " + kBuyHen);
        s = farm.frames(3);
        EXPECT_EQ(s["tutorial"]["index"], 2);
        EXPECT_EQ(s["tutorial"]["tutoring"], true) << "the first purchase leaves the step showing";
        farm.send("tap-ui " + kBuyHen);
        s = farm.frames(3);
        EXPECT_EQ(s["tutorial"]["index"], 3);
        EXPECT_EQ(storedOnDisk(data), 3);
        EXPECT_EQ(s["timeScale"], 1.0);
        farm.send("tap-ui UIManager/House_UI/Frame/Close");
        s = farm.frames(20);
        EXPECT_FALSE(isOpen(s, "AnimalShopPanel"));

        // Step 3: an egg is laid and the pointer goes to it; the tap collects it.
        s = untilStepShows(farm, 3, 30);
        EXPECT_EQ(tutorialTip(s), tip(3));
        const int eggs = s["player"]["egg"];
        ASSERT_TRUE(tapAnEgg(farm, s));
        s = farm.frames(120);
        EXPECT_EQ(s["tutorial"]["index"], 4);
        EXPECT_EQ(storedOnDisk(data), 4);
        EXPECT_GT(s["player"]["egg"].get<int>(), eggs) << "the same tap collected the egg";

        // Step 4 shows; the player quits there.
        s = untilStepShows(farm, 4, 10);
        EXPECT_EQ(tutorialTip(s), tip(4));
    }

    DrivenGame farm(data, dir / "log-2.txt");
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm();
    EXPECT_EQ(s["tutorial"]["index"], 4) << "resumes at the stored step";
    EXPECT_EQ(s["tutorial"]["tutoring"], false) << "after a new countdown";
    // The eggs in stock were not saved at the quit: step 4 waits until one is collected.
    for (int i = 0; i < 1500 && s["tutorial"]["tutoring"] == false; ++i) {
        tapAnEgg(farm, s);
        s = farm.frames(6);
    }
    s = untilStepShows(farm, 4, 5);
    EXPECT_GE(s["player"]["egg"].get<int>(), 1);
    EXPECT_EQ(tutorialTip(s), tip(4));
    farm.tap(kStallX, kStallY);
    s = farm.frames(3);
    EXPECT_EQ(s["tutorial"]["index"], 5);
    EXPECT_EQ(storedOnDisk(data), 5);
    EXPECT_TRUE(isOpen(s, "MarketPanel"));

    // Step 5 points at the sell-one-egg button.
    s = untilStepShows(farm, 5, 3);
    EXPECT_EQ(tutorialTip(s), tip(5));
    const int coins = s["player"]["coin"];
    farm.send("tap-ui " + kSellEgg);
    s = farm.frames(3);
    EXPECT_EQ(s["tutorial"]["index"], 6);
    EXPECT_EQ(storedOnDisk(data), 6);
    EXPECT_GT(s["player"]["coin"].get<int>(), coins);
    farm.send("tap-ui UIManager/Market_UI/Frame/Close");
    s = farm.frames(20);
    EXPECT_FALSE(isOpen(s, "MarketPanel"));

    // Step 6: at night a beast comes; 2.5 s later and after the 10 s countdown the step shows.
    // A panel that comes up meanwhile (the rescue list after a beast took a hen) is closed, as a
    // player would.
    for (int i = 0; i < 3000 && s["tutorial"]["tutoring"] == false; ++i) {
        for (const auto& panel : s["openPanels"])
            if (panel["name"] != "Tutorial")
                farm.send("tap-ui " + panel["path"].get<std::string>() + "/Frame/Close");
        s = farm.frames(10);
    }
    s = untilStepShows(farm, 6, 3);
    EXPECT_EQ(s["tutorial"]["beastSeen"], true);
    EXPECT_EQ(tutorialTip(s), tip(6));
    EXPECT_EQ(s["timeScale"], 0.0);
    bool tapped = false;
    for (const auto& c : s["creatures"])
        if (c["kind"] == "Beast" && !tapped) {
            farm.tap(c["x"].get<double>(), c["y"].get<double>() + 0.5);
            tapped = true;
        }
    ASSERT_TRUE(tapped);
    s = farm.frames(3);
    EXPECT_EQ(s["tutorial"]["index"], 8);
    EXPECT_EQ(s["tutorial"]["complete"], true);
    EXPECT_EQ(storedOnDisk(data), 8);
    EXPECT_FALSE(isOpen(s, "Tutorial")) << "the overlay is gone";
    EXPECT_EQ(s["timeScale"], 1.0);
    EXPECT_EQ(farm.finish(), 0);
}

// The tap on the first beast the snapshot lists (a little above its feet, on its body); false
// without a beast, or with one that is fleeing and no longer takes taps.
bool tapABeast(DrivenGame& farm, const json& s) {
    for (const auto& c : s["creatures"])
        if (c["kind"] == "Beast" && c["state"] != "Run") {
            farm.tap(c["x"].get<double>(), c["y"].get<double>() + 0.5);
            return true;
        }
    return false;
}

// A new player's first day as a player who does what each step asks and nothing else: the hens
// bought in step 2 merge, and step 3 waits until the merged hen has appeared; the first night's fox
// takes nothing before the player is shown how to tap it, the step shows while the fox and a hen
// are both on the farm, and tapping it away ends the night with the hen still there.
TEST(DriverTutorial, APlayerWhoFollowsEveryStepEndsTheFirstNightWithTheTutorialDoneAndAnAnimalLeft) {
    const TestFolder folder("first-day");
    DrivenGame farm(folder.data, folder.dir / "log.txt");
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm();

    s = untilStepShows(farm, 1, 8);
    farm.tap(kHouseX, kHouseY);
    s = untilStepShows(farm, 2, 3);
    farm.send("tap-ui " + kBuyHen);
    farm.send("frames 3");
    farm.send("tap-ui " + kBuyHen);
    s = farm.frames(3);
    ASSERT_EQ(s["tutorial"]["index"], 3);
    farm.send("tap-ui UIManager/House_UI/Frame/Close");
    farm.frames(20);

    // Step 3 shows over the merged hen, never over a farm whose hens are still in their puff.
    s = untilStepShows(farm, 3, 30);
    EXPECT_EQ(creatureCount(s, "Animal", "Chicken2"), 1)
        << "the merged hen is on the farm: " << s["creatures"];
    EXPECT_EQ(creatureCount(s, "Animal", "Chicken1"), 0);
    ASSERT_TRUE(tapAnEgg(farm, s));
    farm.frames(120);
    s = untilStepShows(farm, 4, 10);
    farm.tap(kStallX, kStallY);
    s = untilStepShows(farm, 5, 3);
    farm.send("tap-ui " + kSellEgg);
    s = farm.frames(3);
    ASSERT_EQ(s["tutorial"]["index"], 6);
    farm.send("tap-ui UIManager/Market_UI/Frame/Close");
    s = farm.frames(20);

    // The first night: the step shows with the fox and the hen both on the farm, and nothing caught.
    for (int i = 0; i < 3000 && s["tutorial"]["tutoring"] == false; ++i)
        s = farm.frames(10);
    s = untilStepShows(farm, 6, 3);
    EXPECT_EQ(s["dayNight"], "night");
    EXPECT_GE(creatureCount(s, "Beast"), 1);
    EXPECT_GE(creatureCount(s, "Animal"), 1) << "an animal to save";
    EXPECT_TRUE(s["player"]["animalCatchedList"].empty());

    // Taps until the fox runs, then the rest of the night.
    ASSERT_TRUE(tapABeast(farm, s));
    s = farm.frames(3);
    EXPECT_EQ(s["tutorial"]["index"], 8);
    for (int i = 0; i < 200 && creatureCount(s, "Beast") > 0; ++i) {
        tapABeast(farm, s);
        s = farm.frames(6);
    }
    for (int i = 0; i < 300 && s["dayNight"] == "night"; ++i)
        s = farm.frames(20);
    EXPECT_EQ(s["dayNight"], "day");
    EXPECT_EQ(creatureCount(s, "Beast"), 0);
    EXPECT_GE(creatureCount(s, "Animal"), 1) << "the night ended with an animal on the farm";
    EXPECT_TRUE(s["player"]["animalCatchedList"].empty());
    EXPECT_EQ(s["tutorial"]["index"], 8);
    EXPECT_EQ(s["tutorial"]["complete"], true);
    EXPECT_EQ(storedOnDisk(folder.data), 8);
    EXPECT_EQ(farm.finish(), 0);
}

// A player who left step 2 after one purchase comes back to step 2 (the count is 1 of 2) and the
// next purchase ends it.
TEST(DriverTutorial, AStepTwoLeftAfterOnePurchaseShowsAgainAndTheNextPurchaseEndsIt) {
    const TestFolder folder("tutorial2");
    const fs::path &dir = folder.dir, &data = folder.data;
    json player = firstStartPlayer(dir, data);
    ASSERT_FALSE(player.is_null());
    bool found = false;
    for (auto& a : player["archivementList"])
        if (a["<ArchivementID>k__BackingField"] == 1) {
            a["currentValue"] = 1;
            found = true;
        }
    ASSERT_TRUE(found);
    ASSERT_EQ(writeSave(dir, "player", player, data / "save.t"), 0);
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 2}}, data / "saveTutorial.t"), 0);

    DrivenGame farm(data, dir / "log.txt");
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm();
    EXPECT_EQ(s["tutorial"]["index"], 2);
    s = untilStepShows(farm, 2, 8);
    EXPECT_TRUE(isOpen(s, "AnimalShopPanel")) << "the step opened the shop";
    EXPECT_EQ(tutorialTip(s), tip(2));
    farm.send("tap-ui " + kBuyHen);
    s = farm.frames(3);
    EXPECT_EQ(s["tutorial"]["index"], 3);
    EXPECT_EQ(s["tutorial"]["tutoring"], false);
    EXPECT_EQ(storedOnDisk(data), 3);
    EXPECT_EQ(farm.finish(), 0);
}

#endif

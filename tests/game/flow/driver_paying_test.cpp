// The panels that pay, played through the executable's driver as a returning player would: the
// welcome-back reward after two hours away, the market's sales and its video, a raid at night and
// the rescue list the next morning, the day's new rates and the barrel. Every figure is read from
// the snapshots the game answers with, as a player reads the screen.

#include "DrivenGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

const std::string kMarket = "UIManager/Market_UI/Frame/Content/";

int coins(const json& s) {
    return s["player"]["coin"];
}

// A returning farm: day 4, house level 3, four hens, two sheep and a cow, 34 eggs in stock, the
// tutorial done, and a log-out time two hours before the game's clock.
void writeReturningPlayer(const fs::path& dir, const fs::path& data) {
    json player = firstStartPlayer(dir, data);
    ASSERT_FALSE(player.is_null());
    player.update(json{{"coin", 1250}, {"diamond", 12}, {"egg", 34}, {"dayCounting", 4}, {"houseLevel", 3}});
    player["animalList"] = json::array();
    for (int id : {0, 0, 0, 0, 4, 4, 8})
        player["animalList"].push_back({{"<AnimalID>k__BackingField", id}});
    ASSERT_EQ(writeSave(dir, "player", player, data / "save.t"), 0);
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, data / "saveTutorial.t"), 0);
    ASSERT_EQ(writeSave(dir, "time", {{"savetime", "01/01/2026 06:00:00"}}, data / "savetime.t"), 0);
}

struct DriverPaying : ::testing::Test {
    TestFolder folder{"paying"};
    const fs::path &dir = folder.dir, &data = folder.data;
    void SetUp() override { writeReturningPlayer(dir, data); }
    std::unique_ptr<DrivenGame> start() {
        auto game = std::make_unique<DrivenGame>(data, dir / "log.txt", 1,
                                                 std::vector<std::string>{"--clock", "2026-01-01 08:00:00"});
        EXPECT_TRUE(game->started());
        return game;
    }
};

} // namespace

TEST_F(DriverPaying, WelcomeBackSalesVideosTheRescueListNewRatesAndTheBarrel) {
    auto farm = start();
    // Two hours away on day 4: the reward is capped at 50, half of it offered at once.
    farm->send("seconds 7");
    json s = farm->snapshot();
    ASSERT_TRUE(isOpen(s, "WelcomeBackPanel")) << s["openPanels"].dump();
    EXPECT_EQ(shownNumber(s, "WB_Reward/Frame/Content/Reward/Value"), 25);
    int before = coins(s);
    farm->send("tap-ui UIManager/WB_Reward/Frame/Content/Collect");
    s = farm->snapshot();
    EXPECT_EQ(coins(s), before + 25);
    farm->send("frames 20");
    EXPECT_FALSE(isOpen(farm->snapshot(), "WelcomeBackPanel"));

    // The market stall: one, five and all eggs at the rate on screen.
    farm->send("tap-world -6.7 -3.0");
    farm->send("frames 5");
    s = farm->snapshot();
    ASSERT_TRUE(isOpen(s, "MarketPanel"));
    const int rate = shownNumber(s, kMarket + "Egg/Rate");
    ASSERT_GE(rate, 5);
    ASSERT_LE(rate, 9);
    EXPECT_EQ(shownNumber(s, kMarket + "Egg/Stock"), 34);
    for (const auto& [button, units] :
         std::vector<std::pair<std::string, int>>{{"Sell1", 1}, {"Sell5", 5}, {"SellAll", 28}}) {
        before = coins(s);
        const int eggs = s["player"]["egg"];
        farm->send("tap-ui " + kMarket + "Egg/" + button);
        s = farm->snapshot();
        EXPECT_EQ(coins(s), before + rate * units) << button;
        EXPECT_EQ(s["player"]["egg"], eggs - units) << button;
        EXPECT_EQ(shownNumber(s, kMarket + "Egg/Stock"), eggs - units) << button;
    }

    // New rates by video: a skipped one keeps them, a finished one draws new ones.
    auto rates = [&](const json& snap) {
        return std::vector<std::optional<std::string>>{shownText(snap, kMarket + "Egg/Rate"),
                                                       shownText(snap, kMarket + "Wool/Rate"),
                                                       shownText(snap, kMarket + "Milk/Rate")};
    };
    const auto dayRates = rates(s);
    farm->send("tap-ui " + kMarket + "NewRates");
    ASSERT_TRUE(isOpen(farm->snapshot(), "MarketAdPanel"));
    farm->send("ad-result skipped");
    farm->send("tap-ui UIManager/Market_ad/Frame/Content/Watch");
    s = farm->snapshot();
    EXPECT_FALSE(isOpen(s, "MarketAdPanel"));
    EXPECT_TRUE(isOpen(s, "MarketPanel"));
    EXPECT_EQ(rates(s), dayRates);
    farm->send("seconds 1"); // the placement loads again
    farm->send("tap-ui " + kMarket + "NewRates");
    farm->send("ad-result finished");
    farm->send("tap-ui UIManager/Market_ad/Frame/Content/Watch");
    s = farm->snapshot();
    EXPECT_FALSE(isOpen(s, "MarketAdPanel"));
    const auto videoRates = rates(s);
    EXPECT_NE(videoRates, dayRates);
    farm->send("tap-ui UIManager/Market_UI/Frame/Close");
    farm->send("frames 20");

    // Through the night, the beasts left alone, to the morning: the rescue list, one slot per
    // animal carried off.
    const int animalsBefore = creatureCount(farm->snapshot(), "Animal");
    for (int i = 0; i < 150 && !isOpen(s, "AnimalCatchedPanel"); ++i) {
        farm->send("seconds 1");
        s = farm->snapshot();
    }
    ASSERT_TRUE(isOpen(s, "AnimalCatchedPanel")) << "no rescue list the morning after the raid";
    const int caught = int(s["player"]["animalCatchedList"].size());
    ASSERT_GE(caught, 2) << "the test wants at least two animals carried off";
    EXPECT_EQ(creatureCount(s, "Animal"), animalsBefore - caught);
    const std::string slots = "UIManager/SaveAnimal_UI/Frame/Content/List/Viewport/Slots/";
    for (int i = 0; i < caught; ++i)
        EXPECT_TRUE(shownText(s, slots + "Rescue_" + std::to_string(i) + "/Price/Value")) << i;
    EXPECT_FALSE(shownText(s, slots + "Rescue_" + std::to_string(caught) + "/Price/Value"));
    const int price = shownNumber(s, slots + "Rescue_0/Price/Value");
    before = coins(s);
    farm->send("tap-ui " + slots + "Rescue_0/Rescue");
    s = farm->snapshot();
    EXPECT_EQ(coins(s), before - price);
    EXPECT_EQ(int(s["player"]["animalCatchedList"].size()), caught - 1);
    farm->send("tap-ui UIManager/SaveAnimal_UI/Frame/Close");
    farm->send("frames 30");
    s = farm->snapshot();
    EXPECT_FALSE(isOpen(s, "AnimalCatchedPanel"));
    EXPECT_TRUE(s["player"]["animalCatchedList"].empty()) << "the rest are gone";
    EXPECT_EQ(creatureCount(s, "Animal"), animalsBefore - caught + 1) << "the one bought back is on the farm";

    // The new day's rates, and the barrel that waited on the farm through the night.
    farm->send("tap-world -6.7 -3.0");
    farm->send("frames 5");
    s = farm->snapshot();
    EXPECT_NE(rates(s), videoRates) << "a new day draws new rates";
    farm->send("tap-ui UIManager/Market_UI/Frame/Close");
    farm->send("frames 20");
    s = farm->snapshot();
    ASSERT_EQ(itemCount(s, "Barrel"), 1);
    for (const auto& item : s["items"])
        if (item["type"] == "Barrel")
            farm->send("tap-world " + std::to_string(item["x"].get<double>()) + " " +
                       std::to_string(item["y"].get<double>() + 0.4));
    farm->send("frames 5");
    s = farm->snapshot();
    ASSERT_TRUE(isOpen(s, "BarrelUI"));
    // Day 5 at house level 3: 3 x 50 + 5 x 20 = 250, half of it on offer.
    EXPECT_EQ(shownNumber(s, "Barrel_UI/Frame/Content/Reward/Value"), 125);
    before = coins(s);
    const int diamonds = itemCount(s, "Diamond");
    farm->send("ad-result finished");
    farm->send("tap-ui UIManager/Barrel_UI/Frame/Content/Watch");
    s = farm->snapshot();
    EXPECT_FALSE(isOpen(s, "BarrelUI"));
    EXPECT_FALSE(s["barrelOut"].get<bool>());
    EXPECT_TRUE(coins(s) == before + 125 || itemCount(s, "Diamond") == diamonds + 1)
        << "the barrel pays its coins or lays a diamond";
    EXPECT_EQ(farm->finish(), 0);
}

TEST_F(DriverPaying, AFinishedVideoOnTheWelcomeBackPanelPaysTheWholeReward) {
    auto farm = start();
    farm->send("seconds 7");
    json s = farm->snapshot();
    ASSERT_TRUE(isOpen(s, "WelcomeBackPanel"));
    const int before = coins(s);
    farm->send("ad-result finished");
    farm->send("tap-ui UIManager/WB_Reward/Frame/Content/Watch");
    s = farm->snapshot();
    EXPECT_EQ(coins(s), before + 50);
    farm->send("frames 2");
    EXPECT_FALSE(isOpen(farm->snapshot(), "WelcomeBackPanel"));
    EXPECT_EQ(farm->finish(), 0);
}

#endif

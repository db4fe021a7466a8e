// What a player reads off every button that cannot act now, played through the executable's
// driver: a returning player short of coins, diamonds and stock meets the rescue list, the shop,
// the diamond shop and the market, and every button whose action would fail is drawn grey while
// still taking its tap (which then changes nothing); the buttons that can act are not grey. A pet
// is sold once: its slot shows it owned at once and a second tap on the same spot takes nothing.

#include "DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

const std::string kRescue = "UIManager/SaveAnimal_UI/Frame/Content/";
const std::string kMarket = "UIManager/Market_UI/Frame/Content/";
const std::string kDiamonds = "UIManager/Shop_UI/Frame/Content/";

// Each button the case names, whether it is shown grey ("cannot act") or not; every one still
// takes taps (interactable).
struct Look {
    std::string path;
    bool grey;
};

void expectLooks(const json& s, const std::vector<Look>& looks) {
    for (const Look& look : looks) {
        const json w = widgetAt(s, look.path);
        ASSERT_FALSE(w.is_null()) << look.path << " is not shown";
        EXPECT_EQ(w.value("grey", false), look.grey) << look.path;
        EXPECT_EQ(w["interactable"], true) << look.path << " still takes the tap";
    }
}

} // namespace

TEST(DriverLooks, EveryButtonThatCannotActLooksItAndAPetIsSoldOnce) {
    const TestFolder folder("looks");
    const fs::path &dir = folder.dir, &data = folder.data;
    // 36 coins and 25 diamonds at house level 3; three eggs, no wool, one milk; a hen, a sheep
    // and a cow carried off last night (rescue 10, 60 and 500 coins).
    json player = firstStartPlayer(dir, data);
    ASSERT_FALSE(player.is_null());
    player["coin"] = 36;
    player["diamond"] = 25;
    player["egg"] = 3;
    player["wool"] = 0;
    player["milk"] = 1;
    player["houseLevel"] = 3;
    player["animalCatchedList"] = json::array();
    for (int id : {0, 4, 8})
        player["animalCatchedList"].push_back({{"<AnimalCatchedID>k__BackingField", id}});
    ASSERT_EQ(writeSave(dir, "player", player, data / "save.t"), 0);
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, data / "saveTutorial.t"), 0);

    DrivenGame farm(data, dir / "log.txt");
    ASSERT_TRUE(farm.started());
    json s = farm.untilOnFarm("hudButtons");

    // The rescue list: only the hen is within reach; the free rescue is there for the others.
    ASSERT_TRUE(isOpen(s, "AnimalCatchedPanel"));
    expectLooks(s, {{kRescue + "List/Viewport/Slots/Rescue_0/Rescue", false},
                    {kRescue + "List/Viewport/Slots/Rescue_1/Rescue", true},
                    {kRescue + "List/Viewport/Slots/Rescue_2/Rescue", true},
                    {kRescue + "Watch", false}});
    s = farm.tapUi(kRescue + "List/Viewport/Slots/Rescue_2/Rescue", 2);
    EXPECT_EQ(s["player"]["coin"], 36) << "a grey rescue only clicks";
    EXPECT_EQ(s["player"]["animalCatchedList"].size(), 3u);
    s = farm.tapUi("UIManager/SaveAnimal_UI/Frame/Close", 20);
    ASSERT_TRUE(s["openPanels"].empty());

    // The shop: the first hen (20) can be bought; the house (900) and the husky (500) cannot.
    farm.tap(-6.7, 2.0);
    s = farm.frames(3);
    ASSERT_TRUE(isOpen(s, "AnimalShopPanel"));
    expectLooks(s, {{kHouseSlots + "Animal_0/Buy", false}, {kHouseContent + "House/LevelUp", true}});
    EXPECT_EQ(shows(s, kHouseContent + "House/Level"), "House level 3");
    s = farm.tapUi(kHouseContent + "House/LevelUp", 2);
    EXPECT_EQ(s["player"]["houseLevel"], 3);
    s = farm.tapUi(kHouseContent + "Tabs/Pets", 3);
    expectLooks(s, {{kHouseSlots + "Pet_0/Buy", true}, {kHouseSlots + "Pet_2/Buy", false}});

    // The rabbit (20 diamonds) once: a second tap on the same spot finds the owned look and takes
    // nothing more.
    const int rabbits = creatureCount(s, "Pet", "Rabbit");
    s = farm.tapUi(kHouseSlots + "Pet_2/Buy", 3);
    EXPECT_EQ(s["player"]["diamond"], 5);
    EXPECT_TRUE(widgetAt(s, kHouseSlots + "Pet_2/Buy").is_null())
        << "the slot shows the rabbit owned at once";
    EXPECT_EQ(shows(s, kHouseSlots + "Pet_2/Max"), json({"Owned"}));
    EXPECT_EQ(shows(s, kHouseSlots + "Pet_2/Level"), "MAX");
    s = farm.tapUi(kHouseSlots + "Pet_2/Max", 3);
    EXPECT_EQ(s["player"]["diamond"], 5);
    ASSERT_EQ(s["player"]["petList"].size(), 1u);
    EXPECT_EQ(creatureCount(s, "Pet", "Rabbit"), rabbits + 1);
    s = farm.tapUi("UIManager/House_UI/Frame/Close", 20);

    // The diamond shop with 5 diamonds: no offer can act.
    s = farm.tapUi("Canvas/Hud/Buttons/Shop", 3);
    ASSERT_TRUE(isOpen(s, "ShopPanel"));
    expectLooks(s, {{kDiamonds + "Offer300/Buy", true},
                    {kDiamonds + "Offer1000/Buy", true},
                    {kDiamonds + "Offer4500/Buy", true}});
    s = farm.tapUi(kDiamonds + "Offer300/Buy", 2);
    EXPECT_EQ(s["player"]["diamond"], 5);
    EXPECT_EQ(s["player"]["coin"], 36);
    s = farm.tapUi("UIManager/Shop_UI/Frame/Close", 20);

    // The market: three eggs sell one or all, not five; no wool sells at all; one milk sells one.
    farm.tap(-6.7, -3.0);
    s = farm.frames(3);
    ASSERT_TRUE(isOpen(s, "MarketPanel"));
    expectLooks(s, {{kMarket + "Egg/Sell1", false},
                    {kMarket + "Egg/Sell5", true},
                    {kMarket + "Egg/SellAll", false},
                    {kMarket + "Wool/Sell1", true},
                    {kMarket + "Wool/Sell5", true},
                    {kMarket + "Wool/SellAll", true},
                    {kMarket + "Milk/Sell1", false},
                    {kMarket + "Milk/Sell5", true},
                    {kMarket + "Milk/SellAll", false}});
    s = farm.tapUi(kMarket + "Egg/Sell5", 2);
    EXPECT_EQ(s["player"]["egg"], 3);
    // Selling the last milk greys its row at once.
    s = farm.tapUi(kMarket + "Milk/Sell1", 2);
    EXPECT_EQ(s["player"]["milk"], 0);
    expectLooks(s, {{kMarket + "Milk/Sell1", true}, {kMarket + "Milk/SellAll", true}});
    EXPECT_EQ(farm.finish(), 0);
}

#endif

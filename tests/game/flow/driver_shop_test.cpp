// The shop, the settings and the data reset played through the executable's driver as a script
// would: every tap is a tap-ui on a path read from the snapshot's open panels, and every check
// reads the panel's texts and the player's record in the snapshots the game answers with.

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

TEST(DriverShop, AReturningPlayerBuysHensLevelsTheHouseBuysAndLevelsAPetThenResetsTheFarm) {
    const TestFolder folder("shop");
    const fs::path &dir = folder.dir, &data = folder.data;

    // A returning player who finished the tutorial, with 900 coins: two hens (20 + 24), the house
    // (150), a husky (500) and its first level-up (200) leave 6.
    json player = firstStartPlayer(dir, data);
    ASSERT_FALSE(player.is_null());
    player["coin"] = 900;
    ASSERT_EQ(writeSave(dir, "player", player, data / "save.t"), 0);
    ASSERT_EQ(writeSave(dir, "tutorial", {{"tutorialIndex", 8}}, data / "saveTutorial.t"), 0);

    {
        DrivenGame farm(data, dir / "log-1.txt");
        ASSERT_TRUE(farm.started());
        json s = farm.untilOnFarm();
        ASSERT_EQ(s["dayNight"], "day");
        const int hens = creatureCount(s, "Animal", "Chicken1");

        // The animal house opens by day on its animals tab.
        farm.tap(-6.7, 2.0);
        farm.send("frames 3");
        s = farm.snapshot();
        ASSERT_EQ(openPanelNames(s), std::vector<std::string>{"AnimalShopPanel"}) << s["openPanels"].dump();
        EXPECT_EQ(shows(s, kHouseSlots + "Animal_0/Buy"), json({"20"}));
        EXPECT_EQ(shows(s, kHouseSlots + "Animal_0/Level"), "LV1");
        EXPECT_EQ(widgetAt(s, kHouseSlots + "Animal_4/Locked")["interactable"], false)
            << "the sheep needs level 2";
        EXPECT_TRUE(widgetAt(s, kHouseSlots + "Animal_4/Buy").is_null());

        // Two hens: the price shown goes 20 -> 24 -> 28 and they come onto the farm.
        s = farm.tapUi(kHouseSlots + "Animal_0/Buy", 3);
        EXPECT_EQ(shows(s, kHouseSlots + "Animal_0/Buy"), json({"24"}));
        EXPECT_EQ(s["player"]["coin"], 880);
        s = farm.tapUi(kHouseSlots + "Animal_0/Buy", 3);
        EXPECT_EQ(shows(s, kHouseSlots + "Animal_0/Buy"), json({"28"}));
        EXPECT_EQ(s["player"]["coin"], 856);
        EXPECT_EQ(s["player"]["animalPriceData"][0]["currentPrice"], 28);
        EXPECT_EQ(creatureCount(s, "Animal", "Chicken1"), hens + 2);

        // The house levels up and the sheep is for sale.
        EXPECT_EQ(shows(s, kHouseContent + "House/LevelUp"), json({"Level up", "150"}));
        s = farm.tapUi(kHouseContent + "House/LevelUp", 3);
        EXPECT_EQ(s["player"]["houseLevel"], 2);
        EXPECT_EQ(s["player"]["coin"], 706);
        EXPECT_EQ(shows(s, kHouseSlots + "Animal_4/Buy"), json({"120"}));
        EXPECT_EQ(widgetAt(s, kHouseSlots + "Animal_4/Buy")["interactable"], true);
        EXPECT_EQ(shows(s, kHouseContent + "House/LevelUp"), json({"Level up", "400"}));

        // A husky bought and levelled.
        s = farm.tapUi(kHouseContent + "Tabs/Pets", 3);
        EXPECT_EQ(widgetAt(s, kHouseContent + "Tabs/Pets")["on"], true);
        EXPECT_EQ(shows(s, kHouseSlots + "Pet_0/Buy"), json({"500"}));
        s = farm.tapUi(kHouseSlots + "Pet_0/Buy", 3);
        EXPECT_EQ(s["player"]["coin"], 206);
        ASSERT_EQ(s["player"]["petList"].size(), 1u);
        EXPECT_EQ(creatureCount(s, "Pet", "Husky"), 1) << "the husky is on the farm";
        EXPECT_EQ(shows(s, kHouseSlots + "Pet_0/Level"), "LEVEL 1");
        EXPECT_EQ(shows(s, kHouseSlots + "Pet_0/LevelUp"), json({"Level up", "200"}));
        s = farm.tapUi(kHouseSlots + "Pet_0/LevelUp", 3);
        EXPECT_EQ(shows(s, kHouseSlots + "Pet_0/Level"), "LEVEL 2");
        EXPECT_EQ(shows(s, kHouseSlots + "Pet_0/LevelUp"), json({"Level up", "280"}));
        EXPECT_EQ(s["player"]["petList"][0]["level"], 2);
        EXPECT_EQ(s["player"]["petList"][0]["price"], 700);
        EXPECT_EQ(s["player"]["coin"], 6);
        // Out of coins: the next level-up only clicks.
        s = farm.tapUi(kHouseSlots + "Pet_0/LevelUp", 3);
        EXPECT_EQ(s["player"]["petList"][0]["level"], 2);
        EXPECT_EQ(s["player"]["coin"], 6);

        s = farm.tapUi("UIManager/House_UI/Frame/Close", 20);
        EXPECT_TRUE(s["openPanels"].empty());

        // The music switched off in the settings.
        s = farm.tapUi("Canvas/Hud/Buttons/Settings", 3);
        ASSERT_EQ(openPanelNames(s), std::vector<std::string>{"SettingPanel"});
        EXPECT_EQ(shows(s, "UIManager/Setting_UI/Frame/Content/Music/Switch"), json({"ON"}));
        s = farm.tapUi("UIManager/Setting_UI/Frame/Content/Music/Switch", 3);
        EXPECT_EQ(shows(s, "UIManager/Setting_UI/Frame/Content/Music/Switch"), json({"OFF"}));
        EXPECT_EQ(farm.finish(), 0);
    }

    {
        // The switches survive a restart; then the data reset starts a new player.
        DrivenGame farm(data, dir / "log-2.txt");
        ASSERT_TRUE(farm.started());
        json s = farm.untilOnFarm();
        // The close saved the farm as a pause does by day: every purchase is kept, and the
        // settings are as they were switched.
        EXPECT_EQ(s["player"]["houseLevel"], 2);
        EXPECT_EQ(s["player"]["petList"].size(), 1u);
        EXPECT_EQ(s["player"]["coin"], 6);
        const json before = s["player"];
        s = farm.tapUi("Canvas/Hud/Buttons/Settings", 3);
        EXPECT_EQ(shows(s, "UIManager/Setting_UI/Frame/Content/Music/Switch"), json({"OFF"}));
        EXPECT_EQ(shows(s, "UIManager/Setting_UI/Frame/Content/Sound/Switch"), json({"ON"}));
        s = farm.tapUi("UIManager/Setting_UI/Frame/Content/Actions/DeleteData", 3);
        EXPECT_EQ(openPanelNames(s), (std::vector<std::string>{"SettingPanel", "DeleteDataWarning"}));
        s = farm.tapUi("UIManager/Reset_Warning/Frame/Content/Keep", 3);
        EXPECT_EQ(openPanelNames(s), std::vector<std::string>{"SettingPanel"}) << "declined: nothing changes";
        EXPECT_EQ(s["player"], before) << "paused under the settings, nothing moved";
        EXPECT_TRUE(fs::exists(data / "save.t"));
        s = farm.tapUi("UIManager/Setting_UI/Frame/Content/Actions/DeleteData", 3);
        farm.send("tap-ui UIManager/Reset_Warning/Frame/Content/Delete");
        farm.send("frames 2");
        s = farm.untilOnFarm();
        farm.send("frames 60");
        s = farm.snapshot();
        EXPECT_EQ(s["player"]["coin"], 50);
        EXPECT_EQ(s["player"]["diamond"], 5);
        EXPECT_EQ(s["player"]["dayCounting"], 1);
        EXPECT_EQ(s["player"]["houseLevel"], 1);
        EXPECT_TRUE(s["player"]["petList"].empty());
        EXPECT_EQ(s["tutorial"]["stored"], 0) << "the tutorial from the start";
        EXPECT_EQ(s["tutorial"]["complete"], false);
        EXPECT_EQ(s["timeScale"], 1.0);
        EXPECT_TRUE(s["openPanels"].empty()) << "no panel and no welcome-back";
        EXPECT_EQ(creatureCount(s, "Animal", "Chicken1"), 3) << "the new player's three hens";
        EXPECT_EQ(creatureCount(s, "Pet", "Husky"), 0) << "nothing of the old farm";
        EXPECT_EQ(s["creatures"].size(), 3u);
        EXPECT_EQ(farm.finish(), 0);
    }
    const json settings = json::parse(std::ifstream(data / "settings.json"));
    EXPECT_EQ(settings["ints"]["MutedMusic"], 0) << "music on again";
}

#endif

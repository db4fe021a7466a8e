// The gestures a script needs to reach everything a player can, played through the executable's
// driver on a small phone's screen: the screen resized, a list dragged until the slots below come
// into view and can be tapped, a slot held for its tool-tip, and the HUD as the snapshot lists it.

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

json hudPiece(const json& s, const std::string& name) {
    for (const auto& piece : s["hud"])
        if (piece["name"] == name)
            return piece;
    return nullptr;
}

} // namespace

TEST(DriverGestures, OnASmallPhoneADragReachesTheLastSlotsAndAHoldShowsATooltip) {
    const TestFolder folder("gestures");
    json player = firstStartPlayer(folder.dir, folder.data);
    ASSERT_FALSE(player.is_null());
    player["coin"] = 1234;
    ASSERT_EQ(writeSave(folder.dir, "player", player, folder.data / "save.t"), 0);
    ASSERT_EQ(writeSave(folder.dir, "tutorial", {{"tutorialIndex", 8}}, folder.data / "saveTutorial.t"), 0);

    DrivenGame farm(folder.data, folder.dir / "log.txt");
    ASSERT_TRUE(farm.started());
    farm.send("resize 667 375");
    json s = farm.untilOnFarm("hud");
    ASSERT_EQ(s["screen"]["width"], 667);
    ASSERT_EQ(s["screen"]["height"], 375);

    // The HUD: each counter's text and each button's state, where it is on the screen.
    EXPECT_EQ(hudPiece(s, "Coin")["text"], "1234");
    EXPECT_EQ(hudPiece(s, "DayCounter")["text"], "Day 1");
    for (const char* button : {"Shop", "QuestLog", "Achievement", "Settings"}) {
        const json b = hudPiece(s, button);
        ASSERT_FALSE(b.is_null()) << button;
        EXPECT_EQ(b["button"], true);
        EXPECT_EQ(b["grey"], false) << "by day";
        EXPECT_FALSE(b.contains("covered"));
        EXPECT_LE(b["rect"][0].get<float>() + b["rect"][2].get<float>(), 667.0f) << "on the screen";
    }

    // The animal house: on this screen the last animals are below the list's edge.
    farm.tap(-6.7, 2.0);
    s = farm.frames(20);
    ASSERT_TRUE(isOpen(s, "AnimalShopPanel")) << s["openPanels"].dump();
    EXPECT_EQ(widgetAt(s, kHouseSlots + "Animal_10/Locked")["clipped"], true);
    EXPECT_EQ(hudPiece(s, "Shop")["covered"], true) << "the panel's backdrop is over the HUD";
    // Drags up the list (a finger moving up the screen, a third of a second each) bring them into
    // view.
    for (int i = 0; i < 3; ++i) {
        farm.send("drag 330 95 330 215 20");
        s = farm.frames(30);
    }
    const json last = widgetAt(s, kHouseSlots + "Animal_10/Locked");
    ASSERT_FALSE(last.is_null());
    EXPECT_FALSE(last.contains("clipped")) << "the tenth animal scrolled into view";
    EXPECT_EQ(widgetAt(s, kHouseSlots + "Animal_0/Level")["clipped"], true) << "and the first out of it";

    // Held, the last slot's picture shows its tool-tip; let go (by the next frames), it goes.
    farm.send("hold " + kHouseSlots + "Animal_10/Icon 30");
    s = farm.snapshot();
    const json tip = openPanel(s, "ToolTip");
    ASSERT_FALSE(tip.is_null()) << "no tool-tip while held: " << s["openPanels"].dump();
    EXPECT_FALSE(tip["widgets"].empty());
    s = farm.frames(2);
    EXPECT_TRUE(openPanel(s, "ToolTip").is_null()) << "the tool-tip stays after the release";
    EXPECT_EQ(farm.finish(), 0);
}

#endif

// The HUD as the farm scene wires it: the nine texts in their places and the buttons bound, on the
// real content package, from the loading screen on.

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/FrameDrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/UIManager.h"
#include "tests/game/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace nightfold;
using nightfold::testing::EventRecorder;
namespace fs = std::filesystem;

// Boots the real game from its content package into the farm scene and checks the HUD from the
// outside: what its texts read, what its buttons post and what is drawn on top. Every test has its
// own runtime, and game time moves only when the runtime is stepped, mostly through frame() and
// tap(). The tests change the shared player data or post on the bus, then read the outcome back
// from scene objects by path, an event recorder or the frame's draw list. SetUp must reach the
// farm first, because the UI manager and the bus are found through their instances.
struct Farm : ::testing::Test {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, so SetUp wipes it first.
    fs::path folder = fs::temp_directory_path() / ("nightfold-hud-" + std::to_string(getpid()));
    std::unique_ptr<nf::Runtime> rt;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        rt = std::make_unique<nf::Runtime>(5);
        rt->settings().open(folder / "settings.json");
        // The local clock reads nine in the morning on every run, so no result depends on when the
        // suite is started.
        rt->localClock().setSource([] { return nf::DateTime{2026, 3, 1, 9, 0, 0}.toSeconds(); });
        GameOptions options;
        options.dataFolder = folder;
        options.package = fs::path(NIGHTFOLD_TEST_PACKAGE);
        options.executable = folder / "nightfold";
        ASSERT_TRUE(startGame(*rt, options));
        stepUntilOnFarm(*rt, 1.0 / 60, 600);
        // The wait above returns nothing that is checked, so a game stuck in loading is caught
        // here and not at some later lookup.
        ASSERT_TRUE(onFarm(*rt));
        frame();
        ASSERT_NE(UIManager::Instance(), nullptr);
    }
    void TearDown() override {
        // The runtime goes before the folder that holds its settings and data.
        rt.reset();
        fs::remove_all(folder);
    }
    void frame() { rt->step(1.0 / 60); }
    std::string text(const std::string& path) const {
        // text("Income") reads Canvas/Hud/Income/Value. A missing object or component gives a
        // marker with the path, so the comparison fails by name instead of crashing.
        nf::Object* o = rt->find("Canvas/Hud/" + path + "/Value");
        nf::ui::Text* t = o ? o->getComponent<nf::ui::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }
    void tap(const std::string& path) {
        auto at = nf::uiScreenPoint(*rt, path);
        ASSERT_TRUE(at) << path;
        // Press and release each get a frame of their own, so the press has been handled before
        // the release arrives.
        for (auto kind : {nf::InputEvent::Kind::PointerDown, nf::InputEvent::Kind::PointerUp}) {
            nf::InputEvent e;
            e.kind = kind;
            e.screen = *at;
            rt->system<nf::Input>().queue(e);
            frame();
        }
    }
};

TEST_F(Farm, EachHudTextShowsItsOwnValue) {
    // Values that differ from each other, so a text wired to the wrong widget shows.
    auto& p = *DataHolderPlayer::playerData;
    p.coin = 1234, p.diamond = 56, p.egg = 7, p.wool = 89, p.milk = 10, p.dayCounting = 11, p.houseLevel = 5;
    // Writing the fields alone changes no text; the events make the HUD read them. The payload 1
    // matches none of the stored values, so a text that printed the payload would fail.
    for (EventID id :
         {EventID::OnAddCoin, EventID::OnAddDiamond, EventID::OnAddEgg, EventID::OnAddWool,
          EventID::OnAddMilk, EventID::OnNewDay, EventID::OnHouseLevelUp, EventID::OnChangeCoinExtra})
        CallbackSystemHandler::Instance()->PostEvent(id, 1);
    auto house = DataHolder::GetAnimalHouseAtLevel(5);
    ASSERT_TRUE(house);
    ASSERT_NE(house->clickDamage, 5) << "the catalogue must tell level and damage apart for this test";
    EXPECT_EQ(text("Counters/Coin"), "1234");
    EXPECT_EQ(text("Counters/Diamond"), "56");
    EXPECT_EQ(text("Counters/Egg"), "7");
    EXPECT_EQ(text("Counters/Wool"), "89");
    EXPECT_EQ(text("Counters/Milk"), "10");
    EXPECT_EQ(text("DayCounter"), "Day 11");
    EXPECT_EQ(text("HouseLevel"), "5");
    EXPECT_EQ(text("TapDamage"), std::to_string(house->clickDamage));
    EXPECT_EQ(text("Income"), std::to_string(house->coinExtra) + "g/min");
}

TEST_F(Farm, TheShopAndSettingsButtonsPostTheirOpenEventsByDay) {
    EventRecorder opened({EventID::OnOpenShopUI, EventID::OnOpenSettingUI});
    tap("Canvas/Hud/Buttons/Settings");
    // The settings panel's shade now covers the HUD; put it away before the next tap.
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseSettingUI);
    tap("Canvas/Hud/Buttons/Shop");
    EXPECT_EQ(opened.ids(), (std::vector<EventID>{EventID::OnOpenSettingUI, EventID::OnOpenShopUI}));
}

namespace {
// Gives every graphic below `root` one colour, so its quads can be told apart in the draw list.
void paint(nf::Object& root, nf::Color colour) {
    // An object without a graphic is not a stopping point: its children are still visited.
    if (auto* g = root.getComponent<nf::ui::Graphic>())
        g->color = colour;
    for (size_t i = 0; i < root.childCount(); ++i)
        paint(root.child(i), colour);
}
// The positions in the frame's UI draw list of the quads of that colour.
std::vector<size_t> quadsOf(nf::Runtime& rt, nf::Color colour) {
    // Indices are collected in ascending order, so front() is the first quad drawn and back() the
    // last. Alpha is not compared.
    std::vector<size_t> at;
    const auto& quads = nf::render::FrameDrawList::of(rt).ui;
    for (size_t i = 0; i < quads.size(); ++i)
        if (std::abs(quads[i].color.r - colour.r) < 1e-3f && std::abs(quads[i].color.g - colour.g) < 1e-3f &&
            std::abs(quads[i].color.b - colour.b) < 1e-3f)
            at.push_back(i);
    return at;
}
} // namespace

TEST_F(Farm, ToolTipsAreDrawnAboveAnOpenPanelWhicheverCameFirst) {
    const nf::Color panelColour{0.31f, 0.62f, 0.93f, 1}, tipColour{0.17f, 0.41f, 0.77f, 1};
    nf::Object* settings = UIManager::Instance()->PanelOf(ShopName::SettingPanel);
    ASSERT_NE(settings, nullptr) << "the settings panel's template";
    ObjectPoolManager& pools = *ObjectPoolManager::Instance();
    // Both orders run in the same runtime, so each pass must end with the tool-tip hidden and the
    // panel closed.
    for (bool tipFirst : {true, false}) {
        SCOPED_TRACE(tipFirst ? "the tool-tip first" : "the panel first");
        nf::Object* tip = nullptr;
        auto showTip = [&] {
            tip = pools.SpawnToolTip();
            ASSERT_NE(tip, nullptr) << "the tool-tip's template";
            paint(*tip, tipColour);
            tip->setActive(true);
        };
        if (tipFirst)
            showTip();
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenSettingUI);
        paint(*settings, panelColour);
        if (!tipFirst)
            showTip();
        frame();
        const std::vector<size_t> panel = quadsOf(*rt, panelColour), shownTip = quadsOf(*rt, tipColour);
        ASSERT_FALSE(panel.empty());
        ASSERT_FALSE(shownTip.empty());
        // Later quads are drawn over earlier ones. If the panel's last quad were at 55, the
        // tool-tip's first would have to be at 56 or beyond.
        EXPECT_GT(shownTip.front(), panel.back()) << "every quad of the tool-tip after the panel's";
        tip->setActive(false);
        CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseSettingUI);
        frame();
    }
}

} // namespace

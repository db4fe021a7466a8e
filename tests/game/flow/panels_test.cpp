// The pieces every panel shares, on the real content package in the real farm: the panel look,
// the pooled slots in their scroll view and the tool-tip box.

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelSlots.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/UIManager.h"

#include "tests/game/RealFarm.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

nf::Object* itemTemplate(std::string_view name) {
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    return bundles ? bundles->LoadTemplate("item", name) : nullptr;
}

nf::ui::RectTransform& rectOf(nf::Object& o) {
    return *o.getComponent<nf::ui::RectTransform>();
}

// Every button and toggle shown under `root` that is smaller than a thumb (96 canvas pixels a side).
std::vector<std::string> smallTargets(nf::Object& root) {
    std::vector<std::string> small;
    std::function<void(nf::Object&)> walk = [&](nf::Object& o) {
        if (!o.activeInHierarchy())
            return;
        if (o.getComponent<nf::ui::Button>() || o.getComponent<nf::ui::Toggle>()) {
            const nf::ui::Rect r = rectOf(o).worldBounds();
            if (r.width < 96 - 0.01f || r.height < 96 - 0.01f)
                small.push_back(o.path() + " " + std::to_string(r.width) + "x" + std::to_string(r.height));
        }
        for (size_t i = 0; i < o.childCount(); ++i)
            walk(o.child(i));
    };
    walk(root);
    return small;
}

struct PanelFarm : RealFarm {
    PanelFarm() {
        loadFarm();
        frames(2);
    }
    nf::Object& manager() { return UIManager::Instance()->object(); }
    nf::Object& showTemplate(std::string_view name) {
        nf::Object* original = itemTemplate(name);
        EXPECT_NE(original, nullptr) << name;
        nf::Object& copy = rt.instantiate(*original, &manager());
        copy.setActive(true);
        rt.system<nf::ui::UiSystem>().layout();
        return copy;
    }
};

} // namespace

TEST(PanelLook, TheListBaseIsAShadedFrameWithRibbonCloseAndAScrollingGridOfSlots) {
    PanelFarm farm;
    nf::Object& panel = farm.showTemplate("Panel_List");
    for (const char* path : {"Shade", "Frame", "Frame/Ribbon/Title", "Frame/Close", "Frame/Content/List",
                             "Frame/Content/List/Viewport/Slots"})
        EXPECT_NE(panel.find(path), nullptr) << path;
    EXPECT_TRUE(smallTargets(panel).empty()) << ::testing::PrintToString(smallTargets(panel));
    // The close button sits in the frame's top-right corner.
    const nf::ui::Rect frame = rectOf(*panel.find("Frame")).worldBounds();
    const nf::ui::Rect close = rectOf(*panel.find("Frame/Close")).worldBounds();
    EXPECT_GT(close.x + close.width, frame.x + frame.width - 80);
    EXPECT_GT(close.y + close.height, frame.y + frame.height - 80);
    // A tap beside the frame lands on the shade, not on the farm.
    nf::ui::Canvas* canvas = nullptr;
    nf::ui::Graphic* hit = farm.rt.system<nf::ui::UiSystem>().raycast({40, 40}, &canvas);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->object(), panel.find("Shade"));

    // Slots from a pool, named by record; more than fit scroll, and the last one can be reached.
    nf::Object* slots = panel.find("Frame/Content/List/Viewport/Slots");
    nf::Object* original = itemTemplate("ToolTipUI"); // any pooled screen object will do as a slot
    ASSERT_NE(original, nullptr);
    for (int id = 0; id < 20; ++id) {
        nf::Object* slot =
            PanelSlots::Place(&farm.rt.instantiate(*original), slots, PanelSlots::SlotName("Row", id));
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->activeSelf()) << "placed hidden, for the panel to set up";
        slot->setActive(true);
    }
    farm.rt.system<nf::ui::UiSystem>().layout();
    EXPECT_EQ(
        nf::findActiveUiObject(farm.rt, nf::uiPath(panel) + "/Frame/Content/List/Viewport/Slots/Row_19"),
        slots->find("Row_19"));
    auto* scroll = panel.find("Frame/Content/List")->getComponent<nf::ui::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    const nf::ui::Rect viewport = rectOf(*panel.find("Frame/Content/List/Viewport")).worldBounds();
    EXPECT_LT(rectOf(*slots->find("Row_19")).worldBounds().y, viewport.y)
        << "the last row starts below the view";
    scroll->setNormalizedPosition({0, 0}); // dragged to the bottom
    farm.rt.system<nf::ui::UiSystem>().layout();
    const nf::ui::Rect last = rectOf(*slots->find("Row_19")).worldBounds();
    EXPECT_GE(last.y, viewport.y - 0.5f) << "the last slot is inside the view";
    PanelSlots::Clear(slots);
    for (size_t i = 0; i < slots->childCount(); ++i)
        EXPECT_FALSE(slots->child(i).activeSelf());
}

TEST(PanelLook, ToolTipsShowNextToTheirSlotAboveThePanelAndWrapOnlyPastTheLimit) {
    PanelFarm farm;
    nf::Object& panel = farm.showTemplate("Panel_Base");
    nf::Object& anchor = farm.rt.createObject("ToolTipPos");
    anchor.addComponent<nf::ui::RectTransform>();
    anchor.setParent(panel.find("Frame/Content"), false);
    farm.rt.system<nf::ui::UiSystem>().layout();
    const nf::Vec3 at = anchor.transform().position();

    ToolTipUI* tip = ToolTipUI::SpawnAt(*UIManager::Instance(), &anchor);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->object().parent(), &farm.manager()) << "moved onto the panels' canvas";
    EXPECT_EQ(&tip->object().parent()->child(tip->object().parent()->childCount() - 1), &tip->object())
        << "drawn after every panel";
    const std::string limit(static_cast<size_t>(tip->characterWrapLimit), 'a');
    std::string accents; // 16 characters in 32 bytes
    for (int i = 0; i < 16; ++i)
        accents += "\u00e9";
    struct Case {
        std::string header, content;
        bool capped;
    } cases[] = {
        {"Hen", "Lays eggs.", false},
        {"Hen", limit, false},                  // at the limit: still its own width
        {"Hen", limit + "a", true},             // past it in the content
        {limit + "\u00e9", "Lays eggs.", true}, // past it in the header
        {"Duck", accents + accents, false},     // 32 characters, 64 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header + " / " + c.content);
        tip->object().setActive(true);
        tip->SetTexts(c.header, c.content);
        farm.rt.system<nf::ui::UiSystem>().layout();
        EXPECT_EQ(tip->layoutElenemt->enabled(), c.capped);
        const float width = rectOf(tip->object()).worldBounds().width;
        EXPECT_LE(width, tip->layoutElenemt->preferredWidth + 0.5f) << "a text at the limit fits the cap";
        if (c.capped)
            EXPECT_NEAR(width, tip->layoutElenemt->preferredWidth, 0.5f) << "wrapped at the cap";
    }
    tip->SetTexts("Hen", "Lays eggs.");
    farm.rt.system<nf::ui::UiSystem>().layout();
    EXPECT_LT(rectOf(tip->object()).worldBounds().width, 400) << "a short text lets the box shrink";
    const nf::Vec3 placed = tip->object().transform().position();
    EXPECT_NEAR(placed.x, at.x, 0.01f);
    EXPECT_NEAR(placed.y, at.y, 0.01f);
    // Hidden, it is free again: the next request hands out the same box.
    nf::Object* first = &tip->object();
    tip->HideToolTip();
    ToolTipUI* again = ToolTipUI::SpawnAt(*UIManager::Instance(), &anchor);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(&again->object(), first);
}

// Each panel closes by the button its row names, as a player closes it, and gives the game back.
TEST(PanelLook, EveryPanelClosesByItsCloseButtonAndGivesTheGameBack) {
    PanelFarm farm;
    RealFarm::finishTutorial();
    const std::pair<ShopName, EventID> panels[] = {
        {ShopName::AnimalShopPanel, EventID::OnOpenHouseUI},
        {ShopName::MarketPanel, EventID::OnOpenMarketUI},
        {ShopName::QuestLog, EventID::OnOpenQuestLog},
        {ShopName::ArchivementPanel, EventID::OnOpenArchivementUI},
        {ShopName::SettingPanel, EventID::OnOpenSettingUI},
        {ShopName::ShopPanel, EventID::OnOpenShopUI},
        {ShopName::MarketAdPanel, EventID::OnOpenMarketAdUI},
        {ShopName::AnimalCatchedPanel, EventID::OnOpenAnimalCatchedUI},
        {ShopName::BarrelUI, EventID::OnOpenBarrelUI},
        {ShopName::QuestAd, EventID::OnOpenQuestAdUI},
        {ShopName::WelcomeBackPanel, EventID::OnOpenWBReward}, // shown after its four-second wait
    };
    UIManager& ui = *UIManager::Instance();
    for (const auto& [name, open] : panels) {
        SCOPED_TRACE(int(name));
        CallbackSystemHandler::Instance()->PostEvent(open);
        farm.frames(name == ShopName::WelcomeBackPanel ? 250 : 20);
        ASSERT_EQ(ui.OpenPanels(), std::vector<ShopName>{name});
        nf::Object* close = ui.CloseButtonOf(name);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->activeInHierarchy());
        close->getComponent<nf::ui::Button>()->click();
        farm.frames(30);
        EXPECT_TRUE(ui.OpenPanels().empty());
        EXPECT_FALSE(GameLogicController::Instance()->IsOpenUIPanel());
        EXPECT_EQ(farm.rt.time().timeScale(), 1.0f);
    }
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(PanelScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of the shared panel pieces did not run";
}
#endif

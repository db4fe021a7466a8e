// Every text a player reads fits its box at the screen sizes players have (a small desktop window,
// a common one, a phone held sideways): the HUD at the largest numbers a long game reaches, and
// every panel and overlay with the longest content the game gives them. A text that runs past its
// box, wraps inside a word, or touches the icon beside it fails, naming itself.

#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/data/PlayerData.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/TutorialController.h"
#include "tests/game/RealFarm.h"
#include "tests/game/ui/TextFit.h"

#include <climits>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

struct Screen {
    float width, height;
};
constexpr Screen kScreens[] = {{960, 540}, {1280, 720}, {844, 390}};

std::string sizeName(const Screen& s) {
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

// A farm a long game reaches: the top counters, a house one level short of the top, every pet,
// three animals carried off (a diamond one among them, the dearest rescue), a barrel and a
// welcome-back reward at their caps.
struct LongGameFarm : RealFarm {
    LongGameFarm() {
        loadFarm();
        frames(40);
        finishTutorial();
        PlayerData& p = *DataHolder::GetPlayerData();
        p.coin = p.diamond = p.egg = p.wool = p.milk = INT_MAX;
        p.dayCounting = 40;
        p.houseLevel = 9;
        for (int32_t id : {0, 1, 2})
            if (auto pet = DataHolder::GetPetData(id))
                DataHolder::AddPlayerPet(*pet);
        DataHolder::AddLevelPlayerPet(0, 11);
        for (int32_t id : {3, 7, 10})
            if (auto animal = DataHolder::GetAnimalAtId(id))
                DataHolder::AddPlayerAnimalCatched(*animal);
        DataHolder::SavePlayerLogoutTime(
            GameLogicController::FormatLogOutTime(nf::DateTime{2026, 2, 1, 9, 0, 0}));
        refreshHud();
    }
    void post(EventID id) { CallbackSystemHandler::Instance()->PostEvent(id); }
    // The HUD re-read from the store (as its events would have it, without a new day's side effects).
    void refreshHud() {
        UIManager& ui = *UIManager::Instance();
        ui.GetDayCount();
        ui.OnAddCoinValue();
        ui.OnAddDiamondValue();
        ui.OnAddEggValue();
        ui.OnAddWoolValue();
        ui.OnAddMilkValue();
        ui.OnHouseLevelUp();
        ui.OnChangeAnimalHouseValue();
    }
    // Lays the screen out at `screen` and checks everything shown under `path`.
    void expectFits(const Screen& screen, const std::string& path) {
        rt.setScreenSize({screen.width, screen.height});
        rt.system<nf::ui::UiSystem>().layout();
        frames(1);
        nf::Object* root = nf::findActiveUiObject(rt, path);
        ASSERT_NE(root, nullptr) << path << " is not shown";
        const auto problems = checkTextFit(*root);
        EXPECT_TRUE(problems.empty()) << "at " << sizeName(screen) << ":\n" << describe(problems);
    }
    void click(const std::string& path) {
        nf::Object* o = nf::findActiveUiObject(rt, path);
        if (auto* toggle = o ? o->getComponent<nf::ui::Toggle>() : nullptr)
            toggle->setIsOn(true);
    }
};

} // namespace

TEST(TextFit, TheHudShowsTheLargestValuesOnOneLineInsideItsPills) {
    LongGameFarm farm;
    // Every counter's value whole, in plain digits.
    for (const char* counter : {"Coin", "Diamond", "Egg", "Wool", "Milk"}) {
        nf::Object* value = farm.rt.find(std::string("Canvas/Hud/Counters/") + counter + "/Value");
        ASSERT_NE(value, nullptr) << counter;
        EXPECT_EQ(value->getComponent<nf::ui::Text>()->text(), "2147483647") << counter;
    }
    PlayerData& p = *DataHolder::GetPlayerData();
    p.dayCounting = INT_MAX;
    p.houseLevel = 10;
    farm.refreshHud();
    for (const Screen& screen : kScreens)
        farm.expectFits(screen, "Canvas/Hud");
}

TEST(TextFit, EveryPanelFitsItsTextsAtThreeScreenSizes) {
    LongGameFarm farm;
    UIManager& ui = *UIManager::Instance();
    struct Opening {
        ShopName name;
        EventID open;
        const char* path;
        const char* tab; // a toggle to switch on after opening, or none
    };
    const Opening openings[] = {
        {ShopName::AnimalShopPanel, EventID::OnOpenHouseUI, "UIManager/House_UI", nullptr},
        {ShopName::AnimalShopPanel, EventID::OnOpenHouseUI, "UIManager/House_UI",
         "UIManager/House_UI/Frame/Content/Tabs/Pets"},
        {ShopName::MarketPanel, EventID::OnOpenMarketUI, "UIManager/Market_UI", nullptr},
        {ShopName::QuestLog, EventID::OnOpenQuestLog, "UIManager/Quest_UI", nullptr},
        {ShopName::ArchivementPanel, EventID::OnOpenArchivementUI, "UIManager/Archivement_UI", nullptr},
        {ShopName::SettingPanel, EventID::OnOpenSettingUI, "UIManager/Setting_UI", nullptr},
        {ShopName::ShopPanel, EventID::OnOpenShopUI, "UIManager/Shop_UI", nullptr},
        {ShopName::MarketAdPanel, EventID::OnOpenMarketAdUI, "UIManager/Market_ad", nullptr},
        {ShopName::AnimalCatchedPanel, EventID::OnOpenAnimalCatchedUI, "UIManager/SaveAnimal_UI", nullptr},
        {ShopName::BarrelUI, EventID::OnOpenBarrelUI, "UIManager/Barrel_UI", nullptr},
        {ShopName::QuestAd, EventID::OnOpenQuestAdUI, "UIManager/Quest_ad", nullptr},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(std::string(o.path) + (o.tab ? " (pets)" : ""));
        farm.post(o.open);
        farm.frames(2);
        if (o.tab)
            farm.click(o.tab);
        for (const Screen& screen : kScreens)
            farm.expectFits(screen, o.path);
        ui.CloseUI(o.name);
        farm.frames(1);
    }

    // The rescue list once every animal is back: its message for an empty list.
    DataHolder::LoadPlayerAnimalCatched()->Clear();
    farm.post(EventID::OnOpenAnimalCatchedUI);
    farm.frames(2);
    for (const Screen& screen : kScreens)
        farm.expectFits(screen, "UIManager/SaveAnimal_UI");
    ui.CloseUI(ShopName::AnimalCatchedPanel);

    // The delete-data warning, and the welcome-back reward after its four seconds.
    farm.post(EventID::OnOpenDeleteDataWarning);
    farm.frames(2);
    for (const Screen& screen : kScreens)
        farm.expectFits(screen, "UIManager/Reset_Warning");
    farm.post(EventID::OnOpenWBReward);
    farm.frames(60 * 4 + 2);
    for (const Screen& screen : kScreens)
        farm.expectFits(screen, "UIManager/WB_Reward");
    ui.CloseUI(ShopName::WelcomeBackPanel);

    // An animal's tool-tip in the shop, and the test video card of every placement.
    farm.post(EventID::OnOpenHouseUI);
    farm.frames(2);
    nf::Object* slot =
        nf::findActiveUiObject(farm.rt, "UIManager/House_UI/Frame/Content/List/Viewport/Slots/Animal_7");
    ASSERT_NE(slot, nullptr);
    slot->getComponent<AnimalUI>()->OnShowToolTip();
    farm.frames(2);
    ASSERT_NE(slot->getComponent<AnimalUI>()->toolTipObject.get(), nullptr);
    for (const Screen& screen : kScreens) {
        farm.rt.setScreenSize({screen.width, screen.height});
        farm.rt.system<nf::ui::UiSystem>().layout();
        const auto problems = checkTextFit(*slot->getComponent<AnimalUI>()->toolTipObject.get());
        EXPECT_TRUE(problems.empty()) << "the tool-tip at " << sizeName(screen) << ":\n"
                                      << describe(problems);
    }
    slot->getComponent<AnimalUI>()->OnCloseToolTip();
    ui.CloseUI(ShopName::AnimalShopPanel);
    auto& ads = farm.rt.system<LocalAdvertisement>();
    for (const std::string& placement : LocalAdvertisement::Placements()) {
        SCOPED_TRACE(placement);
        ads.Show(placement);
        farm.frames(2);
        for (const Screen& screen : kScreens)
            farm.expectFits(screen, "AdTestCard");
        ads.ForceNextResult(ShowResult::Skipped);
        farm.frames(3);
    }
}

// The tutorial's tip box with each of the six tips, on a new player's farm.
TEST(TextFit, EveryTutorialTipFitsItsBox) {
    RealFarm farm;
    farm.loadFarm();
    farm.frames(6 * 60); // the first step shows after five seconds
    nf::Object* overlay = UIManager::Instance()->tutorialPanel.get();
    ASSERT_NE(overlay, nullptr);
    auto* tutorial = overlay->getComponent<TutorialController>();
    ASSERT_NE(tutorial, nullptr);
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("tip " + std::to_string(step));
        tutorial->tipText->setText(tutorial->GetTutorialToolTipText(step));
        for (const Screen& screen : kScreens) {
            farm.rt.setScreenSize({screen.width, screen.height});
            farm.rt.system<nf::ui::UiSystem>().layout();
            const auto problems = checkTextFit(*overlay);
            EXPECT_TRUE(problems.empty()) << "at " << sizeName(screen) << ":\n" << describe(problems);
        }
    }
}

#endif

// The animal shop, the settings panel and the data reset on the real content package in the real
// farm, pressed through their buttons.

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DataHolder.h"
#include "game/data/FarmArchive.h"
#include "game/data/FarmFolder.h"
#include "game/data/FarmTransfer.h"
#include "game/data/PlayerNotices.h"
#include "game/data/SaveFormat.h"
#include "game/flow/FarmSnapshot.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/AnimalShopUI.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/CanActLook.h"
#include "game/ui/PetUI.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/UIManager.h"

#include "tests/game/EventRecorder.h"
#include "tests/game/RealFarm.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

// Tests build longer paths by appending to these prefixes, so each one has to keep its trailing
// slash.
const std::string kShop = "UIManager/House_UI/Frame/Content/";
const std::string kSlots = kShop + "List/Viewport/Slots/";
const std::string kSettings = "UIManager/Setting_UI/Frame/Content/";
const std::string kWarning = "UIManager/Reset_Warning/Frame/Content/";

// Fixture for the shop and settings tests: a loaded farm with a chosen purse, plus helpers that
// reach the interface by path. Actions go in through post() or click(), and their results are read
// back from the labels, DataHolder, the farm snapshot, the last sound and the recorded events.
// Calls take effect at once unless a test runs frames, so a test runs some wherever a panel,
// animation or creature needs time to appear.
struct ShopFarm : RealFarm {
    EventRecorder events{{}, 0}; // every event of interest as posted, with its int payload (0 for none)

    // The purse is set by adding the difference to what the player already holds. A new player has
    // 50 coins, so asking for 900 adds 850 and asking for 10 adds -40. DataHolder and the
    // controller must already exist, which is why the farm is loaded first.
    explicit ShopFarm(int32_t coins = 900, int32_t diamonds = 50) {
        loadFarm();
        frames(10);
        // A player who finished the tutorial long ago.
        DataHolder::SavePlayerTutorialIndex(8);
        // The farm is already running here, so the controller is given the index directly as well
        // as the stored data.
        GameLogicController::Instance()->SetTutorialIndex(8);
        DataHolder::AddPlayerCoin(coins - DataHolder::LoadPlayerCoin());
        DataHolder::AddPlayerDiamond(diamonds - DataHolder::LoadPlayerDiamond());
        // Listening starts last, so nothing posted by the set-up above is recorded. Only these ids
        // are kept: opening a panel leaves no trace in events.posted, and an empty list means that
        // none of these was posted, not that no event was.
        events.listen({EventID::OnNoticeArchivement, EventID::OnNoticeQuest, EventID::OnAddAnimal,
                       EventID::OnAddPet, EventID::OnAddCoin, EventID::OnAddDiamond, EventID::OnHouseLevelUp,
                       EventID::OnChangeCoinExtra, EventID::OnCloseTutorial});
    }
    void post(EventID id) { CallbackSystemHandler::Instance()->PostEvent(id); }
    nf::Object* at(const std::string& path) { return nf::findActiveUiObject(rt, path); }
    // Hidden and absent look the same here: a path that finds no active object counts as not
    // shown.
    bool shown(const std::string& path) { return at(path) != nullptr; }
    // A missing object or label gives a marker holding the path instead of an empty string, so a
    // failed comparison says which path was not found.
    std::string text(const std::string& path) {
        nf::Object* o = at(path);
        auto* t = o ? o->getComponent<nf::ui::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }
    // Clicks the button at a UI path as a tap would; false when there is none to click.
    bool click(const std::string& path) {
        // A button is tried before a toggle. A toggle is only ever switched on, which suits the
        // tabs: clicking the tab already chosen asks for the state it has.
        nf::Object* o = at(path);
        if (auto* button = o ? o->getComponent<nf::ui::Button>() : nullptr) {
            button->click();
            return true;
        }
        if (auto* toggle = o ? o->getComponent<nf::ui::Toggle>() : nullptr) {
            toggle->setIsOn(true);
            return true;
        }
        return false;
    }
    // The frame after the event lets the panel come up before its slots are looked for. The
    // opening animation may still be running, which matters only to a test that measures sizes.
    void openShop() {
        post(EventID::OnOpenHouseUI);
        frames(1);
    }
    // Counts creatures in the snapshot whose kind is "Animal", so pets are left out. An empty tag
    // matches every animal; any other must match exactly.
    int animalsTagged(const std::string& tag) {
        nlohmann::json s;
        fillSnapshot(s);
        int n = 0;
        for (const auto& c : s["creatures"])
            n += c["kind"] == "Animal" && (tag.empty() || c["tag"] == tag);
        return n;
    }
    int lastSound() { return AudioManager::Instance()->LastSoundPlayed(); }
    // A sound no panel plays, so "no sound" can be told from "the same sound again".
    void playOtherSound() { AudioManager::Instance()->PlaySoundAtIndex(5); }
};

// Reads the player's own price record, which rises with each purchase, and not the slot's label.
// Tests compare the two separately to catch a label that was not redrawn.
int32_t priceOf(int animalId) {
    return DataHolder::LoadPlayerAnimalPriceDataAtID(animalId)->CurrentPrice();
}

} // namespace

// Each price is the last one times 1.2 with the fraction dropped: 20 gives 24, and 24 gives 28.8,
// shown as 28. The two hens cost 20 + 24 = 44, leaving 856 of the 900 coins.
TEST(AnimalShop, TwoHensBoughtRaiseThePriceByAFifthAndComeOntoTheFarm) {
    ShopFarm farm(900);
    farm.openShop();
    ASSERT_EQ(UIManager::Instance()->OpenPanels(), std::vector<ShopName>{ShopName::AnimalShopPanel});
    EXPECT_EQ(farm.text(kSlots + "Animal_0/Level"), "LV1");
    EXPECT_EQ(farm.text(kSlots + "Animal_0/Buy/Price"), "20");
    // The farm may already have hens of this tag, so the final check is relative to this count.
    const int hens = farm.animalsTagged("Chicken1");
    for (int32_t price : {20, 24}) {
        // Cleared on each turn so that the exact list below holds the events of one purchase
        // alone.
        farm.events.clear();
        ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
        EXPECT_EQ(farm.lastSound(), 1) << "the click";
        // Counts first, then the animal, then the payment.
        EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnNoticeArchivement, 0},
                                                            {EventID::OnNoticeQuest, 0},
                                                            {EventID::OnAddAnimal, 0},
                                                            {EventID::OnAddCoin, -price}}));
    }
    EXPECT_EQ(farm.text(kSlots + "Animal_0/Buy/Price"), "28") << "20 -> 24 -> 28";
    EXPECT_EQ(priceOf(0), 28);
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 900 - 20 - 24);
    EXPECT_EQ(
        DataHolder::LoadPlayerArchivementDataAtType(ObjectType::Chickens, ActionType::Buy)->CurrentValue(),
        2);
    // The purchase has posted its events by now, but the creatures are counted only after two
    // frames, which gives the farm time to bring them in.
    farm.frames(2);
    EXPECT_EQ(farm.animalsTagged("Chicken1"), hens + 2) << "both hens are on the farm";
}

// The fraction is lost at every step and not only at the end: 33 rises to 39.6, kept as 39, and 39
// rises to 46.8, kept as 46. Carrying 39.6 forward would give 47.52 and so 47, which the second
// case would catch.
TEST(AnimalShop, ThePriceRuleTruncatesInSinglePrecisionAndSparesAnimalsWithoutIt) {
    // The five purchases below cost 100 + 120 + 33 + 39 + 50 = 342 coins, so none of them can fail
    // for lack of funds.
    ShopFarm farm(100000);
    farm.openShop();
    auto* slot = farm.at(kSlots + "Animal_0")->getComponent<AnimalUI>();
    ASSERT_NE(slot, nullptr);
    // 100 -> 120 -> 144; 33 -> 39 (39.6 truncated) -> 46 (46.8).
    struct Case {
        int32_t start;
        std::vector<int32_t> after;
    } cases[] = {{100, {120, 144}}, {33, {39, 46}}};
    for (const Case& c : cases) {
        // The price is written straight to the player's record without redrawing the slot, so the
        // expected rise depends on BuyAnimal working from the record as it stands at the purchase.
        DataHolder::LoadPlayerAnimalPriceDataAtID(0)->SetCurrentPrice(c.start);
        for (int32_t expected : c.after) {
            slot->BuyAnimal();
            EXPECT_EQ(priceOf(0), expected) << "from " << c.start;
            EXPECT_EQ(farm.text(kSlots + "Animal_0/Buy/Price"), std::to_string(expected));
        }
    }
    // An animal whose record asks for no rise keeps its price.
    auto fixed = std::make_shared<Animal>(*DataHolder::GetAnimalAtId(0));
    // The flag is cleared on a copy, so the record that GetAnimalAtId returned keeps its own
    // value.
    fixed->isActiveAddPrice = false;
    DataHolder::LoadPlayerAnimalPriceDataAtID(0)->SetCurrentPrice(50);
    // Binds the slot to the changed copy while keeping the same price record and shop, so the rise
    // flag is the only thing that differs from the purchases above.
    slot->SetUp(fixed, DataHolder::LoadPlayerAnimalPriceDataAtID(0), slot->shopUI.get());
    // Read again here because the loop above has already spent coins; the payment is checked as a
    // difference of 50.
    const int32_t coins = DataHolder::LoadPlayerCoin();
    slot->BuyAnimal();
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins - 50);
    EXPECT_EQ(priceOf(0), 50);
}

// Ten coins cover neither the hen at 20 nor the house level at 150. The two buttons answer
// differently when out of reach: the hen's still plays the click, the house's plays nothing, and
// neither posts a recorded event or changes the stored data.
TEST(AnimalShop, WithoutTheFundsATapOnlyClicksAndTheHouseLevelUpStaysSilent) {
    ShopFarm farm(10, 0);
    farm.openShop();
    const int hens = farm.animalsTagged("");
    // Both look as if they cannot act: grey, their prices in the danger colour.
    for (const std::string& button : {kSlots + "Animal_0/Buy", kShop + "House/LevelUp"}) {
        EXPECT_TRUE(farm.at(button)->getComponent<nf::ui::Image>()->grey) << button;
        // The price label has a different name under each button, Cost under LevelUp and Price
        // under Buy, so the end of the path decides which one to read.
        const nf::Color price = farm.at(button + (button.ends_with("LevelUp") ? "/Cost" : "/Price"))
                                    ->getComponent<nf::ui::Text>()
                                    ->color;
        EXPECT_EQ(price, CanActLook::kDanger) << button;
    }
    farm.playOtherSound();
    ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
    EXPECT_EQ(farm.lastSound(), 1);
    farm.playOtherSound();
    ASSERT_TRUE(farm.click(kShop + "House/LevelUp"));
    EXPECT_EQ(farm.lastSound(), 5) << "no sound for a level-up out of reach";
    // Frames run before the checks so that an animal added late would still show up in the count.
    farm.frames(2);
    EXPECT_TRUE(farm.events.posted.empty());
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 10);
    EXPECT_EQ(DataHolder::LoadPlayerHouseLevel(), 1);
    EXPECT_EQ(priceOf(0), 20);
    EXPECT_EQ(farm.animalsTagged(""), hens);
    // Coins coming in while the shop is open (it does not pause the farm) bring the look back.
    DataHolder::AddPlayerCoin(200);
    // The player now has 10 + 200 = 210 coins, enough for the hen at 20 and the level-up at 150.
    // The open shop refreshes its buttons on this event, with no need to close and reopen it.
    farm.post(EventID::OnAddCoin);
    EXPECT_FALSE(farm.at(kSlots + "Animal_0/Buy")->getComponent<nf::ui::Image>()->grey);
    EXPECT_EQ(farm.at(kSlots + "Animal_0/Buy/Price")->getComponent<nf::ui::Text>()->color,
              (nf::Color{1, 1, 1, 1}));
    EXPECT_FALSE(farm.at(kShop + "House/LevelUp")->getComponent<nf::ui::Image>()->grey);
}

// Walks the house from level 1 to its cap, checking the slots as levels unlock them. The purse is
// large enough that only the cap can stop a level-up.
TEST(AnimalShop, TheHouseLevelsUpToTenUnlockingAnimalsAndPetsOnTheWay) {
    ShopFarm farm(1000000);
    farm.openShop();
    EXPECT_TRUE(farm.shown(kSlots + "Animal_4/Locked")) << "the sheep needs house level 2";
    EXPECT_FALSE(farm.shown(kSlots + "Animal_4/Buy"));
    // The icon's tint tells a locked animal from one for sale. The red channel is enough to
    // separate the two: 0 while black, 1 once the icon has its own colours.
    EXPECT_EQ(farm.at(kSlots + "Animal_4/Icon")->getComponent<nf::ui::Image>()->color.r, 0.0f) << "black";
    EXPECT_EQ(farm.text(kShop + "House/LevelUp/Cost"), "150");
    ASSERT_TRUE(farm.click(kShop + "House/LevelUp"));
    // No clear is needed first, since opening the shop posts nothing that is recorded. The order
    // is part of the check: here the payment comes first and the counts last, the reverse of
    // buying an animal.
    EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnAddCoin, -150},
                                                        {EventID::OnHouseLevelUp, 1},
                                                        {EventID::OnChangeCoinExtra, 24},
                                                        {EventID::OnNoticeArchivement, 0},
                                                        {EventID::OnNoticeQuest, 0}}));
    EXPECT_EQ(DataHolder::LoadPlayerHouseLevel(), 2);
    EXPECT_TRUE(farm.shown(kSlots + "Animal_4/Buy")) << "redrawn: the sheep is for sale";
    EXPECT_EQ(farm.at(kSlots + "Animal_4/Icon")->getComponent<nf::ui::Image>()->color.r, 1.0f);
    EXPECT_EQ(farm.text(kShop + "House/LevelUp/Cost"), "400");
    EXPECT_EQ(
        DataHolder::LoadPlayerArchivementDataAtType(ObjectType::House, ActionType::LevelUp)->CurrentValue(),
        1);
    farm.frames(1);
    // The controller's income is compared with the content's record for level 2 and not with a
    // fixed number, so a change of content does not break this check. It is read a frame after the
    // level-up.
    EXPECT_EQ(GameLogicController::Instance()->coinExtra(),
              DataHolder::GetAnimalHouseAtLevel(2)->coinExtraPerSecond)
        << "the income follows";
    // The house is at level 2, so the eight clicks for levels 3 to 10 take it exactly to the cap.
    for (int level = 3; level <= 10; ++level)
        ASSERT_TRUE(farm.click(kShop + "House/LevelUp"));
    EXPECT_EQ(DataHolder::LoadPlayerHouseLevel(), 10);
    EXPECT_TRUE(farm.shown(kShop + "House/Max")) << "the maximum marker";
    const int32_t coins = DataHolder::LoadPlayerCoin();
    // The result of the click is ignored on purpose: at the cap there may be no button left to
    // find. What counts is that neither the level nor the coins move.
    farm.click(kShop + "House/LevelUp");
    EXPECT_EQ(DataHolder::LoadPlayerHouseLevel(), 10) << "no level 11";
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins);
    for (int id = 0; id <= 10; ++id)
        EXPECT_TRUE(farm.shown(kSlots + "Animal_" + std::to_string(id) + "/Buy")) << id;
}

// Follows two pets to their end state by different routes: the husky is bought with coins and
// levelled up to 13, while the rabbit is bought with diamonds and is complete as soon as it is
// owned. Both must then read MAX, straight after the change and again after the tab is redrawn.
TEST(AnimalShop, PetsAreBoughtAndLevelledToThirteenThenShowMax) {
    ShopFarm farm(1000000, 1000);
    // The argument is the number of levels to add, so 1 + 9 = 10. It is done before the shop opens
    // so that the slots are first drawn at that level.
    DataHolder::UpgradeHouseLevel(9); // level 10: every pet for sale
    farm.openShop();
    ASSERT_TRUE(farm.click(kShop + "Tabs/Pets"));
    EXPECT_FALSE(farm.shown(kSlots + "Animal_0")) << "the animal slots are put away";
    EXPECT_EQ(farm.text(kSlots + "Pet_0/Level"), "LEVEL 1");
    EXPECT_EQ(farm.text(kSlots + "Pet_0/Buy/Price"), "500");
    farm.events.clear();
    ASSERT_TRUE(farm.click(kSlots + "Pet_0/Buy"));
    EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnAddPet, 0}, {EventID::OnAddCoin, -500}}))
        << "a pet counts toward nothing";
    // This pointer is kept for the rest of the test: level-ups made through the slot are seen
    // through it, without loading the pet again.
    auto husky = DataHolder::LoadPlayerPetDataAtID(0);
    ASSERT_NE(husky, nullptr) << "the game controller adds the player's pet";
    EXPECT_EQ(husky->Level(), 1);
    EXPECT_TRUE(farm.shown(kSlots + "Pet_0/LevelUp")) << "redrawn at once: a husky levels up";
    EXPECT_EQ(farm.text(kSlots + "Pet_0/LevelUp/Cost"), "200");
    farm.events.clear();
    ASSERT_TRUE(farm.click(kSlots + "Pet_0/LevelUp"));
    EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnNoticeArchivement, 0},
                                                        {EventID::OnNoticeQuest, 0},
                                                        {EventID::OnAddCoin, -200}}));
    EXPECT_EQ(husky->Level(), 2);
    // The first level-up cost 200, which is 500 x 0.4, and raised the price to 500 + 200 = 700.
    // The next one therefore costs 700 x 0.4 = 280, as the label shows below.
    EXPECT_EQ(husky->price, 700);
    EXPECT_EQ(husky->damageAttack, 7) << "5 + trunc(5 x 0.4)";
    EXPECT_EQ(farm.text(kSlots + "Pet_0/Level"), "LEVEL 2");
    EXPECT_EQ(farm.text(kSlots + "Pet_0/LevelUp/Cost"), "280");
    EXPECT_EQ(
        DataHolder::LoadPlayerArchivementDataAtType(ObjectType::Pets, ActionType::LevelUp)->CurrentValue(),
        1);
    // Up to 13, where the slot shows "MAX" at once and the level-up, called all the same, only clicks.
    // Eleven level-ups at most: a click that does not level up must not keep the test running.
    for (int clicks = 0; clicks < 11 && husky->Level() < 13; ++clicks)
        ASSERT_TRUE(farm.click(kSlots + "Pet_0/LevelUp"));
    EXPECT_EQ(farm.text(kSlots + "Pet_0/Level"), "MAX");
    EXPECT_TRUE(farm.shown(kSlots + "Pet_0/Max"));
    EXPECT_FALSE(farm.shown(kSlots + "Pet_0/LevelUp"));
    const int32_t coins = DataHolder::LoadPlayerCoin();
    farm.playOtherSound();
    // The callback is called directly because the button is hidden at MAX and click() would find
    // nothing. This checks that the callback itself refuses a level 14 and takes no coins,
    // whatever the slot shows.
    farm.at(kSlots + "Pet_0")->getComponent<PetUI>()->UiCallback_LevelUpPet();
    EXPECT_EQ(husky->Level(), 13);
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins);
    EXPECT_EQ(farm.lastSound(), 1);
    // Leaving the tab and coming back draws the slot anew, so MAX has to follow from the pet's
    // stored level and not merely be left over from the last click.
    ASSERT_TRUE(farm.click(kShop + "Tabs/Animals"));
    ASSERT_TRUE(farm.click(kShop + "Tabs/Pets"));
    EXPECT_EQ(farm.text(kSlots + "Pet_0/Level"), "MAX");
    EXPECT_TRUE(farm.shown(kSlots + "Pet_0/Max"));
    EXPECT_FALSE(farm.shown(kSlots + "Pet_0/LevelUp"));

    // The rabbit never levels up: once bought its slot shows it owned at once, and its purchase,
    // asked for again, takes nothing and brings no second rabbit.
    ASSERT_TRUE(farm.click(kSlots + "Pet_2/Buy"));
    // The rabbit is paid for in diamonds, unlike the husky: 1000 - 20 = 980 remain, and the second
    // request below must leave that number alone.
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 1000 - 20);
    EXPECT_FALSE(farm.shown(kSlots + "Pet_2/Buy"));
    EXPECT_TRUE(farm.shown(kSlots + "Pet_2/Max"));
    EXPECT_EQ(farm.text(kSlots + "Pet_2/Level"), "MAX");
    farm.events.clear();
    // Buy is hidden once the rabbit is owned, so its callback is called directly. The two frames
    // that follow give a second rabbit the chance to appear before the pets are counted.
    farm.at(kSlots + "Pet_2")->getComponent<PetUI>()->UiCallback_BuyPet();
    farm.frames(2);
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 1000 - 20);
    EXPECT_TRUE(farm.events.posted.empty());
    EXPECT_EQ(DataHolder::LoadPlayerPetData()->Count(), 2) << "the husky and one rabbit";
    ASSERT_TRUE(farm.click(kShop + "Tabs/Animals"));
    ASSERT_TRUE(farm.click(kShop + "Tabs/Pets"));
    EXPECT_EQ(farm.text(kSlots + "Pet_2/Level"), "MAX");
    EXPECT_TRUE(farm.shown(kSlots + "Pet_2/Max"));
}

// The farm is left at house level 1. The two labels mean different things: Required gives the
// house level that unlocks the pet, while Level still shows the pet's own level, 1.
TEST(AnimalShop, ALockedPetShowsTheLevelItNeeds) {
    ShopFarm farm;
    farm.openShop();
    ASSERT_TRUE(farm.click(kShop + "Tabs/Pets"));
    EXPECT_TRUE(farm.shown(kSlots + "Pet_1/Locked"));
    EXPECT_EQ(farm.text(kSlots + "Pet_1/Locked/Required"), "LEVEL 5");
    EXPECT_EQ(farm.text(kSlots + "Pet_1/Level"), "LEVEL 1");
    EXPECT_FALSE(farm.shown(kSlots + "Pet_1/Buy"));
}

TEST(AnimalShop, ItReopensOnTheAnimalsTabAndMarksOnlyTheFirstHensBuyButton) {
    ShopFarm farm;
    farm.openShop();
    // The shop is closed with the Pets tab chosen, so finding the Animals tab on reopening proves
    // that the choice is reset and not just kept.
    ASSERT_TRUE(farm.click(kShop + "Tabs/Pets"));
    ASSERT_TRUE(farm.click("UIManager/House_UI/Frame/Close"));
    EXPECT_EQ(farm.lastSound(), 16) << "the close sound";
    farm.frames(20); // the close animation ends in unscaled time and posts the close event
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
    EXPECT_FALSE(GameLogicController::Instance()->IsOpenUIPanel());
    farm.openShop();
    EXPECT_TRUE(farm.shown(kSlots + "Animal_0"));
    EXPECT_FALSE(farm.shown(kSlots + "Pet_0"));
    EXPECT_TRUE(farm.at(kShop + "Tabs/Animals")->getComponent<nf::ui::Toggle>()->isOn());
    auto* marker = farm.rt.findObjectOfType<SelectBtt>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(&marker->object(), farm.at(kSlots + "Animal_0/Buy"));
    int marked = 0;
    // The search above returns one marker, so the whole scene is walked to make sure there is no
    // second. Returning true keeps the walk going, and each object with a marker adds one.
    farm.rt.forEachActive([&](nf::Object& o) {
        marked += o.getComponent<SelectBtt>() != nullptr;
        return true;
    });
    EXPECT_EQ(marked, 1);
}

// With 5 coins the purchase itself fails, so the event that closes the step is the only one
// recorded. It must come from the tap and not from a successful purchase.
TEST(AnimalShop, DuringTheBuyingStepOfTheTutorialEveryBuyTapEndsTheStep) {
    ShopFarm farm(5); // not even a hen
    farm.openShop();
    GameLogicController& game = *GameLogicController::Instance();
    game.SetTutorialIndex(2);
    game.SetIsTutoring(true);
    farm.events.clear();
    ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
    EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnCloseTutorial, 0}}));
    // Tutoring stays on and only the step changes, so the silence that follows is down to the step
    // number.
    game.SetTutorialIndex(3);
    farm.events.clear();
    ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
    EXPECT_TRUE(farm.events.posted.empty()) << "only during step 2";
    game.SetIsTutoring(false);
}

// The press and the release are handed straight to the icon's component, so this covers the path
// from holder to slot to tool tip, not the finding of the icon under a pointer.
TEST(AnimalShop, HoldingAnAnimalShowsItsToolTipAboveThePanelUntilReleased) {
    ShopFarm farm;
    farm.openShop();
    nf::Object* icon = farm.at(kSlots + "Animal_0/Icon");
    ASSERT_NE(icon, nullptr);
    auto* holder = icon->getComponent<AnimalPointerButton>();
    ASSERT_NE(holder, nullptr);
    holder->OnPointerDown({});
    auto* slot = farm.at(kSlots + "Animal_0")->getComponent<AnimalUI>();
    ToolTipUI* tip = slot->toolTipUI.get();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->object().activeInHierarchy());
    EXPECT_EQ(tip->headerText->text(), "Hen");
    EXPECT_EQ(tip->contentText->text(), DataHolder::GetAnimalHouseToolTipAtIndex(0)->toolTipText);
    EXPECT_EQ(tip->object().parent(), &UIManager::Instance()->object()) << "drawn above the panel";
    holder->OnPointerUp({});
    EXPECT_FALSE(tip->object().activeInHierarchy());
}

TEST(PanelLook, EveryShownButtonOfTheShopAndTheSettingsIsAThumbWide) {
    ShopFarm farm;
    std::vector<std::string> small;
    // Adds every button or toggle of the open panels that is narrower or lower than 96 to one
    // list. The check comes at the end, so a failure names all the small ones from all three
    // measurements.
    auto measure = [&] {
        // Bounds are only meaningful after a layout pass. The tab change before the second
        // measurement runs no frame, so the pass is made here.
        farm.rt.system<nf::ui::UiSystem>().layout();
        nlohmann::json s;
        fillSnapshot(s);
        for (const auto& panel : s["openPanels"])
            for (const auto& w : panel["widgets"])
                if (w.value("button", false) || w.value("toggle", false)) {
                    auto* rect = farm.at(w["path"])->getComponent<nf::ui::RectTransform>();
                    // Bounds in world space include the scale of the parents, so a panel still
                    // growing would measure too small. That is why frames run after each panel
                    // opens.
                    const nf::ui::Rect r = rect->worldBounds();
                    if (r.width < 96 || r.height < 96)
                        small.push_back(w["path"].get<std::string>());
                }
    };
    farm.openShop();
    farm.frames(20); // past the scale-in
    measure();
    farm.click(kShop + "Tabs/Pets");
    measure();
    farm.post(EventID::OnCloseHouseUI);
    farm.post(EventID::OnOpenSettingUI);
    farm.frames(1);
    // The warning opens on top of the settings, so the last measurement covers the buttons of both
    // panels.
    farm.click(kSettings + "Actions/DeleteData");
    farm.frames(20);
    measure();
    EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
}

// ---- settings

TEST(Settings, TheSwitchesAreStoredAtOnceAndAppliedMusicStopsAndSoundGoesQuietly) {
    ShopFarm farm;
    farm.post(EventID::OnOpenSettingUI);
    farm.frames(2);
    ASSERT_EQ(UIManager::Instance()->OpenPanels(), std::vector<ShopName>{ShopName::SettingPanel});
    EXPECT_EQ(farm.rt.time().timeScale(), 0.0f);
    EXPECT_EQ(farm.text(kSettings + "Music/Switch/On/Label"), "ON") << "nothing stored: both on";
    EXPECT_EQ(farm.text(kSettings + "Sound/Switch/On/Label"), "ON");
    AudioManager& audio = *AudioManager::Instance();
    ASSERT_TRUE(audio.musicAudioSources);
    EXPECT_GT(audio.musicAudioSources->volume(), 0.0f);
    // Opens and parses the file afresh on each call, so it sees what is on disk and not what the
    // running game remembers. A missing key gives -1, which keeps "never written" apart from a
    // stored 0.
    auto stored = [&](const std::string& key) {
        std::ifstream in(farm.folder / "settings.json");
        const nlohmann::json file = nlohmann::json::parse(in);
        return file["ints"].value(key, -1);
    };

    ASSERT_TRUE(farm.click(kSettings + "Music/Switch"));
    EXPECT_EQ(stored("MutedMusic"), 1) << "flushed to disk at once";
    EXPECT_EQ(audio.musicAudioSources->volume(), 0.0f) << "the music stops";
    EXPECT_FALSE(farm.shown(kSettings + "Music/Switch/On"));
    EXPECT_EQ(farm.text(kSettings + "Music/Switch/Off/Label"), "OFF");
    EXPECT_EQ(farm.lastSound(), 1) << "sound is on: the click";

    farm.playOtherSound();
    ASSERT_TRUE(farm.click(kSettings + "Sound/Switch"));
    EXPECT_EQ(stored("MutedSound"), 1);
    // The new state applies before the click is asked for: switching off silences its own click,
    // and switching on lets it be heard.
    EXPECT_EQ(farm.lastSound(), 5) << "switching sound off is silent";
    ASSERT_TRUE(farm.click(kSettings + "Sound/Switch"));
    EXPECT_EQ(stored("MutedSound"), 0);
    EXPECT_EQ(farm.lastSound(), 1) << "switching it on clicks";

    farm.playOtherSound();
    ASSERT_TRUE(farm.click(kSettings + "Actions/RateUs"));
    EXPECT_EQ(farm.lastSound(), 1) << "rate-us only clicks";
    EXPECT_EQ(UIManager::Instance()->OpenPanels(), std::vector<ShopName>{ShopName::SettingPanel});

    ASSERT_TRUE(farm.click("UIManager/Setting_UI/Frame/Close"));
    EXPECT_EQ(farm.lastSound(), 16);
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f) << "the close restarts the clock for its animation";
    farm.frames(20);
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
}

// The first run sits in its own block so that it has ended completely before the second one opens
// the same folder.
TEST(Settings, TheSwitchesSurviveARestart) {
    {
        ShopFarm farm;
        // Keeps the data folder when this farm ends; the run below, made with DataFolder::Reused,
        // starts from it.
        farm.leaveFolderForRestart();
        farm.post(EventID::OnOpenSettingUI);
        farm.frames(2);
        ASSERT_TRUE(farm.click(kSettings + "Music/Switch"));
    }
    // A plain RealFarm is used because ShopFarm would set coins and tutorial progress again. Here
    // only what was read back from the folder should count.
    RealFarm again(DataFolder::Reused);
    again.loadFarm();
    again.frames(5);
    EXPECT_EQ(again.rt.settings().getInt("MutedMusic"), 1);
    EXPECT_EQ(again.rt.settings().getInt("MutedSound"), 0);
    EXPECT_EQ(AudioManager::Instance()->musicAudioSources->volume(), 0.0f) << "the music stays off";
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenSettingUI);
    again.frames(2);
    EXPECT_FALSE(nf::findActiveUiObject(again.rt, kSettings + "Music/Switch/On"));
    EXPECT_TRUE(nf::findActiveUiObject(again.rt, kSettings + "Sound/Switch/On"));
}

// Two taps on delete open two separate warnings, and each is declined in a different way, one with
// Keep and the other with Close. Each answer must remove a single warning and leave the settings
// panel, the save and the stored switch as they were.
TEST(Settings, DecliningTheDeleteChangesNothingAndEachRequestHasItsOwnWarning) {
    ShopFarm farm;
    farm.post(EventID::OnOpenSettingUI);
    farm.frames(2);
    ASSERT_TRUE(farm.click(kSettings + "Music/Switch"));
    ASSERT_TRUE(farm.click(kSettings + "Actions/DeleteData"));
    ASSERT_TRUE(farm.click(kSettings + "Actions/DeleteData"));
    farm.frames(1);
    auto warnings = [&] {
        nlohmann::json s;
        fillSnapshot(s);
        int n = 0;
        for (const auto& p : s["openPanels"])
            n += p["name"] == "DeleteDataWarning";
        return n;
    };
    EXPECT_EQ(warnings(), 2);
    ASSERT_TRUE(farm.click(kWarning + "Keep"));
    farm.frames(1);
    EXPECT_EQ(warnings(), 1);
    ASSERT_TRUE(farm.click("UIManager/Reset_Warning/Frame/Close"));
    farm.frames(1);
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(UIManager::Instance()->OpenPanels(), std::vector<ShopName>{ShopName::SettingPanel});
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 900);
    EXPECT_EQ(farm.rt.settings().getInt("MutedMusic"), 1);
    EXPECT_TRUE(std::filesystem::exists(farm.folder / "save.t"));
    // Closing a warning must not restart the clock, as closing the settings does, because the
    // settings panel beneath it is still open.
    EXPECT_EQ(farm.rt.time().timeScale(), 0.0f) << "still paused under the settings";
}

// ---- data reset

namespace {
// What a farm is made of a few seconds after it shows, for comparing two runs.
struct FarmCensus {
    size_t objects = 0, listeners = 0, routines = 0;
    int animals = 0;
    // Two farms are equal when all four totals match. These are counts and not identities, so
    // something lost and something extra of the same sort would cancel out.
    bool operator==(const FarmCensus&) const = default;
};
// Totals depend on how long the farm has run, so two censuses are comparable only after the same
// number of frames. The tests here use 120 for both sides.
FarmCensus census(nf::Runtime& rt) {
    FarmCensus c;
    rt.forEachActive([&](nf::Object&) {
        ++c.objects;
        return true;
    });
    // Without a bus the listener count stays 0. The loop covers the ids from 0 up to
    // OnCloseDeleteDataWarning, so an event added after that one is counted only if this bound
    // moves with it.
    if (CallbackSystemHandler* bus = CallbackSystemHandler::Instance())
        for (int id = 0; id <= int(EventID::OnCloseDeleteDataWarning); ++id)
            c.listeners += bus->ListenerCount(EventID(id));
    c.routines = rt.routines().running();
    nlohmann::json s;
    fillSnapshot(s);
    for (const auto& creature : s["creatures"])
        c.animals += creature["kind"] == "Animal";
    return c;
}
// Lets a failed comparison print the four totals of each side, which shows at once what sort of
// thing was left over.
std::ostream& operator<<(std::ostream& out, const FarmCensus& c) {
    return out << c.objects << " objects, " << c.listeners << " listeners, " << c.routines << " routines, "
               << c.animals << " animals";
}
} // namespace

// The reference farm runs first and ends before the second starts, since the managers are reached
// through single global instances. The second run then leaves traces of several kinds, a higher
// house level, a hen, a muted switch and a log-out time, so that the reset has something to
// remove.
TEST(DataReset, ConfirmingStartsANewPlayerWithNothingLeftOfTheOldRun) {
    FarmCensus fresh;
    {
        RealFarm first;
        first.loadFarm();
        first.frames(120);
        fresh = census(first.rt);
    }

    ShopFarm farm(900);
    // Adds two levels to the first, so the old run stands at level 3 and a house that was not
    // reset would show.
    DataHolder::UpgradeHouseLevel(2);
    farm.openShop();
    ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
    ASSERT_TRUE(farm.click("UIManager/House_UI/Frame/Close"));
    farm.frames(20);
    farm.rt.settings().setInt("MutedMusic", 1);
    farm.rt.setFocus(false); // the player looked away: a log-out time is written
    farm.frames(1);
    farm.rt.setFocus(true);
    farm.frames(1);
    ASSERT_TRUE(DataHolder::LoadPlayerLogOutTime());
    farm.post(EventID::OnOpenSettingUI);
    farm.frames(2);
    ASSERT_TRUE(farm.click(kSettings + "Actions/DeleteData"));
    farm.frames(1);
    ASSERT_TRUE(farm.click(kWarning + "Delete"));
    EXPECT_FALSE(std::filesystem::exists(farm.folder / "save.t")) << "the three files go at once";
    EXPECT_FALSE(std::filesystem::exists(farm.folder / "saveTutorial.t"));
    EXPECT_FALSE(std::filesystem::exists(farm.folder / "savetime.t"));
    EXPECT_FALSE(farm.rt.settings().hasKey("MutedMusic"));
    // The files are gone within the click itself, but the old scene is replaced only when a frame
    // runs; the checks on the instances have to come after it.
    farm.frames(1);
    EXPECT_EQ(UIManager::Instance(), nullptr);
    EXPECT_EQ(GameLogicController::Instance(), nullptr);
    EXPECT_EQ(farm.rt.activeScene()->buildIndex(), 0) << "back on the loading screen";
    ASSERT_NE(ObjectPoolManager::Instance(), nullptr) << "the loading scene's pools took over";
    farm.loadFarm();
    ASSERT_TRUE(farm.onFarm());
    farm.frames(120);

    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 50);
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 5);
    EXPECT_EQ(DataHolder::LoadPlayerDayCounting(), 1);
    EXPECT_EQ(DataHolder::LoadPlayerHouseLevel(), 1);
    EXPECT_EQ(priceOf(0), 20);
    EXPECT_EQ(DataHolder::LoadPlayerTutorialIndex(), 0) << "the tutorial from the start";
    EXPECT_FALSE(GameLogicController::Instance()->IsCompleteTutorial());
    EXPECT_FALSE(DataHolder::LoadPlayerLogOutTime()) << "no welcome-back";
    // The default of -1 would show if the key were missing, so these two lines also prove that the
    // new start wrote both switches again after the reset had removed them.
    EXPECT_EQ(farm.rt.settings().getInt("MutedMusic", -1), 0) << "music on";
    EXPECT_EQ(farm.rt.settings().getInt("MutedSound", -1), 0) << "sound on";
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f) << "not frozen by the settings panel that paused the old run";
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
    EXPECT_EQ(census(farm.rt), fresh)
        << "the same farm as a first start: no old panel, creature, listener or routine";
}

// ---- a farm imported

namespace {
// The host a desktop lends the game, with the files it hands over kept in memory.
struct TestFarmHost {
    // Filled by offerFile in call order and added to only when the file is accepted. A test that
    // counts files clears it first if an earlier run has exported.
    std::vector<std::pair<std::string, std::string>> offered; // file name, bytes
    std::optional<std::string> clipboard;
    bool refuseFiles = false;
    // The callbacks hold a pointer to this object and read its members when called. Changing
    // clipboard or refuseFiles therefore takes effect without setting the host again, but the
    // object must stay where it is and outlive every farm that uses it. The tests declare it
    // before their farms for that reason.
    TestFarmHost() {
        FarmHost host;
        host.offerFile = [this](const std::string& name, const std::string& bytes) {
            FarmOffer offer;
            if (refuseFiles) {
                offer.error = "the disk is full";
                return offer;
            }
            offered.emplace_back(name, bytes);
            offer.ok = true;
            offer.place = "downloads/" + name;
            return offer;
        };
        host.copyText = [this](const std::string& text, std::string*) {
            clipboard = text;
            return FarmCopy::Copied;
        };
        host.clipboardText = [this] { return clipboard; };
        FarmTransfer::SetHost(std::move(host));
    }
    // Puts an empty host back so that no callback points to this object once it is gone.
    ~TestFarmHost() { FarmTransfer::SetHost({}); }
};

// Maps each file name in the folder to its bytes, so two states of a farm can be compared with ==.
// Files ending in .lock and .log are left out, so a change to them does not count as a change to
// the farm.
std::map<std::string, std::string> farmFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() != ".lock" && e.path().extension() != ".log")
            files[e.path().filename().string()] = std::string(
                std::istreambuf_iterator<char>(std::ifstream(e.path(), std::ios::binary).rdbuf()), {});
    return files;
}
} // namespace

// Three runs take part: one exports a farm, one starts from those files as a reference, and one
// replaces its own farm with the import. The exported farm has 777 coins and sound off, the
// replaced one starts with 900 and has music off, so every value checked at the end shows which
// farm it came from.
TEST(FarmTransfer, AnImportedFarmStartsAsAFreshStartOfItWithNothingLeftOfTheOldRun) {
    TestFarmHost host;
    // The farm to take along: exported from its own run.
    std::string code;
    {
        ShopFarm other(777, 12);
        other.post(EventID::OnOpenSettingUI);
        other.frames(2);
        ASSERT_TRUE(other.click(kSettings + "Sound/Switch"));
        ASSERT_TRUE(other.click(kSettings + "Farm/Export"));
        ASSERT_EQ(host.offered.size(), 1u);
        EXPECT_EQ(host.offered[0].first, "nightfold-farm-2026-03-01-0900.nightfold");
        ASSERT_TRUE(host.clipboard);
        EXPECT_EQ(ReadFarmArchive(host.offered[0].second).player->coin, 777);
        EXPECT_NE(other.text(kSettings + "Farm/Result").find("downloads/nightfold-farm-"), std::string::npos);
        code = *host.clipboard;
    }
    const FarmImport imported = ReadFarmImport(code, FarmSource::Code);
    ASSERT_TRUE(imported.ok()) << imported.reason;

    // That farm started fresh from its files, for comparison.
    FarmCensus fresh;
    {
        RealFarm first;
        ASSERT_TRUE(InstallFarm(imported.parts, first.folder / "settings.json", nullptr));
        // The settings are opened again after the install, before the farm loads, so that the run
        // starts with the installed file.
        first.rt.settings().open(first.folder / "settings.json");
        first.loadFarm();
        first.frames(120);
        fresh = census(first.rt);
    }

    ShopFarm farm(900);
    farm.openShop();
    ASSERT_TRUE(farm.click(kSlots + "Animal_0/Buy"));
    ASSERT_TRUE(farm.click("UIManager/House_UI/Frame/Close"));
    farm.frames(20);
    farm.post(EventID::OnOpenSettingUI);
    farm.frames(2);
    ASSERT_TRUE(farm.click(kSettings + "Music/Switch"));
    ASSERT_TRUE(farm.click(kSettings + "Farm/Import"));
    const std::string importPage = "UIManager/Setting_UI/Frame/Import/";

    // Refused: a code with one character changed, a clipboard without one, and a farm whose
    // backup cannot be made. Each says why, and the farm on disk is as it was.
    farm.rt.setFocus(false);
    farm.rt.setFocus(true);
    // Losing focus writes to the folder, so it is done before this copy is taken. Each refused
    // import below must leave these files the same byte for byte.
    const auto before = farmFiles(farm.folder);
    std::string changed = code;
    // Guarantees a real change whatever the character was: an 'A' becomes 'B' and anything else
    // becomes 'A'. The length stays the same, so the damage has to be found from the content.
    changed[code.size() / 2] = changed[code.size() / 2] == 'A' ? 'B' : 'A';
    for (const auto& [what, clipboard, reasonHas] :
         {std::tuple{"one character changed", std::optional<std::string>(changed), "damaged"},
          std::tuple{"no code", std::optional<std::string>(), "holds no text"},
          std::tuple{"another game's text", std::optional<std::string>("{\"save\": 1}"),
                     "not a Nightfold farm"}}) {
        SCOPED_TRACE(what);
        host.clipboard = clipboard;
        ASSERT_TRUE(farm.click(importPage + "Choose/Paste"));
        EXPECT_NE(farm.text(importPage + "Choose/Reason").find(reasonHas), std::string::npos)
            << farm.text(importPage + "Choose/Reason");
        EXPECT_FALSE(farm.shown(importPage + "Confirm/Replace"));
        EXPECT_EQ(farmFiles(farm.folder), before);
    }
    host.clipboard = code;
    // The code itself is good this time, so the import gets as far as the summary. Only the backup
    // made on Replace fails, and that must stop the import before it touches the farm.
    host.refuseFiles = true;
    ASSERT_TRUE(farm.click(importPage + "Choose/Paste"));
    // A result of 0 from rfind with start position 0 means that the summary begins with this text;
    // whatever follows is left open.
    EXPECT_EQ(farm.text(importPage + "Confirm/Summary").rfind("Day 1, 777 coins,", 0), 0u)
        << farm.text(importPage + "Confirm/Summary");
    ASSERT_TRUE(farm.click(importPage + "Confirm/Replace"));
    EXPECT_NE(farm.text(importPage + "Choose/Reason").find("Nothing was changed"), std::string::npos);
    // The farm on disk is this run's (the export saved it as a pause does), none of the imported.
    for (const auto& [name, bytes] : farmFiles(farm.folder))
        EXPECT_NE(bytes, imported.parts.save()) << name;
    const auto onDisk = DecodeSave<PlayerData>(farmFiles(farm.folder).at("save.t"));
    ASSERT_TRUE(onDisk.record);
    EXPECT_EQ(onDisk.record->coin, DataHolder::LoadPlayerCoin());
    // Without this the comparison above would also pass if the imported farm had replaced both the
    // file and the data in memory.
    EXPECT_NE(DataHolder::LoadPlayerCoin(), 777);

    // Replaced: the farm there is kept as a farm file first, then the game starts again on the new one.
    host.refuseFiles = false;
    // The list still holds the file exported by the first run, so it is emptied to make the count
    // below that of the backup alone.
    host.offered.clear();
    ASSERT_TRUE(farm.click(importPage + "Choose/Paste"));
    ASSERT_TRUE(farm.click(importPage + "Confirm/Replace"));
    ASSERT_EQ(host.offered.size(), 1u);
    EXPECT_EQ(host.offered[0].first, "nightfold-farm-before-import-2026-03-01-0900.nightfold");
    const FarmImport kept = ReadFarmArchive(host.offered[0].second);
    ASSERT_TRUE(kept.ok()) << kept.reason;
    // No frame has run since Replace, so DataHolder still answers for the old run and can be
    // compared with the backup.
    EXPECT_EQ(kept.player->coin, DataHolder::LoadPlayerCoin()) << "the farm as it stood";
    EXPECT_EQ(kept.player->animalList->Count(), DataHolder::LoadPlayerAnimal()->Count());
    farm.frames(1);
    EXPECT_EQ(UIManager::Instance(), nullptr);
    EXPECT_EQ(farm.rt.activeScene()->buildIndex(), 0) << "back on the loading screen";
    farm.loadFarm();
    ASSERT_TRUE(farm.onFarm());
    farm.frames(120);

    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 777);
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 12);
    EXPECT_EQ(DataHolder::LoadPlayerTutorialIndex(), 8);
    EXPECT_EQ(farm.rt.settings().getInt("MutedMusic", -1), 0) << "the imported farm's settings";
    EXPECT_EQ(farm.rt.settings().getInt("MutedSound", -1), 1);
    EXPECT_EQ(farm.rt.time().timeScale(), 1.0f);
    EXPECT_TRUE(UIManager::Instance()->OpenPanels().empty());
    EXPECT_EQ(census(farm.rt), fresh) << "the same farm as a first start of it: nothing of the old run";
}

// A browser that may clear the farm: a week after the game first finds it so, a farm past its
// tutorial that was not exported hears of it on the banner (not before), and an export puts the
// notice away.
TEST(FarmTransfer, AFarmAtRiskIsRemindedAWeekOnAndAnExportEndsTheReminder) {
    TestFarmHost host;
    // Copies the host that TestFarmHost set and adds only the answer about keeping. The copied
    // callbacks still point to that object, and its destructor clears this host too.
    FarmHost withRisk = FarmTransfer::Host();
    withRisk.keeping = [] { return FarmKeeping::MayBeCleared; };
    FarmTransfer::SetHost(withRisk);
    auto reminded = [] {
        const auto& all = PlayerNotices::All();
        return std::any_of(all.begin(), all.end(), [](const auto& n) { return n.key == "export-reminder"; });
    };
    // Day 0 finishes the tutorial; day 1 is the first start that finds the farm at risk.
    for (const auto& [days, expected] :
         {std::pair{0, false}, std::pair{1, false}, std::pair{7, false}, std::pair{9, true}}) {
        SCOPED_TRACE(days);
        // The notices are shared by all runs and outlive a farm, so one left by an earlier run
        // would spoil the check for this one.
        PlayerNotices::ClearAll();
        RealFarm farm(days == 0 ? DataFolder::Fresh : DataFolder::Reused);
        farm.leaveFolderForRestart();
        // Each run has a clock of its own, so the days are counted from the same starting point
        // and not from the run before: day 9 moves it on by 9 x 24 x 60 = 12960 minutes. It is
        // moved before the farm loads so that the start itself sees the later day.
        farm.rt.localClock().advanceMinutes(days * 24 * 60.0);
        farm.loadFarm();
        RealFarm::finishTutorial();
        if (days == 0) {
            // The farm past its tutorial, as it starts next time.
            farm.frames(2);
            continue;
        }
        farm.frames(2);
        EXPECT_EQ(reminded(), expected);
        if (expected) {
            CallbackSystemHandler::Instance()->PostEvent(EventID::OnOpenSettingUI);
            farm.frames(2);
            nf::Object* button = nf::findActiveUiObject(farm.rt, kSettings + "Farm/Export");
            ASSERT_NE(button, nullptr);
            button->getComponent<nf::ui::Button>()->click();
            // Checked straight after the click with no frame in between, so the export itself must
            // take the notice away.
            EXPECT_FALSE(reminded()) << "exported: nothing to remind of";
        }
    }
    // Leaves the shared list empty for the tests that follow.
    PlayerNotices::ClearAll();
}

#endif

// The panels that pay, on the real farm: the market and its video, the barrel, the welcome-back
// reward, the diamond shop and the rescue list, pressed through the real input path with the local
// advertising service forced to the result each test needs.

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/AnimalCatchedListUI.h"
#include "game/ui/MarketShopUI.h"
#include "game/ui/RewardPanels.h"
#include "game/ui/ShopMarkers.h"

#include "game/ui/UIManager.h"
#include <functional>
#include <limits>
#include <set>
#include <tuple>

#include "tests/game/EventRecorder.h"
#include "tests/game/RealFarm.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

// Ends in a slash so that tests append the row and widget, as in kMarket + "Egg/Sell1"; the result
// is the full path that the lookups below take.
const std::string kMarket = "UIManager/Market_UI/Frame/Content/";
const std::string kRescue = "UIManager/SaveAnimal_UI/Frame/Content/";

// A returning player on the real farm, the tutorial behind them, every video placement ready.
struct PayFarm : RealFarm {
    EventRecorder events{{}, -9999}; // what the panels posted, with int payloads (-9999 for none)
    std::vector<std::string> log;
    nf::log::Sink previousSink;

    PayFarm() {
        previousSink =
            nf::log::setSink([this](nf::log::Level, std::string_view line) { log.emplace_back(line); });
        loadFarm();
        frames(40); // the animals placed, the placements ready
        GameLogicController& game = *GameLogicController::Instance();
        game.SetIsCompleteTutorial(true);
        game.SetTutorialIndex(8);
        events.listen({EventID::OnAddEgg, EventID::OnAddWool, EventID::OnAddMilk, EventID::OnAddCoin,
                       EventID::OnAddDiamond, EventID::OnCloseTutorial, EventID::OnWatchMarketAdVideo,
                       EventID::StopBackGroundMusic, EventID::PlayBackGroundMusic, EventID::OnCloseMarketAdUI,
                       EventID::OnCloseBarrelUI, EventID::OnCloseWBReward, EventID::OnAddAnimal});
    }
    ~PayFarm() { nf::log::setSink(previousSink); }

    LocalAdvertisement& ads() { return rt.system<LocalAdvertisement>(); }
    void post(EventID id) { CallbackSystemHandler::Instance()->PostEvent(id); }
    // Finds the widget's screen point once, then sends press and release in separate frames, so
    // each tap moves the game on by two frames. With nothing at the path the assertion leaves this
    // helper only; the calling test goes on with the failure recorded.
    void tap(const std::string& path) {
        auto at = nf::uiScreenPoint(rt, path);
        ASSERT_TRUE(at) << "nothing to tap at " << path;
        for (auto kind : {nf::InputEvent::Kind::PointerDown, nf::InputEvent::Kind::PointerUp}) {
            nf::InputEvent e;
            e.kind = kind;
            e.screen = *at;
            rt.system<nf::Input>().queue(e);
            frames(1);
        }
    }
    // Looks at the panel's own active flag and counts a panel that does not exist as not shown.
    // That covers the welcome-back panel, which is gone after its close.
    bool shown(ShopName name) {
        nf::Object* panel = UIManager::Instance()->PanelOf(name);
        return panel && panel->activeSelf();
    }
    // Unlike shown(), this needs every parent to be active too, so a button inside a hidden panel
    // or slot counts as not shown.
    bool shownAt(const std::string& path) {
        nf::Object* o = rt.find(path);
        return o && o->activeInHierarchy();
    }
    // A missing object or text component gives a message holding the path, so a comparison fails
    // with a readable reason instead of dereferencing null.
    std::string text(const std::string& path) {
        nf::Object* o = rt.find(path);
        nf::ui::Text* t = o ? o->getComponent<nf::ui::Text>() : nullptr;
        return t ? t->text() : "<no text at " + path + ">";
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    float timeScale() { return rt.time().timeScale(); }
    bool flag() { return GameLogicController::Instance()->IsOpenUIPanel(); }
    // The panel must already exist and carry a T, since neither pointer is checked; the tests open
    // the panel and run two frames before they call this.
    template <class T> T& panelOf(ShopName name) {
        return *UIManager::Instance()->PanelOf(name)->getComponent<T>();
    }
    // Type and value must both match. That keeps the barrel's diamond item, worth 2, apart from
    // the diamond shop's, worth 1.
    int itemsOnFarm(ItemType type, int value) {
        int n = 0;
        for (CollectableItem* item : ObjectPoolManager::Instance()->GetLisOfActiveCollectableItemOnScreen())
            if (item->GetItemType() == type && item->ItemValue() == value)
                ++n;
        return n;
    }
    int animalsOnFarm() {
        return int(ObjectPoolManager::Instance()->GetListOfActiveNPCAnimalOnScreen().size());
    }
    // These setters reach an exact amount by adding the difference: with 8 eggs in stock,
    // setStock(0) adds -8.
    void setStock(int eggs) { DataHolder::AddPlayerEgg(eggs - DataHolder::LoadPlayerEgg()); }
    void setCoins(int coins) { DataHolder::AddPlayerCoin(coins - DataHolder::LoadPlayerCoin()); }
    void setDiamonds(int d) { DataHolder::AddPlayerDiamond(d - DataHolder::LoadPlayerDiamond()); }
};

// ---- the market

TEST(Market, RatesAreDrawnInTheirRangesAtTheFirstShowingAndShownWithTheStock) {
    PayFarm farm;
    farm.setStock(34);
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    ASSERT_TRUE(farm.shown(ShopName::MarketPanel));
    auto& market = farm.panelOf<MarketShopUI>(ShopName::MarketPanel);
    EXPECT_EQ(farm.text(kMarket + "Egg/Stock"), "34");
    EXPECT_EQ(farm.text(kMarket + "Egg/Rate"), std::to_string(market.CurrentEggRate()));
    EXPECT_EQ(farm.text(kMarket + "Milk/Rate"), std::to_string(market.CurrentMilkRate()));
    // Many draws: every rate inside its range, both ends of each range reached.
    struct Range {
        int low, high;
        std::set<int> seen;
    } egg{5, 9, {}}, wool{15, 24, {}}, milk{30, 49, {}};
    // Milk has the widest range, 20 values. If the draws are even, 600 of them miss a given value
    // with a chance of 0.95 to the power 600, far below one in a billion, so the exact checks
    // below can rely on full coverage.
    for (int i = 0; i < 600; ++i) {
        market.ResetMaketRate();
        egg.seen.insert(market.CurrentEggRate());
        wool.seen.insert(market.CurrentWoolRate());
        milk.seen.insert(market.CurrentMilkRate());
    }
    // The sets are ordered, so the first and last elements are the smallest and largest draw. The
    // size check rules out gaps: 5 values for eggs, 10 for wool and 20 for milk.
    for (const Range* r : {&egg, &wool, &milk}) {
        EXPECT_EQ(*r->seen.begin(), r->low);
        EXPECT_EQ(*r->seen.rbegin(), r->high);
        EXPECT_EQ(int(r->seen.size()), r->high - r->low + 1);
    }
}

TEST(Market, SellingOneFiveAndAllPaysTheShownRateAndPostsTheProductThenTheCoins) {
    PayFarm farm;
    farm.setStock(8);
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    auto& market = farm.panelOf<MarketShopUI>(ShopName::MarketPanel);
    const int rate = market.CurrentEggRate();
    struct Sale {
        const char* button;
        int eggsBefore, sold;
    };
    for (const Sale& s : {Sale{"Sell1", 8, 1}, Sale{"Sell5", 7, 5}, Sale{"Sell5", 2, 0},
                          Sale{"SellAll", 2, 2}, Sale{"SellAll", 0, 0}}) {
        SCOPED_TRACE(std::string(s.button) + " with " + std::to_string(s.eggsBefore));
        ASSERT_EQ(DataHolder::LoadPlayerEgg(), s.eggsBefore);
        const int coins = DataHolder::LoadPlayerCoin();
        farm.events.clear();
        AudioManager::Instance()->PlaySoundAtIndex(0);
        farm.tap(kMarket + "Egg/" + s.button);
        EXPECT_EQ(AudioManager::Instance()->LastSoundPlayed(), 12) << "the sell sound, sold or not";
        EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + rate * s.sold);
        EXPECT_EQ(DataHolder::LoadPlayerEgg(), s.eggsBefore - s.sold);
        EXPECT_EQ(farm.text(kMarket + "Egg/Stock"), std::to_string(s.eggsBefore - s.sold));
        // Selling five of two sells nothing and posts nothing; selling all of none posts zeros.
        const bool posts = !(std::string(s.button) == "Sell5" && s.sold == 0);
        const EventRecorder::Posts expected =
            posts ? EventRecorder::Posts{{EventID::OnAddEgg, -s.sold}, {EventID::OnAddCoin, rate * s.sold}}
                  : EventRecorder::Posts{};
        EXPECT_EQ(farm.events.posted, expected);
    }
    EXPECT_TRUE(farm.shown(ShopName::MarketPanel));
    EXPECT_EQ(farm.timeScale(), 0.0f) << "the market pauses the game";
}

TEST(Market, ANewDayRedrawsTheRatesWhileHiddenAndTheTutorialSellStepClosesOnSellOneEgg) {
    PayFarm farm;
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    auto& market = farm.panelOf<MarketShopUI>(ShopName::MarketPanel);
    farm.tap("UIManager/Market_UI/Frame/Close");
    farm.frames(20);
    ASSERT_FALSE(farm.shown(ShopName::MarketPanel));
    EXPECT_EQ(farm.timeScale(), 1.0f);
    EXPECT_FALSE(farm.flag());
    // Rates redrawn at each new day while hidden (three rates repeating five days running would
    // be a one-in-millions chance).
    const auto rates = [&] {
        return std::tuple(market.CurrentEggRate(), market.CurrentWoolRate(), market.CurrentMilkRate());
    };
    const auto before = rates();
    bool changed = false;
    for (int day = 0; day < 5 && !changed; ++day) {
        farm.post(EventID::OnNewDay);
        changed = rates() != before;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(market._currentEggRateText.get()->text(), std::to_string(market.CurrentEggRate()));
    // During tutorial step 5 the sell-one-egg button ends the step, with no egg to sell.
    farm.setStock(0);
    GameLogicController::Instance()->SetIsTutoring(true);
    GameLogicController::Instance()->SetTutorialIndex(5);
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    farm.events.clear();
    farm.tap(kMarket + "Egg/Sell1");
    EXPECT_EQ(farm.events.posted, (EventRecorder::Posts{{EventID::OnCloseTutorial, -9999}}));
    EXPECT_NE(farm.rt.find(kMarket + "Egg/Sell1")->getComponent<SelectBtt>(), nullptr)
        << "the tutorial's marker";
}

TEST(Market, AFinishedVideoRedrawsTheRatesASkippedOneDoesNotAndTheAdPanelClosesEitherWay) {
    PayFarm farm;
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    auto& market = farm.panelOf<MarketShopUI>(ShopName::MarketPanel);
    for (const char* result : {"skipped", "finished"}) {
        SCOPED_TRACE(result);
        farm.tap(kMarket + "NewRates");
        ASSERT_TRUE(farm.shown(ShopName::MarketAdPanel)) << "opens above the market";
        ASSERT_TRUE(farm.shownAt("UIManager/Market_ad/Frame/Content/Watch")) << "the placement is ready";
        const auto before =
            std::tuple(market.CurrentEggRate(), market.CurrentWoolRate(), market.CurrentMilkRate());
        farm.ads().ForceNextResult(std::string(result));
        farm.events.clear();
        farm.tap("UIManager/Market_ad/Frame/Content/Watch");
        farm.frames(1);
        const bool finished = std::string(result) == "finished";
        EventRecorder::Posts expected{{EventID::StopBackGroundMusic, -9999}};
        if (finished)
            expected.emplace_back(EventID::OnWatchMarketAdVideo, -9999);
        expected.emplace_back(EventID::PlayBackGroundMusic, -9999);
        expected.emplace_back(EventID::OnCloseMarketAdUI, -9999);
        EXPECT_EQ(farm.events.posted, expected);
        if (!finished) {
            EXPECT_EQ(before, std::tuple(market.CurrentEggRate(), market.CurrentWoolRate(),
                                         market.CurrentMilkRate()));
            EXPECT_TRUE(farm.logged("can not recivew bonus reward for skipping video"));
        }
        EXPECT_FALSE(farm.shown(ShopName::MarketAdPanel));
        EXPECT_TRUE(farm.shown(ShopName::MarketPanel)) << "the market stays";
        EXPECT_EQ(farm.timeScale(), 1.0f) << "the ad's close gives the clock back";
        EXPECT_FALSE(farm.flag());
        farm.frames(40); // the placement loads again
    }
}

// ---- reward panels

TEST(Barrel, ItsBonusIsFixedAtTheFirstShowingAndAFinishedVideoPaysItOrADiamondItem) {
    PayFarm farm;
    // Day 3 at house level 2: 2 x 50 + 3 x 20 = 160 coins, of which the panel offers half.
    DataHolder::AddPlayerDayCounting(3 - DataHolder::LoadPlayerDayCounting());
    DataHolder::UpgradeHouseLevel(2 - DataHolder::LoadPlayerHouseLevel());
    int coinsPaid = 0, diamonds = 0;
    // Which reward a barrel gives varies from one to the next, so several are opened and the two
    // tallies after the loop ask for at least one of each.
    for (int barrel = 0; barrel < 8; ++barrel) {
        // The test posts the opening event itself, so it also raises this flag by hand; the check
        // after the video then shows that closing the panel lowers it.
        GameLogicController::Instance()->setIsOpenBarrel(true);
        farm.post(EventID::OnOpenBarrelUI);
        farm.frames(2);
        ASSERT_TRUE(farm.shown(ShopName::BarrelUI));
        EXPECT_EQ(farm.text("UIManager/Barrel_UI/Frame/Content/Reward/Value"), "80");
        // Later barrels keep the first amount even when the day moves on.
        DataHolder::AddPlayerDayCounting(1);
        const int coins = DataHolder::LoadPlayerCoin();
        const int items = farm.itemsOnFarm(ItemType::Diamond, 2);
        farm.ads().ForceNextResult(ShowResult::Finished);
        farm.tap("UIManager/Barrel_UI/Frame/Content/Watch");
        farm.frames(1);
        EXPECT_FALSE(farm.shown(ShopName::BarrelUI)) << "closed at once";
        EXPECT_FALSE(GameLogicController::Instance()->isOpenBarrel());
        const bool paidCoins = DataHolder::LoadPlayerCoin() == coins + 80;
        const bool gaveDiamond = farm.itemsOnFarm(ItemType::Diamond, 2) == items + 1;
        // Two flags that differ mean exactly one reward was given: the check fails if both were
        // paid and also if neither was.
        EXPECT_NE(paidCoins, gaveDiamond) << "coins or a diamond item worth 2, never both";
        coinsPaid += paidCoins;
        diamonds += gaveDiamond;
        farm.frames(40);
    }
    EXPECT_GT(coinsPaid, 0);
    EXPECT_GT(diamonds, 0);
}

TEST(Barrel, SkippingPaysNothingAndAFinishedVideoOfAnotherPlacementIsIgnored) {
    PayFarm farm;
    GameLogicController::Instance()->setIsOpenBarrel(true);
    farm.post(EventID::OnOpenBarrelUI);
    farm.frames(2);
    // Taken before the other placement's video and before the skip, so the one comparison at the
    // end covers both: neither may pay.
    const int coins = DataHolder::LoadPlayerCoin();
    // Another panel's finished video reaches the barrel panel too; it acts only on its own.
    farm.ads().ForceNextResult(ShowResult::Finished);
    // Starts the video straight from the service, with no shop panel involved, while the barrel
    // panel is open and listening.
    farm.ads().Show("Shop_Reward");
    farm.frames(1);
    EXPECT_TRUE(farm.shown(ShopName::BarrelUI));
    farm.tap("UIManager/Barrel_UI/Frame/Content/Skip");
    farm.frames(12); // the close animation, in real time while the game is paused
    EXPECT_FALSE(farm.shown(ShopName::BarrelUI));
    EXPECT_FALSE(GameLogicController::Instance()->isOpenBarrel());
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins);
    EXPECT_EQ(farm.timeScale(), 1.0f);
}

// One way of leaving the welcome-back panel. A null `video` means the button plays none, and
// `paid` leaves out any house income that arrives in the meantime.
struct WelcomeCase {
    const char* button;
    const char* video; // forced result, or none
    int paid;
};

TEST(WelcomeBack, HalfAtOnceTheWholeForAFinishedVideoNothingForASkippedOneAndOnlyOnce) {
    // Day 3 after 3 minutes away at a house income of 12 a minute: 36 + 5 = 41 coins, 20 at once.
    for (const WelcomeCase& c : {WelcomeCase{"Collect", nullptr, 20}, WelcomeCase{"Watch", "finished", 41},
                                 WelcomeCase{"Watch", "skipped", 0}}) {
        SCOPED_TRACE(std::string(c.button) + " " + (c.video ? c.video : ""));
        PayFarm farm;
        DataHolder::AddPlayerDayCounting(3 - DataHolder::LoadPlayerDayCounting());
        const auto house = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
        ASSERT_EQ(house->coinExtra, 12) << "the figures below assume it";
        DataHolder::SavePlayerLogoutTime(
            GameLogicController::FormatLogOutTime(nf::DateTime{2026, 3, 1, 8, 57, 0}));
        const int coins = DataHolder::LoadPlayerCoin();
        farm.post(EventID::OnOpenWBReward);
        farm.frames(60 * 4 + 2);
        ASSERT_TRUE(farm.shown(ShopName::WelcomeBackPanel));
        EXPECT_EQ(farm.text("UIManager/WB_Reward/Frame/Content/Reward/Value"), "20");
        if (c.video)
            farm.ads().ForceNextResult(std::string(c.video));
        farm.events.clear();
        farm.tap(std::string("UIManager/WB_Reward/Frame/Content/") + c.button);
        farm.frames(12);
        // The house's income may tick once the game runs again; the reward is what is left.
        const int32_t perTick = GameLogicController::Instance()->coinExtra();
        ASSERT_TRUE(perTick != 20 && perTick != 41);
        int income = 0;
        for (const auto& [id, value] : farm.events.posted)
            income += id == EventID::OnAddCoin && value == perTick ? perTick : 0;
        EXPECT_EQ(DataHolder::LoadPlayerCoin(), coins + c.paid + income);
        EXPECT_EQ(UIManager::Instance()->PanelOf(ShopName::WelcomeBackPanel), nullptr)
            << "destroyed at its close";
        EXPECT_EQ(farm.timeScale(), 1.0f);
        EXPECT_FALSE(farm.flag());
        // A second request has nothing to show and leaves the game running.
        farm.post(EventID::OnOpenWBReward);
        farm.frames(60 * 5);
        EXPECT_EQ(farm.timeScale(), 1.0f);
        EXPECT_FALSE(farm.flag());
    }
}

TEST(DiamondShop, OffersNeedTheirDiamondsAndAFinishedVideoLaysADiamondOnTheFarmWithTheShopOpen) {
    PayFarm farm;
    farm.post(EventID::OnOpenShopUI);
    farm.frames(2);
    ASSERT_TRUE(farm.shown(ShopName::ShopPanel));
    const std::string offers = "UIManager/Shop_UI/Frame/Content/";
    farm.setDiamonds(9);
    farm.setCoins(0);
    for (const char* offer : {"Offer300", "Offer1000", "Offer4500"})
        farm.tap(offers + offer + "/Buy");
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 0);
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 9);
    farm.setDiamonds(10);
    farm.events.clear();
    farm.tap(offers + "Offer300/Buy");
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 300);
    EXPECT_EQ(DataHolder::LoadPlayerDiamond(), 0);
    EXPECT_EQ(farm.events.posted,
              (EventRecorder::Posts{{EventID::OnAddCoin, 300}, {EventID::OnAddDiamond, -10}}));
    const int items = farm.itemsOnFarm(ItemType::Diamond, 1);
    farm.ads().ForceNextResult(ShowResult::Finished);
    farm.tap(offers + "Watch");
    farm.frames(1);
    EXPECT_EQ(farm.itemsOnFarm(ItemType::Diamond, 1), items + 1);
    EXPECT_TRUE(farm.shown(ShopName::ShopPanel)) << "the shop stays open";
}

// ---- the rescue list

TEST(RescueList, PricesSlotsPaidAndFreeRescuesAndTheCloseThatForfeitsTheRest) {
    PayFarm farm;
    // Two sheep (coin animal, current price 150: rescue 75) and a cow bought with diamonds (12: 600).
    DataHolder::LoadPlayerAnimalPriceDataAtID(4)->SetCurrentPrice(150);
    DataHolder::LoadPlayerAnimalPriceDataAtID(8)->SetCurrentPrice(12);
    // The order of catching is the order of the slots, and the same animal caught twice stays two
    // entries: Rescue_0 and Rescue_2 are the sheep, Rescue_1 the cow.
    for (int id : {4, 8, 4})
        DataHolder::AddPlayerAnimalCatched(*DataHolder::GetAnimalAtId(id));
    farm.setCoins(74);
    farm.post(EventID::OnOpenAnimalCatchedUI);
    farm.frames(2);
    ASSERT_TRUE(farm.shown(ShopName::AnimalCatchedPanel));
    const std::string slots = kRescue + "List/Viewport/Slots/";
    EXPECT_EQ(farm.text(slots + "Rescue_0/Price/Value"), "75");
    EXPECT_EQ(farm.text(slots + "Rescue_1/Price/Value"), "600");
    EXPECT_EQ(farm.text(slots + "Rescue_2/Price/Value"), "75");
    EXPECT_TRUE(farm.shownAt(kRescue + "Watch"));
    // 74 coins do not buy a sheep back; 75 do, and it walks back onto the farm.
    farm.tap(slots + "Rescue_0/Rescue");
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 3);
    farm.setCoins(75);
    // Counted before the first successful rescue, so the final count can be checked against both
    // rescued animals.
    const int animals = farm.animalsOnFarm();
    farm.tap(slots + "Rescue_0/Rescue");
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 0);
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 2);
    // Removing entry 0 moves the others up: the cow goes from slot 1 to slot 0 and the second
    // sheep from slot 2 to slot 1. Slot names follow the position in the list, not the animal.
    EXPECT_EQ(farm.text(slots + "Rescue_0/Price/Value"), "600") << "the list is drawn afresh";
    EXPECT_EQ(farm.text(slots + "Rescue_1/Price/Value"), "75");
    EXPECT_FALSE(farm.shownAt(slots + "Rescue_2")) << "one slot per entry left";
    // A skipped video rescues nothing; a finished one rescues one at random, for free.
    farm.ads().ForceNextResult(ShowResult::Skipped);
    farm.tap(kRescue + "Watch");
    farm.frames(1);
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 2);
    farm.frames(40);
    farm.ads().ForceNextResult(ShowResult::Finished);
    farm.tap(kRescue + "Watch");
    farm.frames(1);
    // The video may free the cow or the sheep, so the test checks how many are left and not which
    // one.
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 1);
    EXPECT_TRUE(farm.shown(ShopName::AnimalCatchedPanel)) << "the list stays open";
    // Closing forfeits the last one; the two rescued are on the farm once the game runs again.
    farm.tap("UIManager/SaveAnimal_UI/Frame/Close");
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 0) << "at once, before the animation ends";
    farm.frames(30);
    EXPECT_FALSE(farm.shown(ShopName::AnimalCatchedPanel));
    EXPECT_EQ(farm.timeScale(), 1.0f);
    // The two are the sheep paid for and the animal freed by the video; the forfeited one must not
    // be among them.
    EXPECT_EQ(farm.animalsOnFarm(), animals + 2);
    // Reopened with one new entry: only it is listed, and the watch button goes with the last one.
    DataHolder::AddPlayerAnimalCatched(*DataHolder::GetAnimalAtId(0));
    farm.post(EventID::OnOpenAnimalCatchedUI);
    farm.frames(2);
    EXPECT_TRUE(farm.shownAt(slots + "Rescue_0"));
    EXPECT_FALSE(farm.shownAt(slots + "Rescue_1"));
    // Has to cover the rescue price of animal 0, since the watch button goes only once that last
    // entry has left the list.
    farm.setCoins(100);
    farm.tap(slots + "Rescue_0/Rescue");
    EXPECT_FALSE(farm.shownAt(kRescue + "Watch"));
}

// The largest stock a counter holds, sold at the highest rate each product can draw: the coins stop
// at the counter's limit instead of wrapping into debt.
TEST(Market, SellingTheLargestStockAtTheHighestRateStopsAtTheCoinLimit) {
    PayFarm farm;
    farm.post(EventID::OnOpenMarketUI);
    farm.frames(2);
    auto& market = farm.panelOf<MarketShopUI>(ShopName::MarketPanel);
    const int32_t most = std::numeric_limits<int32_t>::max();
    struct Product {
        const char* row;
        int highest;
        std::function<int()> rate;
        std::function<void(int32_t)> add;
        std::function<int32_t()> stock;
    } products[] = {
        {"Egg", 9, [&] { return market.CurrentEggRate(); }, DataHolder::AddPlayerEgg,
         DataHolder::LoadPlayerEgg},
        {"Wool", 24, [&] { return market.CurrentWoolRate(); }, DataHolder::AddPlayerWool,
         DataHolder::LoadPlayerWool},
        {"Milk", 49, [&] { return market.CurrentMilkRate(); }, DataHolder::AddPlayerMilk,
         DataHolder::LoadPlayerMilk},
    };
    for (const Product& p : products) {
        SCOPED_TRACE(p.row);
        for (int draw = 0; draw < 2000 && p.rate() != p.highest; ++draw)
            market.ResetMaketRate();
        ASSERT_EQ(p.rate(), p.highest);
        p.add(most - p.stock());
        farm.setCoins(777);
        farm.events.clear();
        farm.tap(kMarket + p.row + "/SellAll");
        EXPECT_EQ(DataHolder::LoadPlayerCoin(), most);
        EXPECT_EQ(p.stock(), 0);
        ASSERT_EQ(farm.events.posted.size(), 2u);
        EXPECT_EQ(farm.events.posted[1], (std::pair{EventID::OnAddCoin, most}))
            << "the sale is worth the most a counter holds";
    }
}

// A double tap on a rescue slot: the list moves up under the finger after the first rescue, and
// the second tap must not buy the animal that moved there. A tap a moment later does.
TEST(RescueList, TheSecondTapOfADoubleTapDoesNotBuyTheAnimalThatMovedUnderIt) {
    PayFarm farm;
    DataHolder::LoadPlayerAnimalPriceDataAtID(4)->SetCurrentPrice(150);
    for (int id : {4, 4, 4})
        DataHolder::AddPlayerAnimalCatched(*DataHolder::GetAnimalAtId(id));
    farm.setCoins(1000);
    farm.post(EventID::OnOpenAnimalCatchedUI);
    farm.frames(2);
    const std::string slot = kRescue + "List/Viewport/Slots/Rescue_0/Rescue";
    farm.tap(slot);
    farm.tap(slot); // two frames after the first: a double tap
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 2) << "one rescue for the double tap";
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 1000 - 75);
    farm.frames(30); // half a second
    farm.tap(slot);
    EXPECT_EQ(DataHolder::LoadPlayerAnimalCatched()->Count(), 1);
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 1000 - 150);
}

// A rescue price of a diamond animal is fifty times its price: a price near the top stops at the
// coin limit instead of turning negative (and so free).
TEST(RescueList, ARescuePriceStopsAtTheCoinLimit) {
    PayFarm farm;
    DataHolder::LoadPlayerAnimalPriceDataAtID(8)->SetCurrentPrice(100'000'000);
    EXPECT_EQ(AnimalCatchedUI::RescuePrice(*DataHolder::GetAnimalAtId(8)),
              std::numeric_limits<int32_t>::max());
}

} // namespace

#endif

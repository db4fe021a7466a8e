// Scenario tests of the collectable items and the clickable world objects on the real farm.

#include "tests/game/EventRecorder.h"
#include "tests/game/RealFarm.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/content/AssetBundleManager.h"
#include "game/data/DataHolder.h"
#include "game/items/Clickable.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {

// Gives -1 when no achievement counts collecting this kind, so the callers can tell that from a
// count of 0.
int32_t achievementProgress(ObjectType type) {
    auto entry = DataHolderPlayer::LoadPlayerArchivementDataAtType(type, ActionType::Collect);
    return entry ? entry->CurrentValue() : -1;
}

// The progress of the held quest with the largest target that counts collecting `type`; -1 when
// none is held.
int32_t questProgress(ObjectType type) {
    // Starting the target at -1 lets the first matching quest win, and after that only a strictly
    // larger one replaces it. With held quests for 10 and 1000 eggs, the count of the second is
    // returned. Entries whose quest is not in the catalogue are skipped.
    int32_t progress = -1, target = -1;
    for (const auto& entry : *DataHolderPlayer::LoadPlayerQuestData())
        if (auto quest = DataHolder::GetQuestDataAtID(entry->QuestID()))
            if (quest->objectType == type && quest->actionType == ActionType::Collect &&
                quest->questValue > target) {
                target = quest->questValue;
                progress = entry->CurrentValue();
            }
    return progress;
}

// Every quest and achievement count the player holds, in order.
std::vector<int32_t> allProgress() {
    // Quests come first and achievements after them, in a fixed order, so two lists can be
    // compared as a whole to show that no count moved.
    std::vector<int32_t> out;
    for (const auto& entry : *DataHolderPlayer::LoadPlayerQuestData())
        out.push_back(entry->CurrentValue());
    for (const auto& entry : *DataHolderPlayer::LoadPlayerArchivementData())
        out.push_back(entry->CurrentValue());
    return out;
}
} // namespace

// Moves the counter to a round distance and then counts the frames until the egg switches itself
// off. The stock is read before the pick-up and again after the flight.
TEST(Items, FlightFromTenUnitsTakesSixFramesAndCreditsOnArrival) {
    SettledFarm farm;
    farm.clearFarm();
    ItemCollecting* egg = farm.spawnItem(ItemType::NormalEgg, 1, {0, 0});
    ASSERT_NE(egg, nullptr);
    farm.day(2);
    // Its counter is the HUD's egg icon, above the farm's top fence.
    EXPECT_GT(egg->_targetPos.y, 2.7f);
    // Set only after the egg's first frames, and after the check above has seen the position it
    // worked out for itself.
    egg->_targetPos = {10, 0}; // a counter 10 units away
    const int32_t eggsBefore = DataHolderPlayer::LoadPlayerEgg();
    ASSERT_TRUE(egg->StartPickUp());
    EXPECT_NEAR(egg->Position().x, 5.0f, 1e-4f) << "half the way at once";
    EXPECT_TRUE(egg->IsCollected());
    // Without this refusal a second tap during the flight could credit the same egg again; the
    // total at the end checks for that too.
    EXPECT_FALSE(egg->StartPickUp()) << "a second pick-up of an item in flight is refused";
    int frames = 0;
    // The limit of 60 frames keeps a flight that never ends from hanging the test; the frame count
    // below then fails.
    while (egg->object().activeSelf() && frames < 60) {
        farm.day();
        ++frames;
    }
    // 10 → 5, 2.5, 1.25, 0.625, 0.3125, 0.156 (squared 0.024): the sixth move ends the flight.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(DataHolderPlayer::LoadPlayerEgg(), eggsBefore + 1) << "credited exactly once";
}

// Runs each item type through AddItem and checks everything it should touch: the stock, the event
// and its amount, and the quest and achievement counts. Coins and diamonds must change the stock
// alone.
TEST(Items, CreditingTableWithRareProductsWorthTenAndNoCountingForMoney) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(2);
    // One held quest per product, with targets far above what the table collects.
    for (const auto& quest : DataHolderPlayer::GetActiveQuestListOnCurrentDay(1000))
        if (quest->actionType == ActionType::Collect)
            DataHolderPlayer::AddNewPlayerQuest(*quest);
    // The value is what the item carries and the amount is what must be credited. They differ for
    // the rare products, where each unit is worth ten.
    struct Case {
        ItemType type;
        int32_t value;
        int32_t amount;
        EventID event;
        ObjectType counted; // Pets: not counted
    };
    // A golden wool of value 2 must credit 20, while a normal egg of value 2 credits 2. Both kinds
    // of one product share its event and its counter.
    const Case cases[] = {
        {ItemType::NormalEgg, 2, 2, EventID::OnAddEgg, ObjectType::Eggs},
        {ItemType::EasterEgg, 1, 10, EventID::OnAddEgg, ObjectType::Eggs},
        {ItemType::Milk, 3, 3, EventID::OnAddMilk, ObjectType::Milks},
        {ItemType::Milkbox, 1, 10, EventID::OnAddMilk, ObjectType::Milks},
        {ItemType::Wool, 1, 1, EventID::OnAddWool, ObjectType::Wools},
        {ItemType::GoldenWool, 2, 20, EventID::OnAddWool, ObjectType::Wools},
        {ItemType::Coin, 4, 4, EventID::OnAddCoin, ObjectType::Pets},
        {ItemType::Diamond, 1, 1, EventID::OnAddDiamond, ObjectType::Pets},
    };
    for (const Case& c : cases) {
        // Chooses the stock to read from the case's event. Diamonds fall to the default branch, so
        // a new row with another event would need a branch of its own.
        auto stock = [&] {
            switch (c.event) {
            case EventID::OnAddEgg:
                return DataHolderPlayer::LoadPlayerEgg();
            case EventID::OnAddMilk:
                return DataHolderPlayer::LoadPlayerMilk();
            case EventID::OnAddWool:
                return DataHolderPlayer::LoadPlayerWool();
            case EventID::OnAddCoin:
                return DataHolderPlayer::LoadPlayerCoin();
            default:
                return DataHolderPlayer::LoadPlayerDiamond();
            }
        };
        ItemCollecting* item = farm.spawnItem(c.type, c.value, {1, -1});
        ASSERT_NE(item, nullptr) << int(c.type);
        // Made before the item is credited, as it can only record events posted after it starts
        // listening.
        EventRecorder log{c.event, EventID::OnNoticeQuest, EventID::OnNoticeArchivement};
        const int32_t before = stock();
        // Pets in the last column is a marker for money, not a kind that is looked up; the
        // progress reads below are skipped for it.
        const bool product = c.counted != ObjectType::Pets;
        const int32_t progressBefore = product ? achievementProgress(c.counted) : 0;
        const int32_t questBefore = product ? questProgress(c.counted) : 0;
        // Taken for every case but compared only for money, where no quest or achievement at all
        // may move.
        const std::vector<int32_t> countsBefore = allProgress();
        if (product) {
            ASSERT_GE(progressBefore, 0) << "an achievement counts collecting " << int(c.counted);
            ASSERT_GE(questBefore, 0) << "a held quest counts collecting " << int(c.counted);
        }
        // Called directly, without a pick-up, so the flight has no part in the amounts and no
        // frame has to pass.
        item->AddItem(c.type, c.value);
        EXPECT_EQ(stock(), before + c.amount) << int(c.type);
        // An assertion rather than an expectation, because the next line reads the first recorded
        // value and needs one to be there.
        ASSERT_EQ(log.count(c.event), 1) << int(c.type);
        EXPECT_EQ(log.values(c.event)[0], c.amount) << int(c.type);
        EXPECT_EQ(log.count(EventID::OnNoticeQuest), product ? 1 : 0) << int(c.type);
        EXPECT_EQ(log.count(EventID::OnNoticeArchivement), product ? 1 : 0) << int(c.type);
        if (product) {
            EXPECT_EQ(achievementProgress(c.counted), progressBefore + c.amount) << int(c.type);
            EXPECT_EQ(questProgress(c.counted), questBefore + c.amount) << int(c.type);
        } else {
            EXPECT_EQ(allProgress(), countsBefore) << int(c.type) << ": money counts toward nothing";
        }
        // Removes this round's listeners while its recorder still exists; the next round makes a
        // new one.
        CallbackSystemHandler::Instance()->ClearAllListeners();
    }
}

// First shows the two ways a tap is refused, by the tutorial index and by the ignore flag, on one
// and the same egg. Since it is still uncollected after them, the last tap is the one that picks
// it up.
TEST(Items, TapsWaitForTheEggStepOfTheTutorialWhichTheSameTapCloses) {
    SettledFarm farm(0);
    farm.clearFarm();
    farm.day(2);
    ItemCollecting* egg = farm.spawnItem(ItemType::NormalEgg, 1, {2, -1});
    ASSERT_NE(egg, nullptr);
    farm.day(2);
    for (int index : {0, 1, 2}) {
        farm.setTutorial(index);
        farm.tapWorld({2, -0.8f});
        EXPECT_FALSE(egg->IsCollected()) << "tutorial index " << index;
    }
    // Index 5 lies past the egg step, so here it is the ignore flag, and not the index, that must
    // stop the tap.
    farm.setTutorial(5);
    farm.controller().SetIsTutoring(true);
    farm.controller().SetIsIgnoreClickEvent(true);
    farm.tapWorld({2, -0.8f});
    EXPECT_FALSE(egg->IsCollected()) << "a tutorial that ignores taps";

    // The egg step: the tap closes it and picks the egg up.
    farm.controller().SetIsIgnoreClickEvent(false);
    // Tutoring is still switched on from above, so index 3 now makes this the running egg step.
    farm.controller().SetTutorialIndex(3);
    EventRecorder log{EventID::OnCloseTutorial};
    // The tutorial overlay closes the step: the next index, and the step ends at once.
    farm.tapWorld({2, -0.8f});
    EXPECT_EQ(log.count(EventID::OnCloseTutorial), 1);
    // The index goes from 3 to 4 during the tap itself, and the egg must be picked up all the
    // same.
    EXPECT_EQ(farm.controller().TutorialIndex(), 4) << "closing the step raised the index";
    EXPECT_TRUE(egg->IsCollected()) << "the same tap picked it up";
    CallbackSystemHandler::Instance()->ClearAllListeners();
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

namespace {
// A template that cannot be found is reported with its name and the resolver's error, and null is
// returned. The failure does not end the test by itself, so callers assert on the result before
// they use it.
template <class T> T* placeTemplate(RealFarm& farm, const char* name, nf::Vec2 at) {
    std::string error;
    nf::Object* root = AssetBundleManager::Instance()->assetResolver()->templateRoot(name, error);
    if (!root) {
        ADD_FAILURE() << name << ": " << error;
        return nullptr;
    }
    // The farm gets a new object made from the template, placed at depth 0; the template's root
    // itself is left as it is.
    nf::Object& made = farm.rt.instantiate(*root, nf::Vec3{at.x, at.y, 0});
    return made.getComponent<T>();
}
} // namespace

// One recorder runs through the whole test, so its count covers three taps: one at night, one
// taken by a panel and one in the open. Only the last may raise it.
TEST(Clickables, TheHouseSignAndTapsFollowDayAndNight) {
    SettledFarm farm;
    farm.clearFarm();
    // The house belongs to the scene and is found rather than placed, so clearing the farm must
    // leave it standing.
    auto* house = farm.rt.findObjectOfType<AnimalShopHouse>(); // the farm scene's own house
    ASSERT_NE(house, nullptr);
    auto* sign = house->_boardText.get();
    ASSERT_NE(sign, nullptr);
    farm.night(2);
    EXPECT_EQ(sign->text(), "CLOSE");
    EXPECT_FALSE(house->CanOpen());
    EventRecorder log{EventID::OnOpenHouseUI};
    farm.tapWorld({-6.7f, 1.6f});
    farm.night(1);
    EXPECT_EQ(log.count(EventID::OnOpenHouseUI), 0) << "closed at night";
    farm.day(2);
    EXPECT_EQ(sign->text(), "OPEN");
    // A press a panel above the house took is not a tap on the house.
    nf::Runtime::HookId panel =
        farm.rt.addPhaseHook(nf::Phase::Input, [&] { farm.rt.system<nf::Input>().consumePointerPress(); });
    // The hook takes the press in the input phase of this tap's frame, as a panel lying above the
    // house would.
    farm.tapWorld({-6.7f, 1.6f});
    // The hook would go on taking every press, including the tap that is meant to open the house,
    // so it has to go first.
    farm.rt.removePhaseHook(panel);
    farm.day(1);
    EXPECT_EQ(log.count(EventID::OnOpenHouseUI), 0);
    farm.tapWorld({-6.7f, 1.6f});
    EXPECT_EQ(log.count(EventID::OnOpenHouseUI), 1) << "a tap on the house's layer opens it by day";
    CallbackSystemHandler::Instance()->ClearAllListeners();
}

// The same tap is made twice at the same place, first by night and then by day. The second shows
// that the point really hits the object, so the first was refused because of the hour.
TEST(Clickables, TheHouseTheStallAndTheBarrelRefuseTapsAtNightAndOpenByDay) {
    struct Case {
        const char* what;
        nf::Vec2 at; // inside its collider
        EventID opens;
    } cases[] = {
        {"the house", {-6.7f, 1.6f}, EventID::OnOpenHouseUI},
        {"the market stall", {-6.7f, -3.0f}, EventID::OnOpenMarketUI},
        {"the barrel", {3, -2.5f}, EventID::OnOpenBarrelUI},
    };
    // A farm of its own for each: the panel one of them opens would hold the others back.
    for (const Case& c : cases) {
        SettledFarm farm;
        farm.clearFarm();
        // The barrel is not part of the farm scene and is made here. It stands at (3, -3), and the
        // tap lands half a unit above that.
        ASSERT_NE(placeTemplate<BarrelReward>(farm, "Barrel", {3, -3}), nullptr);
        EventRecorder log{EventID::OnOpenHouseUI, EventID::OnOpenMarketUI, EventID::OnOpenBarrelUI};
        farm.night(2);
        farm.tapWorld(c.at);
        farm.night(1);
        EXPECT_EQ(log.count(c.opens), 0) << c.what << " at night";
        farm.day(2);
        farm.tapWorld(c.at);
        farm.day(1);
        // The recorder is not cleared between the two taps, so a count of 1 also means that the
        // night tap did not open the panel late.
        EXPECT_EQ(log.count(c.opens), 1) << c.what << " by day";
        CallbackSystemHandler::Instance()->ClearAllListeners();
    }
}

// Calls OnClickEvent directly, which leaves out the pointer and colliders and tests only the rules
// for the tutorial index and its two flags.
TEST(Clickables, OpenRulesByTutorialIndex) {
    SettledFarm farm(0);
    farm.clearFarm();
    auto* house = farm.rt.findObjectOfType<AnimalShopHouse>();
    auto* stall = farm.rt.findObjectOfType<StoreBox>();
    auto* barrel = placeTemplate<BarrelReward>(farm, "Barrel", {-4, -4});
    ASSERT_TRUE(house && stall && barrel);
    farm.day(2);
    EventRecorder log{EventID::OnOpenHouseUI, EventID::OnOpenMarketUI, EventID::OnOpenBarrelUI,
                      EventID::OnCloseTutorial};
    // The last two columns are the expected results: whether the panel's event is posted, and
    // whether the click also closes the running tutorial step.
    struct Case {
        int index;
        bool tutoring, ignoring;
        Clickable* what;
        EventID opens;
        bool open, closesStep;
    };
    // The house opens at index 1 but not at 0, the stall at 4 but not at 3, and the barrel already
    // at 0. While tutoring, the house at 1 and the stall at 4 also close the step. The ignore flag
    // refuses a click even at the right index, as the third row shows.
    const Case cases[] = {
        {0, false, false, house, EventID::OnOpenHouseUI, false, false},
        {1, true, false, house, EventID::OnOpenHouseUI, true, true},
        {1, true, true, house, EventID::OnOpenHouseUI, false, false},
        {8, false, false, house, EventID::OnOpenHouseUI, true, false},
        {3, false, false, stall, EventID::OnOpenMarketUI, false, false},
        {4, true, false, stall, EventID::OnOpenMarketUI, true, true},
        {8, false, false, stall, EventID::OnOpenMarketUI, true, false},
        {0, false, false, barrel, EventID::OnOpenBarrelUI, true, false},
        {2, true, true, barrel, EventID::OnOpenBarrelUI, false, false},
    };
    for (const Case& c : cases) {
        // All three settings are written for every row, because a click that closes a step may
        // change them, and no row may depend on the one before.
        farm.controller().SetTutorialIndex(c.index);
        farm.controller().SetIsTutoring(c.tutoring);
        farm.controller().SetIsIgnoreClickEvent(c.ignoring);
        // Clears only what was recorded; the recorder goes on listening for the next row.
        log.clear();
        c.what->OnClickEvent();
        EXPECT_EQ(log.count(c.opens), c.open ? 1 : 0) << c.what->typeName() << " at " << c.index;
        EXPECT_EQ(log.count(EventID::OnCloseTutorial), c.closesStep ? 1 : 0)
            << c.what->typeName() << " at " << c.index;
    }
    // Closing the barrel panel takes the barrel off the farm.
    CallbackSystemHandler::Instance()->PostEvent(EventID::OnCloseBarrelUI);
    // No frame runs after the event is posted, so the barrel must take itself off the farm while
    // handling it.
    EXPECT_FALSE(barrel->object().activeSelf());
    CallbackSystemHandler::Instance()->ClearAllListeners();
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

// The tap point lies over both the cow and the egg, so the test shows which of them receives the
// press.
TEST(Items, ATapOnAnItemLyingOverAnAnimalPicksUpTheItem) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* cow = farm.placeAnimal(TagType::Cow1, {1, -2.5f});
    ASSERT_NE(cow, nullptr);
    farm.day(2);
    // A walking cow could leave the tap point within the frames below; in this state it has no
    // routine to move it.
    cow->_state = AnimalState::Merge; // stands still
    cow->HandleState();
    // Laid right in front of the cow's body, the egg is drawn above it.
    ItemCollecting* egg = farm.spawnItem(ItemType::NormalEgg, 1, {1.2f, -2.2f});
    ASSERT_NE(egg, nullptr);
    farm.day(2);
    // The point is 0.2 above the egg's position and 0.5 above the cow's, close enough to both for
    // the choice between them to matter.
    farm.tapWorld({1.2f, -2.0f});
    EXPECT_TRUE(egg->IsCollected());
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(ItemScenarios, NeedTheContentPackage) {
    GTEST_SKIP()
        << "built without the content package: the scenarios of the items and clickables did not run";
}
#endif

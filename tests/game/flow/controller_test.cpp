#include "FlowFixture.h"
#include <gtest/gtest.h>

#include "engine/core/Clock.h"

#include <set>

using namespace flowtest;

namespace {
// The bounds are inclusive and take in the ground where animals and diamonds may be placed. The
// gates and the barrel's place at (-4, -3) lie outside them.
bool inside(const nf::Vec3& p) {
    return p.x >= -3 && p.x <= 4 && p.y >= -3 && p.y <= 2;
}
} // namespace

TEST(Controller, FirstFramesPlaceTheSavedAnimalsAfterTheShortWait) {
    Farm farm;
    farm.store.tutorial() = 0;
    farm.events.listen(EventID::OnCreatTutorialPanel);
    farm.events.listen(EventID::OnOpenWBReward);
    farm.addController();
    farm.frames(1);
    EXPECT_TRUE(farm.activeAnimals(TagType::Chicken1).empty()) << "0.05 s after the first frame, not at once";
    EXPECT_EQ(farm.events.count(EventID::OnCreatTutorialPanel), 1);
    EXPECT_EQ(farm.events.count(EventID::OnOpenWBReward), 0);
    EXPECT_EQ(farm.game->coinExtra(), 3) << "the house record's coins per tick";
    farm.frames(4);
    auto hens = farm.activeAnimals(TagType::Chicken1);
    ASSERT_EQ(hens.size(), 3u);
    for (auto* hen : hens)
        EXPECT_TRUE(inside(hen->transform().position())) << hen->transform().position().x;
    EXPECT_FALSE(farm.game->IsCompleteTutorial());
}

TEST(Controller, SavedPetsComeAndUnknownOnesAreSkipped) {
    Farm farm;
    // Id 1 is the unicorn and 0 the husky; 7 matches no pet in the catalogue. The unknown id is
    // skipped on screen but stays in the player's list, as the check after the purchase shows.
    farm.store.setPets({1, 7});
    farm.addController();
    farm.frames(5);
    EXPECT_NE(farm.pools->GetActiveUnicornPetOnScreen(), nullptr);
    EXPECT_EQ(farm.pools->GetActiveHuskyPetOnScreen(), nullptr);
    // The payload carries a pointer to the store's own record, so the store must outlive the
    // event.
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddPet, Payload(&farm.store.pets[0]));
    EXPECT_NE(farm.pools->GetActiveHuskyPetOnScreen(), nullptr);
    EXPECT_EQ(farm.store.petIds(), (std::vector<int32_t>{1, 7, 0})) << "a bought pet joins the player";
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddAnimal, Payload(&farm.store.animals[3]));
    EXPECT_EQ(farm.activeAnimals(TagType::Cow1).size(), 1u);
}

TEST(Controller, IncomeEveryFiveSecondsFollowsTheHouseLevel) {
    Farm farm;
    farm.events.listen(EventID::OnAddCoin);
    farm.addController();
    farm.frames(299);
    EXPECT_EQ(farm.store.coin(), 50);
    farm.frames(2);
    EXPECT_EQ(farm.store.coin(), 53);
    ASSERT_EQ(farm.events.count(EventID::OnAddCoin), 1);
    EXPECT_EQ(farm.events.posted.back().second, 3);
    farm.store.house() = 2;
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnChangeCoinExtra, Payload(4));
    farm.frames(300);
    EXPECT_EQ(farm.store.coin(), 60) << "the next payment already uses the new level";
    farm.rt.time().setTimeScale(0);
    farm.frames(600);
    EXPECT_EQ(farm.store.coin(), 60) << "nothing while the game is frozen";
}

TEST(Controller, SevenHensByDayMakeOneMergeThenNoneForFiveSeconds) {
    Farm farm;
    farm.store.setAnimals(std::vector<int32_t>(7, 0));
    farm.addController();
    // Plain frames place the hens but do not merge them, so all seven still stand here; the merge
    // check runs with the day frames.
    farm.frames(5);
    ASSERT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 7u);
    farm.dayFrames(1);
    // The five merged hens go at once, 7 - 5 = 2, and the merge is counted in the same frame,
    // while the hen of the next level comes later.
    EXPECT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 2u);
    EXPECT_EQ(farm.store.merges(), 1);
    EXPECT_TRUE(farm.activeAnimals(TagType::Chicken2).empty());
    // One frame plus 88 makes 89, just under the 90 frames of 1.5 s; the three after that pass it.
    farm.dayFrames(88);
    EXPECT_TRUE(farm.activeAnimals(TagType::Chicken2).empty()) << "not before 1.5 s";
    farm.dayFrames(3);
    ASSERT_EQ(farm.activeAnimals(TagType::Chicken2).size(), 1u);
    EXPECT_TRUE(inside(farm.activeAnimals(TagType::Chicken2)[0]->transform().position()));
    // Three more hens make five again, but the check waits out its 5 s.
    for (int i = 0; i < 3; ++i)
        CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddAnimal, Payload(&farm.store.animals[0]));
    // 92 day frames have run since the merge began, and 205 more make 297, so the 300 frames of
    // the pause are not yet over. The next ten frames end it and the waiting five merge.
    farm.dayFrames(60 * 5 - 95);
    EXPECT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 5u);
    farm.dayFrames(10);
    EXPECT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 0u);
    EXPECT_EQ(farm.store.merges(), 2);
}

TEST(Controller, NoMergeAtNightOrBelowFiveOrWhenTheFirstKindIsTopLevel) {
    {
        Farm farm;
        farm.store.setAnimals(std::vector<int32_t>(6, 0));
        farm.addController();
        farm.frames(5);
        // Ten seconds is twice the pause between merge checks, so the night itself must be what
        // holds the merge back.
        farm.nightFrames(600);
        EXPECT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 6u);
        EXPECT_TRUE(farm.activeAnimals(TagType::Chicken1)[0]->sleeping);
        farm.dayFrames(1);
        EXPECT_EQ(farm.activeAnimals(TagType::Chicken1).size(), 1u) << "the morning merges";
        EXPECT_FALSE(farm.activeAnimals(TagType::Chicken1)[0]->sleeping);
    }
    {
        Farm farm;
        // Eight animals stand here but only four of each kind: the threshold of five is counted
        // per kind, not over the whole farm.
        farm.store.setAnimals({0, 0, 0, 0, 3, 3, 3, 3});
        farm.addController();
        farm.frames(5);
        farm.dayFrames(600);
        EXPECT_EQ(farm.store.merges(), 0);
    }
    {
        // Chicken 3 has no next level and comes before the cows in the catalogue: it blocks them.
        Farm farm;
        farm.store.setAnimals({2, 2, 2, 2, 2, 3, 3, 3, 3, 3});
        farm.addController();
        farm.frames(5);
        // Fifteen seconds give room for several checks, so the five cows would have merged if the
        // search went on past the first full kind.
        farm.dayFrames(900);
        EXPECT_EQ(farm.store.merges(), 0);
        EXPECT_EQ(farm.activeAnimals(TagType::Cow1).size(), 5u);
    }
}

TEST(Controller, BarrelAfterFiftyFiveSecondsOfDaytimeAndNeverWhileOneIsOut) {
    Farm farm;
    farm.addController();
    // Only daytime counts towards the 55 s: 30 s here and 25 s after the night. The stretch ends
    // three frames short, and the next six frames cross the limit.
    farm.dayFrames(30 * 60);
    farm.nightFrames(60 * 60);
    EXPECT_EQ(farm.activeItems(ItemType::Barrel), 0) << "the timer is frozen at night";
    farm.dayFrames(25 * 60 - 3);
    EXPECT_EQ(farm.activeItems(ItemType::Barrel), 0);
    farm.dayFrames(6);
    ASSERT_EQ(farm.activeItems(ItemType::Barrel), 1);
    EXPECT_TRUE(farm.game->isOpenBarrel());
    auto& barrel = farm.pools->GetItemPoolInfo(ItemType::Barrel)->itemPool[0];
    EXPECT_EQ(barrel->transform().position(), (nf::Vec3{-4, -3, 0}));
    // Two minutes cover the interval twice, so a timer that ran on would have added a second
    // barrel to the pool.
    farm.dayFrames(120 * 60);
    EXPECT_EQ(farm.pools->GetItemPoolInfo(ItemType::Barrel)->itemPool.size(), 1u) << "no second barrel";
    // The player opens it and the panel closes.
    barrel->setActive(false);
    // Hiding the barrel is not enough for this scenario: the flag that marks it as open is cleared
    // too, as the panel would do. The full 55 s then start from zero, so the long wait with a
    // barrel out earned nothing.
    farm.game->setIsOpenBarrel(false);
    farm.dayFrames(55 * 60 - 3);
    EXPECT_EQ(farm.activeItems(ItemType::Barrel), 0);
    farm.dayFrames(6);
    EXPECT_EQ(farm.activeItems(ItemType::Barrel), 1);
}

TEST(Controller, BarrelRewardTable) {
    struct Case {
        int32_t day, house, coins;
    };
    // The rows fit 20 coins a day plus 50 a house level, at most 1000. Day 3 with house 2 gives 60
    // + 100 = 160; day 47 with house 1 gives 940 + 50 = 990, and day 48 would give 1010 but is
    // held at 1000.
    for (const Case& c :
         {Case{3, 2, 160}, Case{40, 10, 1000}, Case{19, 1, 430}, Case{47, 1, 990}, Case{48, 1, 1000}}) {
        Farm farm;
        farm.addController();
        farm.store.day() = c.day;
        farm.store.house() = c.house;
        EXPECT_EQ(farm.game->BarrelRewardValue(), c.coins) << "day " << c.day << " house " << c.house;
    }
}

namespace {
// A 40 s night of five beasts: three foxes, then two wolves.
void fortySecondNight(Farm& farm) {
    BeastChallenge night;
    // The total matches the list, 3 + 2, and the list's order is the order in which the beasts
    // come.
    night.TotalSpawnTimesCount = 5;
    night.beastSpawnList = {BeastSpawn{BeastType::Fox1, 3}, BeastSpawn{BeastType::Wolf1, 2}};
    farm.store.challenges = {night};
}

// The result is grouped by kind, foxes before wolves, and not sorted by time. It takes in pooled
// beasts that have not entered through a gate. The pointers belong to the pool's objects, so they
// are good only while the farm lives.
std::vector<StandInBeast*> beastsIn(Farm& farm) {
    std::vector<StandInBeast*> out;
    for (TagType t : {TagType::Fox1, TagType::Wolf1})
        for (const auto& h : farm.pools->GetBeastPoolInfoAtType(t)->itemPool)
            out.push_back(h->getComponent<StandInBeast>());
    return out;
}

// The night begins with the first night frame; 4 s later the clock asks for the beasts.
double beginNightAndAskForBeasts(Farm& farm) {
    // The start is read after the first night frame, which is when the controller learns that it
    // is night. With the 239 frames that follow, the request falls 4 s into the night.
    farm.nightFrames(1);
    const double nightBegan = farm.rt.time().time();
    farm.nightFrames(239);
    // The payload is the length of the night in seconds and must be a float, from which the
    // controller works out the spacing of the beasts.
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnLoadBeast, Payload(40.0f));
    return nightBegan;
}
} // namespace

TEST(Controller, BeastsOfAFortySecondNightComeOnScheduleThroughTheGatesInTurn) {
    Farm farm;
    fortySecondNight(farm);
    farm.addController();
    farm.frames(5);
    const double began = beginNightAndAskForBeasts(farm);
    EXPECT_FLOAT_EQ(farm.game->spawnBeastTimeInterVal(), 5.0f);
    // 36 s more bring the night to its full 40 s, long enough for the last beast at 26.5 s.
    farm.nightFrames(36 * 60);
    auto beasts = beastsIn(farm);
    ASSERT_EQ(beasts.size(), 5u);
    std::vector<double> times;
    for (auto* b : beasts)
        times.push_back(b->enteredTime - began);
    std::sort(times.begin(), times.end());
    // The first beast comes 2.5 s after the request at 4 s, the others 5 s apart: 6.5, 11.5 and so
    // on to 26.5. The tolerance of two and a half frames absorbs the rounding of timers to frames.
    const double expected[] = {6.5, 11.5, 16.5, 21.5, 26.5};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(times[size_t(i)], expected[i], 2.5 * kFrame) << "beast " << i + 1;
    // Foxes come first, one per gate, then the wolves start the gates over.
    EXPECT_EQ(beasts[0]->enteredAt, (nf::Vec3{7, 0, 0}));
    EXPECT_EQ(beasts[1]->enteredAt, (nf::Vec3{1, 4, 0}));
    EXPECT_EQ(beasts[2]->enteredAt, (nf::Vec3{1, -4, 0}));
    EXPECT_EQ(beasts[3]->enteredAt, (nf::Vec3{7, 0, 0})) << "the fourth beast takes the first gate again";
    EXPECT_EQ(beasts[4]->enteredAt, (nf::Vec3{1, 4, 0}));
    EXPECT_FALSE(farm.game->isActiveBeast()) << "the tutorial is complete";
}

// The gates are used in turn, and a destroyed one is passed over without costing a beast. With no
// gates, no beast enters at all.
TEST(Controller, BeastsUseTheGatesThereAreAndNeverTheOrigin) {
    // The scene's gates at (7, 0), (1, 4), (1, -4); a case keeps the first `gates` of them, and one
    // loses its middle gate to a destroyed object.
    struct Case {
        size_t gates;
        bool destroyMiddle;
        std::vector<nf::Vec3> entrances; // the five beasts of the night, in order
    } cases[] = {
        {0, false, {}},
        {1, false, {{7, 0, 0}, {7, 0, 0}, {7, 0, 0}, {7, 0, 0}, {7, 0, 0}}},
        {2, false, {{7, 0, 0}, {1, 4, 0}, {7, 0, 0}, {1, 4, 0}, {7, 0, 0}}},
        {3, true, {{7, 0, 0}, {1, -4, 0}, {7, 0, 0}, {1, -4, 0}, {7, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gates) + " gates" + (c.destroyMiddle ? ", the middle one gone" : ""));
        Farm farm;
        fortySecondNight(farm);
        GameLogicController& game = farm.addController();
        // The list is cut before the first frame, so the controller never runs with the full set.
        game.gateList.resize(c.gates);
        if (c.destroyMiddle)
            farm.rt.destroy(game.gateList[1]->object());
        farm.frames(5);
        beginNightAndAskForBeasts(farm);
        farm.nightFrames(36 * 60);
        std::vector<StandInBeast*> beasts;
        for (StandInBeast* b : beastsIn(farm))
            if (b->enteredTime >= 0)
                beasts.push_back(b);
        // Sorting by entry time puts the beasts in the order of the expected gates, whatever pool
        // they came from.
        std::sort(beasts.begin(), beasts.end(),
                  [](StandInBeast* a, StandInBeast* b) { return a->enteredTime < b->enteredTime; });
        // The assertion also guards the loop below, which indexes both lists together.
        ASSERT_EQ(beasts.size(), c.entrances.size());
        for (size_t i = 0; i < beasts.size(); ++i)
            EXPECT_EQ(beasts[i]->enteredAt, c.entrances[i]) << "beast " << i + 1;
    }
}

TEST(Controller, DaybreakCancelsTheRestOfTheNightsBeasts) {
    Farm farm;
    fortySecondNight(farm);
    farm.store.tutorial() = 3;
    farm.addController();
    farm.frames(5);
    beginNightAndAskForBeasts(farm);
    farm.nightFrames(8 * 60); // two beasts in: 6.5 s and 11.5 s
    // The third beast is due at 16.5 s, after 12 s of night, so it and the two behind it must be
    // dropped. A full minute of day shows that none is merely late.
    farm.dayFrames(60 * 60);
    // The pool's size is the number of beasts ever brought in, as objects are added on demand.
    EXPECT_EQ(beastsIn(farm).size(), 2u);
    EXPECT_TRUE(farm.game->isActiveBeast()) << "set 2.5 s after a beast came during the tutorial";
}

TEST(Controller, HuskyChasesOnceAndOnlyWhenABeastHunts) {
    Farm farm;
    // Pet 0 is the husky, present from the start so that the night frames can find it.
    farm.store.setPets({0});
    farm.addController();
    farm.frames(5);
    auto* husky = dynamic_cast<StandInHusky*>(farm.pools->GetActiveHuskyPetOnScreen());
    ASSERT_NE(husky, nullptr);
    farm.nightFrames(10);
    EXPECT_EQ(husky->handled, 0) << "no beast: left alone";
    // The beast is put straight into the pool, past the night's schedule, so the husky's reaction
    // is tested without any wait.
    farm.pools->LoadBeast(&farm.store.beasts[0], {7, 0, 0});
    farm.nightFrames(10);
    // Ten frames pass with the beast in sight, yet the chase starts once: later frames must not
    // interrupt a husky that is already running.
    EXPECT_EQ(husky->handled, 1);
    EXPECT_TRUE(husky->aborted);
    EXPECT_TRUE(husky->chasing);
    EXPECT_EQ(husky->state, AnimalState::Run);
}

TEST(Controller, UnicornActivatesEverySixtySecondsOfDaytime) {
    Farm farm;
    farm.store.setPets({1});
    farm.addController();
    farm.frames(5);
    auto* unicorn = dynamic_cast<StandInUnicorn*>(farm.pools->GetActiveUnicornPetOnScreen());
    ASSERT_NE(unicorn, nullptr);
    farm.dayFrames(40 * 60);
    farm.nightFrames(40 * 60);
    EXPECT_EQ(unicorn->activations, 0) << "frozen at night";
    // 40 s before the night and 20 s after it make the 60 s, with three frames to spare. The count
    // then starts again, so another minute brings the second activation.
    farm.dayFrames(20 * 60 + 3);
    EXPECT_EQ(unicorn->activations, 1);
    farm.dayFrames(60 * 60);
    EXPECT_EQ(unicorn->activations, 2);
}

TEST(Controller, NewDayDiamondAndRescuePrompt) {
    struct Case {
        int32_t day;
        int32_t tutorial;
        int expectedDiamond; // 0: none
    };
    for (const Case& c : {Case{2, 8, 3}, Case{4, 8, 5}, Case{9, 8, 10}, Case{2, 4, 0}}) {
        Farm farm;
        farm.store.rewards = {RewardNewDay{1, 4, 3}, RewardNewDay{5, 30, 10}};
        farm.store.tutorial() = c.tutorial;
        farm.store.day() = c.day;
        farm.events.listen(EventID::OnOpenAnimalCatchedUI);
        farm.addController();
        farm.frames(5);
        CallbackSystemExtension::PostEvent(nullptr, EventID::OnNewDay);
        EXPECT_TRUE(farm.game->IsDay());
        const auto& diamonds = farm.pools->GetItemPoolInfo(ItemType::Diamond)->itemPool;
        if (c.expectedDiamond == 0) {
            EXPECT_TRUE(diamonds.empty()) << "no diamond during the tutorial";
        } else {
            ASSERT_EQ(diamonds.size(), 1u) << "day " << c.day;
            EXPECT_EQ(diamonds[0]->getComponent<StandInItem>()->value, c.expectedDiamond) << "day " << c.day;
            EXPECT_TRUE(inside(diamonds[0]->transform().position()));
        }
        EXPECT_EQ(farm.events.count(EventID::OnOpenAnimalCatchedUI), 0);
    }
    Farm farm;
    farm.events.listen(EventID::OnOpenAnimalCatchedUI);
    farm.addController();
    farm.frames(5);
    auto hens = farm.activeAnimals(TagType::Chicken1);
    std::vector<PooledAnimal*> caught{hens[0], hens[1]};
    farm.game->AddAnimalCatchedList(&caught);
    farm.game->AddAnimalCatchedList(nullptr);
    EXPECT_EQ(farm.store.catched(), (std::vector<int32_t>{0, 0}));
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnNewDay);
    EXPECT_EQ(farm.events.count(EventID::OnOpenAnimalCatchedUI), 1);
}

TEST(Controller, WelcomeBackRewardTable) {
    struct Case {
        int32_t day;
        double minutesAway;
        int32_t coins;
    };
    // House coinExtra 2, minNewDayReward 5.
    const Case cases[] = {{3, 20, 45},    {3, 30, 50},   {7, 30, 65},   {7, 60, 100}, {12, 200, 405},
                          {12, 300, 500}, {20, 0, 1000}, {0, 10, 1000}, {3, -30, 5},  {5, 22.75, 50}};
    // The rows fit 5 + 2 coins a minute up to a cap that rises with the day. On day 3, 20 minutes
    // give 45, but 30 would give 65 and are cut to 50. Day 7 cuts 125 to 100, day 12 cuts 605 to
    // 500. Days 0 and 20 give a flat 1000, and a clock set back counts as no time away. 22.75
    // minutes give 50.5, paid as 50, so part minutes count.
    for (const Case& c : cases) {
        Farm farm;
        farm.addController();
        farm.store.day() = c.day;
        const nf::DateTime then{2026, 3, 1, 9, 0, 0};
        farm.store.logout() = GameLogicController::FormatLogOutTime(then);
        const int64_t now = then.toSeconds() + int64_t(c.minutesAway * 60);
        // The clock source copies the time, since the farm was made first and outlives this local.
        farm.rt.localClock().setSource([now] { return now; });
        EXPECT_EQ(farm.game->GetWelcomeBackReward(), c.coins)
            << "day " << c.day << ", " << c.minutesAway << " min";
    }
    Farm farm;
    farm.addController();
    farm.store.logout() = "not a time";
    EXPECT_EQ(farm.game->GetWelcomeBackReward(), 5) << "text that does not parse is no time away";
}

TEST(Controller, LogOutTimeTextAndWelcomeBackPromptOncePerRun) {
    EXPECT_EQ(GameLogicController::FormatLogOutTime({2026, 3, 7, 8, 5, 9}), "03/07/2026 08:05:09");
    auto back = GameLogicController::ParseLogOutTime("12/31/2025 23:59:58");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (nf::DateTime{2025, 12, 31, 23, 59, 58}));
    for (const char* bad : {"", "2025-12-31 23:59:58", "13/01/2025 10:00:00", "12/31/2025 23:59:58 PM"})
        EXPECT_FALSE(GameLogicController::ParseLogOutTime(bad)) << bad;

    {
        Farm farm;
        farm.store.logout() = "03/01/2026 09:00:00";
        farm.events.listen(EventID::OnOpenWBReward);
        farm.addController();
        farm.frames(2);
        EXPECT_EQ(farm.events.count(EventID::OnOpenWBReward), 1);
        farm.game->LoadWelcomeBackReward();
        EXPECT_EQ(farm.events.count(EventID::OnOpenWBReward), 1) << "a second request changes nothing";

        const nf::DateTime now{2026, 3, 2, 18, 30, 0};
        farm.rt.localClock().setSource([now] { return now.toSeconds(); });
        // Each of focus loss, pause and resume writes the log-out file at once.
        const std::filesystem::path file = SaveObjectBinaryF::PathFor(SaveTimeData::pathNamePlayerData);
        auto writes = [&](auto change) {
            std::filesystem::remove(file);
            change();
            farm.frames(1);
            return TestStore::savedLogout();
        };
        EXPECT_EQ(writes([&] { farm.rt.setFocus(false); }), "03/02/2026 18:30:00");
        EXPECT_EQ(writes([&] { farm.rt.setPaused(true); }), "03/02/2026 18:30:00");
        EXPECT_EQ(writes([&] { farm.rt.setPaused(false); }), "03/02/2026 18:30:00");
    }

    Farm learner;
    learner.store.tutorial() = 5;
    learner.store.logout() = "03/01/2026 09:00:00";
    learner.events.listen(EventID::OnOpenWBReward);
    learner.addController();
    learner.frames(2);
    EXPECT_EQ(learner.events.count(EventID::OnOpenWBReward), 0) << "not while the tutorial runs";
}

TEST(Controller, TutorialStateAtStartUpAndItsCountdown) {
    struct Case {
        int32_t stored;
        bool complete;
        int32_t indexAfterCountdown;
    };
    for (const Case& c :
         {Case{0, false, 1}, Case{4, false, 4}, Case{6, false, 6}, Case{7, true, 7}, Case{8, true, 8}}) {
        Farm farm;
        farm.store.tutorial() = c.stored;
        farm.addController();
        farm.frames(1);
        EXPECT_EQ(farm.game->IsCompleteTutorial(), c.complete) << c.stored;
        farm.game->SetIsOpenUIPanel(true);
        farm.frames(10 * 60);
        EXPECT_FALSE(farm.game->isStartTutorial()) << "the countdown waits while a panel is open";
        farm.game->SetIsOpenUIPanel(false);
        farm.frames(5 * 60 + 2);
        EXPECT_EQ(farm.game->isStartTutorial(), !c.complete) << c.stored;
        EXPECT_EQ(farm.game->TutorialIndex(), c.indexAfterCountdown) << c.stored;
        EXPECT_EQ(farm.store.tutorial(), c.stored) << "nothing is stored by the countdown";
    }
    Farm farm;
    farm.store.tutorial() = 1;
    farm.events.listen(EventID::OnPlayTutorial1);
    farm.addController();
    farm.frames(5 * 60 + 3);
    EXPECT_TRUE(farm.game->IsTutoring());
    EXPECT_GE(farm.events.count(EventID::OnPlayTutorial1), 1)
        << "the step is played every frame while it shows";
}

TEST(Controller, LateDaysRepeatTheLastWeekOfChallenges) {
    Farm farm;
    for (int day = 1; day <= 31; ++day) {
        BeastChallenge c;
        c.DayCount = day;
        farm.store.challenges.push_back(c);
    }
    // The index counts from 0 while DayCount counts from 1, so 30 is the last entry of the list
    // and 31 the first day past it.
    EXPECT_EQ(DataHolder::GetBeastChallengeData(0)->DayCount, 1);
    EXPECT_EQ(DataHolder::GetBeastChallengeData(30)->DayCount, 31);
    std::set<int32_t> seen;
    // Past the end the entry is drawn at random from the last six. With 400 draws it is
    // practically certain that each of the six turns up.
    for (int i = 0; i < 400; ++i)
        seen.insert(DataHolder::GetBeastChallengeData(31 + i % 50)->DayCount);
    EXPECT_EQ(seen, (std::set<int32_t>{26, 27, 28, 29, 30, 31}));
    EXPECT_EQ(DataHolder::GetBeastChallengeData(-1), nullptr);
    farm.store.challenges.resize(5);
    EXPECT_EQ(DataHolder::GetBeastChallengeData(7), nullptr) << "too short for the draw";
}

TEST(Controller, AdsIdentifierAndTestModeAreSettingsOverTheSceneDefaults) {
    {
        Farm farm;
        farm.addController();
        farm.frames(1);
        EXPECT_EQ(farm.game->myGameID, "5512347");
        EXPECT_TRUE(farm.game->testMode);
    }
    Farm farm;
    // The settings are written before the controller's first frame, when it reads them over the
    // scene's values.
    farm.rt.settings().setString("AdsGameId", "7654321");
    farm.rt.settings().setInt("AdsTestMode", 0);
    farm.addController();
    farm.frames(1);
    EXPECT_EQ(farm.game->myGameID, "7654321");
    EXPECT_FALSE(farm.game->testMode);
}

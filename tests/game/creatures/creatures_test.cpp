// Scenario tests of the creatures on the real farm: animals, beasts and pets driven frame by frame.

#include "tests/game/RealFarm.h"

#include "engine/anim/Animator.h"
#include "game/creatures/Agent.h"
#include "game/services/AudioManager.h"

#include <algorithm>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {
// Gives 1 or 2 for the idle pose the animator holds and 0 for neither. The first pose wins if both
// flags are set.
int pose(NPCAnimal& a) {
    if (a.Anim()->getBool("isIdle1"))
        return 1;
    return a.Anim()->getBool("isIdle2") ? 2 : 0;
}
} // namespace

// Walks the whole animal catalogue, so a template whose kind or level disagrees with its record
// fails under that record's name.
TEST(Animals, TemplatesMatchTheirCatalogueRecordsAndStartIdle) {
    SettledFarm farm;
    farm.clearFarm();
    for (const Animal& record : DataHolder::GetAnimalFromAnimalPoolData()->list()) {
        // No frame runs inside this loop, so the animals can share one spot and each is still in
        // state None when it is checked.
        NPCAnimal* animal = farm.placeAnimal(record.animalTagType, {0, 0});
        ASSERT_NE(animal, nullptr) << record.animalName;
        EXPECT_EQ(animal->objectType, record.objectType) << record.animalName;
        EXPECT_EQ(animal->level, record.animalLevel) << record.animalName;
        EXPECT_EQ(animal->object().tag(), "Animal");
        EXPECT_EQ(animal->State(), AnimalState::None) << "the first frame starts it";
    }
    farm.day(2);
    for (auto* a : farm.activeWith<NPCAnimal>())
        EXPECT_EQ(a->State(), AnimalState::Idle);
}

// Each round measures one idle spell and the walk after it. A walk ends in Idle, which is where
// the next round starts counting.
TEST(Animals, IdleThreeToSevenSecondsThenWalkToAWanderPointAndBack) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Sheep1, {1, -1});
    ASSERT_NE(hen, nullptr);
    for (int round = 0; round < 4; ++round) {
        int idleFrames = 0;
        // The limit of nine seconds lies above the longest allowed idle, so an animal that never
        // walks fails the assertion below instead of looping for ever.
        while (hen->State() != AnimalState::Walk && idleFrames < 60 * 9) {
            farm.day();
            ++idleFrames;
        }
        ASSERT_EQ(hen->State(), AnimalState::Walk);
        // Three to seven seconds are 180 to 420 frames; the four extra frames allow for the
        // changes of state.
        EXPECT_GE(idleFrames, 3 * 60) << "round " << round;
        EXPECT_LE(idleFrames, 7 * 60 + 4) << "round " << round;
        // Read at the start of the walk and kept, because the arrival is measured against this
        // point after the walk has ended.
        const nf::Vec2 goal = hen->Target();
        EXPECT_GE(goal.x, -4.0f);
        EXPECT_LE(goal.x, 7.0f);
        EXPECT_GE(goal.y, -4.0f);
        EXPECT_LE(goal.y, 2.0f);
        int walkFrames = 0;
        float lag = 0;
        while (hen->State() == AnimalState::Walk && walkFrames < 60 * 20) {
            farm.day();
            ++walkFrames;
            // Keeps the worst gap of the whole walk. An animal walks 1 unit per second, so one
            // frame's step is 1/60 of a unit.
            lag = std::max(lag, (hen->Position() - hen->GetAgent()->Position()).magnitude());
        }
        // The body stands where its agent is (at most the agent's step of this frame behind).
        EXPECT_LE(lag, 1.0f / 60 + 1e-4f);
        EXPECT_GT(walkFrames, 1);
        EXPECT_EQ(hen->State(), AnimalState::Idle);
        // The limit is on the squared distance: 0.35 means the animal may stop up to about 0.59
        // units short of its goal.
        EXPECT_LT((hen->Position() - goal).sqrMagnitude(), 0.3f + 0.05f);
        // Drawn by its height: depth 10 × y.
        EXPECT_NEAR(hen->transform().position().z, 10 * hen->Position().y, 0.2f);
    }
}

// Sleep must not depend on being present when night fell. The test adds animals later in the same
// night, by every way a pooled object can arrive.
TEST(Animals, AnAnimalThatArrivesAtNightFallsAsleepToo) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* first = farm.placeAnimal(TagType::Chicken1, {0, 0});
    ASSERT_NE(first, nullptr);
    farm.night(3);
    ASSERT_TRUE(first->IsSleep());
    // Freed and new pooled objects, and one of another kind, after the nightly pass saw the farm.
    const size_t pooled = farm.pools().GetPoolInfo(TagType::Chicken1)->itemPool.size();
    std::vector<NPCAnimal*> late;
    // The first chicken already uses one pooled object, so placing as many again as the pool holds
    // must run out of free ones. With a pool of 5, at most 4 are free and the fifth placement
    // makes a new object.
    for (size_t i = 0; i < pooled; ++i)
        late.push_back(farm.placeAnimal(TagType::Chicken1, {float(i), 0}));
    late.push_back(farm.placeAnimal(TagType::Cow1, {-1, 0}));
    ASSERT_GT(farm.pools().GetPoolInfo(TagType::Chicken1)->itemPool.size(), pooled) << "the pool grew";
    farm.night(3);
    for (NPCAnimal* a : late) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->IsSleep());
        EXPECT_EQ(a->State(), AnimalState::Sleep);
    }
}

// An egg is made due just before nightfall, so it has to wait out the whole night. That shows both
// that nothing is laid in the dark and that the debt is kept until morning.
TEST(Animals, SleepAtNightWakeByDayAndProduceOnlyByDayInTheFirstPose) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {0, 0});
    ASSERT_NE(hen, nullptr);
    farm.day(2);
    hen->isSpawnItem = true; // due now
    farm.night(3);
    EXPECT_EQ(hen->State(), AnimalState::Sleep);
    EXPECT_TRUE(hen->IsSleep());
    EXPECT_TRUE(hen->Anim()->getBool("isSleep"));
    // Taken once the hen is asleep and compared exactly after another 720 night frames, so even
    // one frame of countdown would show.
    const float cooldown = hen->_timeCooldownItemSpawn;
    farm.night(60 * 12);
    EXPECT_EQ(hen->State(), AnimalState::Sleep) << "asleep all night";
    EXPECT_TRUE(farm.items(ItemType::NormalEgg).empty()) << "nothing laid at night";
    EXPECT_EQ(hen->_timeCooldownItemSpawn, cooldown) << "the countdown stops at night";

    // Morning: awake and idle again; the due egg comes in the first pose only.
    int frames = 0, laidInPose = 0;
    // The egg may wait through several idle spells until the hen takes the first pose, so the
    // search runs for up to a minute.
    while (farm.items(ItemType::NormalEgg).empty() && frames < 60 * 60) {
        farm.day();
        ++frames;
        if (frames == 3) {
            EXPECT_FALSE(hen->IsSleep());
            EXPECT_NE(hen->State(), AnimalState::Sleep);
        }
        // The pose has to be read in the very frame the egg appears, since a later frame may
        // already have changed it.
        if (!farm.items(ItemType::NormalEgg).empty())
            laidInPose = pose(*hen); // the idle routine that laid it set its pose this frame
    }
    ASSERT_FALSE(farm.items(ItemType::NormalEgg).empty()) << "the due egg was never laid";
    EXPECT_EQ(laidInPose, 1);
    EXPECT_FALSE(hen->isSpawnItem);
    // The countdown starts again at the full interval and may have run for a frame, about 0.017
    // seconds, which the tolerance covers.
    EXPECT_NEAR(hen->_timeCooldownItemSpawn, hen->_timeIntervalItemSpawn, 0.05f);
    // Laid below and to the right of the hen.
    ItemCollecting* egg = farm.items(ItemType::NormalEgg)[0];
    const nf::Vec2 d = egg->Position() - hen->Position();
    EXPECT_EQ(egg->ItemValue(), 1);
    EXPECT_GE(d.x, 0.2f - 0.6f); // the hen may have taken a step since
    EXPECT_LE(d.y, 0.6f);
}

// Calls the spawning methods directly, so neither the pose nor the wait for a due time plays a
// part. Only the number of extra items and the time of day vary.
TEST(Animals, ExtraItemZeroAndBelowAndForcedProduction) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {0, 0});
    ASSERT_NE(hen, nullptr);
    farm.day(2);
    struct Case {
        int extra;
        bool dueAfter;
        bool cooldownReset;
        size_t eggs;
    };
    // With 0 the debt is dropped but the countdown is left alone; with -1 nothing changes and the
    // item stays due; with 2 two eggs are laid and the countdown starts again.
    for (Case c : {Case{0, false, false, 0}, Case{-1, true, false, 0}, Case{2, false, true, 2}}) {
        // Clearing removes the eggs of the last case but also takes the hen off the farm, so the
        // hen and its agent are both switched on again.
        farm.clearFarm();
        hen->object().setActive(true);
        hen->GetAgent()->object().setActive(true);
        hen->_extraItem = c.extra;
        hen->isSpawnItem = true;
        // Starting from 0 makes a restarted countdown, which equals the full interval, easy to
        // tell from an untouched one.
        hen->_timeCooldownItemSpawn = 0;
        hen->ItemSpawning();
        EXPECT_EQ(hen->isSpawnItem, c.dueAfter) << c.extra;
        EXPECT_EQ(hen->_timeCooldownItemSpawn, c.cooldownReset ? hen->_timeIntervalItemSpawn : 0.0f)
            << c.extra;
        EXPECT_EQ(farm.items(ItemType::NormalEgg).size(), c.eggs) << c.extra;
    }

    // Forced: by day even asleep, leaving the countdown alone; by night nothing.
    farm.clearFarm();
    hen->object().setActive(true);
    hen->GetAgent()->object().setActive(true);
    hen->_extraItem = 1;
    // A value that is neither 0 nor freshly restarted; it must still be exactly 4 after the forced
    // egg.
    hen->_timeCooldownItemSpawn = 4;
    farm.night(2);
    hen->ForceSpawnItem();
    EXPECT_TRUE(farm.items(ItemType::NormalEgg).empty());
    // Only the flag changes and no frame runs, so the hen is still asleep although it is day. That
    // is the state the next call needs.
    farm.controller().SetIsDay(true);
    ASSERT_TRUE(hen->IsSleep());
    hen->ForceSpawnItem();
    EXPECT_EQ(farm.items(ItemType::NormalEgg).size(), 1u);
    EXPECT_EQ(hen->_timeCooldownItemSpawn, 4.0f);
}

// Breeding is brought forward by shortening the countdown; the hen then produces the young one
// through its own routine.
TEST(Animals, OffspringPlacesAYoungAnimalOfTheKind) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken3, {0, 0});
    ASSERT_NE(hen, nullptr);
    ASSERT_GT(hen->_timeIntervalAnimalSpawn, 0) << "the crested hen breeds";
    farm.day(2);
    // 0.05 seconds is three frames, so the rest of the wait is for the hen's behaviour to act on
    // it.
    hen->_timeCooldownAnimalSpawn = 0.05f; // nearly due
    int frames = 0;
    while (farm.activeWith<NPCAnimal>().size() < 2 && frames < 60 * 40) {
        farm.day();
        ++frames;
    }
    std::vector<NPCAnimal*> all = farm.activeWith<NPCAnimal>();
    ASSERT_EQ(all.size(), 2u);
    // The order of the list is not relied on: whichever entry is not the parent is the chick.
    NPCAnimal* chick = all[0] == hen ? all[1] : all[0];
    EXPECT_EQ(chick->objectType, ObjectType::Chickens);
    // The parent was placed as Chicken3, yet its young starts at level 1.
    EXPECT_EQ(chick->level, 1);
    EXPECT_FALSE(hen->isSpawnAnimal);
    EXPECT_NEAR(hen->_timeCooldownAnimalSpawn, hen->_timeIntervalAnimalSpawn, 0.05f);
}

// The same call is made by night and by day with 60 frames after each, so the time of day is what
// decides.
TEST(Animals, MergeByDayVanishesAfterTheDisappearClipAndNotByNight) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Sheep1, {0, 0});
    ASSERT_NE(hen, nullptr);
    farm.night(2);
    hen->SetupMergeState(AnimalState::Merge);
    farm.night(60);
    EXPECT_TRUE(hen->object().activeSelf()) << "a merge at night does nothing";
    farm.day(2);
    hen->SetupMergeState(AnimalState::Merge);
    farm.day(60);
    EXPECT_FALSE(hen->object().activeSelf()) << "the disappear clip ends by taking it off the farm";
    // The agent is an object of its own and has to leave the farm with the animal.
    EXPECT_FALSE(hen->GetAgent()->object().activeSelf());
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

// Sets the state and calls HandleState by hand, which replaces whatever the cow was doing. The
// second half drives its agent alone.
TEST(Character, StatesWithoutARoutineStandStillAndAnAgentKeepsGoingUntilStopped) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* cow = farm.placeAnimal(TagType::Cow1, {0, 0});
    ASSERT_NE(cow, nullptr);
    farm.day(2);
    for (AnimalState still : {AnimalState::Merge, AnimalState::Attack, AnimalState::SpawnItem}) {
        cow->_state = still;
        cow->HandleState();
        const nf::Vec2 at = cow->Position();
        // Eight seconds is longer than the longest idle of seven, so an idle routine left running
        // would have sent the cow walking by now.
        farm.day(60 * 8);
        EXPECT_EQ(cow->State(), still);
        EXPECT_LT((cow->Position() - at).magnitude(), 0.02f) << int(still);
    }
    Agent* agent = cow->GetAgent();
    cow->_state = AnimalState::Merge;
    cow->HandleState();
    // A target alone gives the agent no velocity; it sets off only after SetSingleDestination
    // below.
    agent->SetTarget({3, 0});
    farm.day(30);
    EXPECT_LT(agent->Position().x, 0.02f) << "no velocity, no travel";
    // At 7 units per second a step is about 0.117, and 3 divided by that is no whole number. Sixty
    // frames cover about 7 units, well past the destination at 3.
    agent->SetSpeed(7); // steps that never land on the destination itself
    agent->SetPosition({0, 0});
    agent->SetSingleDestination();
    farm.day(60);
    EXPECT_GT(agent->Position().x, 5.5f) << "nobody stopped it: it went on past its destination";
    agent->Stop();
    const float x = agent->Position().x;
    farm.day(10);
    EXPECT_EQ(agent->Position().x, x);
}

// The last sound played serves as the witness for a tap: another sound is set first, so a tap that
// counts is seen to change it to 0.
TEST(Character, TapsWaitForTheTutorialAndDropTheChanceCoin) {
    SettledFarm farm;
    farm.clearFarm();
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {0, -2});
    ASSERT_NE(hen, nullptr);
    farm.day(2);
    hen->_state = AnimalState::Merge; // stands still to be tapped
    hen->HandleState();
    const nf::Vec2 on = hen->Position() + nf::Vec2{0, 0.35f};
    AudioManager::Instance()->PlaySoundAtIndex(1); // some other sound first
    ASSERT_EQ(AudioManager::Instance()->LastSoundPlayed(), 1);

    // By day, in a tutorial that ignores taps: nothing at all, not even the tap sound.
    farm.controller().SetIsTutoring(true);
    farm.controller().SetIsIgnoreClickEvent(true);
    // With about one coin in ten taps, 200 taps without any would be next to impossible by chance,
    // so an empty farm shows that the taps were ignored.
    for (int i = 0; i < 200; ++i) {
        farm.tapWorld(on);
        farm.day(1);
    }
    EXPECT_TRUE(farm.items(ItemType::Coin).empty());
    EXPECT_EQ(AudioManager::Instance()->LastSoundPlayed(), 1) << "no tap sound";
    farm.setTutorial(8);
    farm.tapWorld(on);
    farm.day(1);
    EXPECT_EQ(AudioManager::Instance()->LastSoundPlayed(), 0) << "the tap sound, once taps count";

    // Night taps: no sound, but coins one time in about ten, worth 1 to 4.
    farm.night(2);
    // The daytime tap just above may have dropped a coin; it must be gone before the night's coins
    // are counted.
    for (auto* coin : farm.items(ItemType::Coin))
        coin->object().setActive(false);
    AudioManager::Instance()->PlaySoundAtIndex(1);
    const int sound = AudioManager::Instance()->LastSoundPlayed();
    int coins = 0;
    // About 100 coins are expected from 1010 taps. The limits of 60 and 150 are wide enough that
    // chance alone hardly ever breaks them.
    const int taps = 1010;
    for (int i = 0; i < taps; ++i) {
        farm.tapWorld(on);
        // Each coin is switched off once counted, or the next tap would find and count it again.
        for (auto* coin : farm.items(ItemType::Coin)) {
            ++coins;
            EXPECT_GE(coin->ItemValue(), 1);
            EXPECT_LE(coin->ItemValue(), 4);
            coin->object().setActive(false);
        }
    }
    EXPECT_EQ(AudioManager::Instance()->LastSoundPlayed(), sound) << "no tap sound at night";
    EXPECT_GT(coins, 60);
    EXPECT_LT(coins, 150);
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

// Compares the number of running routines with a count taken on the empty farm, so a behaviour
// started twice shows up as one too many.
TEST(Character, TheFirstFrameStartsOneBehaviourRoutine) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(3);
    const size_t before = farm.rt.routines().running();
    NPCAnimal* sheep = farm.placeAnimal(TagType::Sheep1, {0, 0});
    ASSERT_NE(sheep, nullptr);
    farm.day(1);
    EXPECT_EQ(sheep->State(), AnimalState::Idle);
    EXPECT_EQ(farm.rt.routines().running(), before + 1) << "one idle routine, not two side by side";
    // Night and morning restart the behaviour; still one routine.
    farm.night(5);
    // Each change of the time of day must end the old routine before starting its own; otherwise
    // the count would grow with every night.
    farm.day(5);
    EXPECT_EQ(farm.rt.routines().running(), before + 1);
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(CreatureScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of the animals on the farm did not run";
}
#endif

// A returning player's day and night on the real farm with the real clock: eggs laid, tapped and
// credited, a merge, and a night in which beasts carry animals off and a tapped beast runs away.

#include "tests/game/RealFarm.h"

#include <algorithm>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

TEST(Story, AReturningPlayersDayAndNight) {
    SettledFarm farm(8, true);
    DayNightControl* clock = farm.rt.findObjectOfType<DayNightControl>();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->isDay());
    DataHolderPlayer::AddPlayerDayCounting(3); // the fourth day: three beasts tonight
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(farm.placeAnimal(TagType::Chicken1, {-2.0f + i, -1.0f + 0.5f * (i % 2)}), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(farm.placeAnimal(TagType::Sheep1, {-2.0f + 2 * i, -3.0f}), nullptr);

    auto count = [&](ObjectType type, int level) {
        int n = 0;
        for (auto* a : farm.activeWith<NPCAnimal>())
            if (a->objectType == type && a->level == level)
                ++n;
        return n;
    };

    // By day: a merge of the five hens into one of the next tier, and eggs to tap.
    const int32_t eggs = DataHolderPlayer::LoadPlayerEgg();
    int tapped = 0;
    bool merged = false;
    for (int frame = 0; frame < 60 * 40 && clock->isDay(); ++frame) {
        farm.frames(1);
        merged = merged || count(ObjectType::Chickens, 2) > 0;
        if (tapped < 3)
            for (auto* egg : farm.items(ItemType::NormalEgg))
                if (!egg->IsCollected()) {
                    farm.tapWorld(egg->Position() + nf::Vec2{0, 0.2f});
                    tapped += egg->IsCollected() ? 1 : 0;
                    break;
                }
    }
    EXPECT_TRUE(merged) << "five hens of a tier merge by day";
    EXPECT_GT(tapped, 0) << "eggs were laid and tapped";
    farm.frames(30);
    EXPECT_GE(DataHolderPlayer::LoadPlayerEgg(), eggs + tapped) << "every tapped egg was credited";

    // On to the night.
    for (int frame = 0; frame < 60 * 120 && clock->isDay(); ++frame)
        farm.frames(1);
    ASSERT_FALSE(clock->isDay());
    farm.frames(2);
    for (auto* a : farm.activeWith<NPCAnimal>())
        EXPECT_TRUE(a->IsSleep()) << "animals sleep at night";

    const size_t caughtBefore = size_t(DataHolder::LoadPlayerAnimalCatched()->Count());
    bool chasedAway = false;
    int beastsSeen = 0;
    std::vector<const NPCEnemy*> seen;
    for (int frame = 0; frame < 60 * 120 && !clock->isDay(); ++frame) {
        farm.frames(1);
        for (auto* beast : farm.activeWith<NPCEnemy>()) {
            if (std::find(seen.begin(), seen.end(), beast) == seen.end()) {
                seen.push_back(beast);
                ++beastsSeen;
            }
            // The first beast of the night is tapped until it runs.
            if (beast == seen.front() && beast->State() != AnimalState::Run &&
                beast->State() != AnimalState::None && frame % 3 == 0) {
                farm.tapWorld(beast->Position() + nf::Vec2{0, 0.5f});
                if (beast->State() == AnimalState::Run && beast->Hp() == 0)
                    chasedAway = true;
            }
        }
    }
    EXPECT_GT(beastsSeen, 1) << "beasts came in the night";
    EXPECT_TRUE(chasedAway) << "a tapped beast ran away";
    EXPECT_GT(size_t(DataHolder::LoadPlayerAnimalCatched()->Count()), caughtBefore)
        << "beasts carried animals off";
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(StoryScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of a night on the farm did not run";
}
#endif

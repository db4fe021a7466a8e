// Scenario tests of the pets on the real farm: the husky's chase and bite, the rabbit's rounds and
// the unicorn's pose.

#include "tests/game/RealFarm.h"

#include "game/creatures/Agent.h"

#include <algorithm>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {
const Pet* petRecord(PetType type) {
    for (const Pet& p : DataHolder::GetPetFromPetPoolData()->list())
        if (p.petType == type)
            return &p;
    return nullptr;
}
template <class T> T* placePet(RealFarm& farm, PetType type, TagType tag, nf::Vec2 at) {
    const Pet* record = petRecord(type);
    if (!record)
        return nullptr;
    DataHolderPlayer::AddPlayerPet(*record);
    farm.pools().LoadPet(record, tag, at);
    return dynamic_cast<T*>(farm.pools().newPet);
}
} // namespace

TEST(Pets, TheHuskyChasesTheNearestHuntingBeastBitesAndChoosesAgain) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    auto* husky = placePet<HuskyPet>(farm, PetType::Husky, TagType::Husky, {-3, -3});
    ASSERT_NE(husky, nullptr);
    NPCEnemy* near = farm.placeBeast(BeastType::Wolf2, {0, -3});
    NPCEnemy* far = farm.placeBeast(BeastType::Fox2, {6, 1});
    ASSERT_TRUE(near && far);
    farm.night(70); // past the beasts' first pause: both walking
    const int32_t nearHp = near->Hp();
    int bitten = -1;
    for (int frame = 0; frame < 60 * 6 && bitten < 0; ++frame) {
        farm.night();
        // Its target follows the nearest beast that is walking or carrying, frame by frame.
        const NPCEnemy* expected = nullptr;
        float best = 0;
        for (NPCEnemy* b : {near, far}) {
            if (!b->object().activeSelf() ||
                (b->State() != AnimalState::Walk && b->State() != AnimalState::MoveCatch))
                continue;
            const float d = (b->transform().position() - husky->transform().position()).sqrMagnitude();
            if (!expected || d < best) {
                expected = b;
                best = d;
            }
        }
        if (expected && husky->IsChasing())
            EXPECT_LT((husky->Target() - expected->Position()).magnitude(), 0.2f) << "frame " << frame;
        if (near->Hp() < nearHp)
            bitten = frame;
    }
    ASSERT_GE(bitten, 0) << "the husky never bit the nearer beast";
    const auto pet = DataHolderPlayer::LoadPlayerPetDataAtID(husky->petID);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(near->Hp(), std::max(0, nearHp - pet->damageAttack));
    EXPECT_FALSE(husky->IsChasing()) << "biting";
    // After the bite clip it runs again while a beast hunts, else it idles.
    farm.night(30);
    const bool hunting = (near->object().activeSelf() && near->State() == AnimalState::Walk) ||
                         (far->object().activeSelf() && far->State() == AnimalState::Walk);
    EXPECT_EQ(husky->State(), hunting ? AnimalState::Run : AnimalState::Idle);
}

TEST(Pets, TheRabbitCollectsItemsOneAfterAnotherNearestFirst) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(2);
    auto* rabbit = placePet<RatPet>(farm, PetType::Rabit, TagType::Rabbit, {-3, -3});
    ASSERT_NE(rabbit, nullptr);
    std::vector<ItemCollecting*> eggs = {farm.spawnItem(ItemType::NormalEgg, 1, {4, 1}),
                                         farm.spawnItem(ItemType::NormalEgg, 1, {-1, -2}),
                                         farm.spawnItem(ItemType::NormalEgg, 1, {2, 0})};
    for (auto* e : eggs)
        ASSERT_NE(e, nullptr);
    const int32_t before = DataHolderPlayer::LoadPlayerEgg();
    std::vector<ItemCollecting*> order;
    for (int frame = 0; frame < 60 * 20 && order.size() < eggs.size(); ++frame) {
        farm.day();
        for (auto* e : eggs)
            if (e->IsCollected() && std::find(order.begin(), order.end(), e) == order.end())
                order.push_back(e);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], eggs[1]);
    EXPECT_EQ(order[1], eggs[2]);
    EXPECT_EQ(order[2], eggs[0]);
    farm.day(60);
    EXPECT_EQ(DataHolderPlayer::LoadPlayerEgg(), before + 3);
    EXPECT_NE(rabbit->State(), AnimalState::Run) << "nothing left to run to";
    // One decision after each pick-up: the hop that plays meanwhile does not decide again.
    EXPECT_EQ(rabbit->DecisionsAfterCollecting(), 3);
}

TEST(Pets, TheUnicornsPoseMakesHensWithinFourUnitsLayByDayOnly) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(2);
    auto* unicorn = placePet<UnicornPet>(farm, PetType::Unicorn, TagType::Unicorn, {0, -1});
    ASSERT_NE(unicorn, nullptr);
    auto prepare = [](NPCAnimal* a) {
        a->_extraItem = 1;
        a->_itemType = ItemType::NormalEgg;
    };
    NPCAnimal* outside = farm.placeAnimal(TagType::Chicken1, {5.5f, -1});
    NPCAnimal* sheep = farm.placeAnimal(TagType::Sheep1, {1, -1});
    ASSERT_TRUE(outside && sheep);
    prepare(outside);
    const TagType tiers[] = {TagType::Chicken1, TagType::Chicken2, TagType::Chicken3, TagType::Chicken4};
    for (int i = 0; i < 12; ++i) {
        NPCAnimal* hen = farm.placeAnimal(tiers[i % 4], {-1.5f + 0.25f * i, -1.5f + 0.1f * (i % 3)});
        ASSERT_NE(hen, nullptr);
        prepare(hen);
    }
    farm.day(2);
    const size_t eggsBefore = farm.items(ItemType::NormalEgg).size();
    const size_t woolBefore = farm.items(ItemType::Wool).size();
    // At night the pose lays nothing.
    farm.night(2);
    unicorn->SetActiveStateForUnicorn();
    EXPECT_EQ(farm.items(ItemType::NormalEgg).size(), eggsBefore);
    farm.day(2);
    unicorn->SetActiveStateForUnicorn();
    // Thirteen animals inside the circle: ten colliders at most, in the order they came on the farm,
    // and the sheep (placed before the hens) takes one of the ten.
    EXPECT_EQ(farm.items(ItemType::NormalEgg).size(), eggsBefore + 9);
    EXPECT_EQ(farm.items(ItemType::Wool).size(), woolBefore) << "sheep are not affected";
    // The pose ends by going back to idling.
    farm.day(90);
    EXPECT_NE(unicorn->State(), AnimalState::None);
    EXPECT_TRUE(unicorn->State() == AnimalState::Idle || unicorn->State() == AnimalState::Walk);
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(PetScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of the pets did not run";
}
#endif

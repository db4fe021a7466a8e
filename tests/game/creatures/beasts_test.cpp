// Scenario tests of the beasts on the real farm at night: prey, bites, carrying off, taps and flight.

#include "tests/game/RealFarm.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/creatures/Agent.h"

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;

namespace {
// The list may already hold entries, so the tests take this count before the scene and check the
// difference afterwards.
size_t caughtCount() {
    return size_t(DataHolder::LoadPlayerAnimalCatched()->Count());
}

// Night frames until the beast has left the farm (or the limit).
int untilGone(RealFarm& farm, NPCEnemy* beast, int limit = 60 * 40) {
    // Reaching the limit is no failure here: the loop just stops, after 2400 frames by default, so
    // a caller still has to check that the beast is inactive. The beast must not be null.
    int n = 0;
    while (beast->object().activeSelf() && n < limit) {
        farm.night();
        ++n;
    }
    return n;
}

// Gives -1 when the player holds no such entry, which keeps a missing achievement apart from one
// that stands at 0; the tests assert a value of at least 0 before they compare differences.
int32_t achievement(ObjectType type, ActionType action) {
    auto entry = DataHolderPlayer::LoadPlayerArchivementDataAtType(type, action);
    return entry ? entry->CurrentValue() : -1;
}
} // namespace

// Clearing the farm first leaves the fox nothing to hunt, so it takes the wander branch. The test
// follows it through Idle, Walk and Run and then off the farm.
TEST(Beasts, WithNoPreyWalkToAWanderPointPauseOneSecondAndFlee) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {7.8f, -1});
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(fox->object().tag(), "Enemy");
    farm.night(1);
    EXPECT_EQ(fox->State(), AnimalState::Idle);
    EXPECT_EQ(fox->Prey(), nullptr);
    // The wander point is already chosen in the first frame, while the fox is still idle.
    const nf::Vec2 point = fox->Target();
    EXPECT_TRUE(point.x >= -4 && point.x <= 7 && point.y >= -4 && point.y <= 2) << point.x << "," << point.y;
    // Walk there, then a pause of one second before the flight.
    int frames = 0, arrived = -1;
    // Thirty seconds is the ceiling; if the fox never runs, the assertion after the loop fails
    // instead of the test hanging.
    while (fox->State() != AnimalState::Run && frames < 60 * 30) {
        farm.night();
        ++frames;
        // Zero velocity while the state is still Walk marks the arrival, and only the first such
        // frame is kept. Asking for more than 70 frames keeps the beast's opening pause from being
        // taken for it.
        if (arrived < 0 && fox->State() == AnimalState::Walk &&
            fox->GetAgent()->Velocity() == nf::Vec2{0, 0} && frames > 70)
            arrived = frames;
    }
    ASSERT_EQ(fox->State(), AnimalState::Run);
    ASSERT_GE(arrived, 0);
    // Sixty frames make one second, so a pause of 57 to 63 frames passes.
    EXPECT_NEAR(frames - arrived, 60, 3) << "one second's pause";
    const size_t before = caughtCount();
    untilGone(farm, fox);
    EXPECT_FALSE(fox->object().activeSelf()) << "it left through an exit";
    EXPECT_FALSE(fox->GetAgent()->object().activeSelf());
    EXPECT_EQ(caughtCount(), before);
}

// The wolf stands at (0, 2) and the cows at (-2, -3) and (2, -3), so both squared distances are 4
// + 25 = 29 and only the order of the candidates can decide.
TEST(Beasts, EqualDistancesChooseTheFirstCandidateAndMarkIt) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* first = farm.placeAnimal(TagType::Cow1, {-2, -3});
    NPCAnimal* second = farm.placeAnimal(TagType::Cow1, {2, -3});
    ASSERT_TRUE(first && second);
    NPCEnemy* wolf = farm.placeBeast(BeastType::Wolf1, {0, 2});
    ASSERT_NE(wolf, nullptr);
    farm.night(1);
    EXPECT_EQ(wolf->Prey(), first);
    EXPECT_TRUE(first->OnTarget());
    EXPECT_FALSE(second->OnTarget());
    EXPECT_EQ(wolf->Target(), first->Position());
    // A second beast takes the animal no beast has chosen.
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {-2, 2});
    // The fox stands right above the first cow, 5 units away, while the second is about 6.4 away.
    // It still takes the second, so an animal already marked is passed over even when it is
    // nearer.
    farm.night(1);
    EXPECT_EQ(fox->Prey(), second);
}

// The hen is 4.8 units from the fox and the sheep about 11, so the hen is bitten first. The sheep
// stays on the farm to show that the fox does not go on hunting once it is full.
TEST(Beasts, ACountOfOneHeadsOutAfterOneCatchAndTheCatchIsRecorded) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken2, {3, -1});
    NPCAnimal* other = farm.placeAnimal(TagType::Sheep1, {-3, -3});
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {7.8f, -1});
    ASSERT_TRUE(hen && other && fox);
    const size_t before = caughtCount();
    int frames = 0;
    // The bite takes the hen off the farm at once, long before the fox leaves, so the hen's active
    // flag tells when it happened.
    while (hen->object().activeSelf() && frames < 60 * 20) {
        farm.night();
        ++frames;
    }
    ASSERT_FALSE(hen->object().activeSelf()) << "bitten";
    // Carried in its jaws: the catch's own picture, shown.
    ASSERT_NE(fox->_carry.get(), nullptr);
    EXPECT_EQ(fox->_carry->color().a, 1.0f);
    EXPECT_EQ(fox->_carry->sprite(),
              hen->object().find("Body")->getComponent<nf::SpriteRenderer>()->sprite());
    farm.night(40); // the catch clip
    EXPECT_EQ(fox->State(), AnimalState::MoveCatch) << "full after one: off to the exit";
    EXPECT_TRUE(other->object().activeSelf());
    // A full beast must not mark another animal, or that animal would stay reserved for a hunt
    // that never comes.
    EXPECT_FALSE(other->OnTarget());
    untilGone(farm, fox);
    EXPECT_FALSE(fox->object().activeSelf());
    // This has to hold before the last entry is read: with at least one entry, Count() - 1 is a
    // valid index.
    ASSERT_EQ(caughtCount(), before + 1);
    auto caught = DataHolderPlayer::LoadPlayerAnimalCatched();
    EXPECT_EQ((*caught)[caught->Count() - 1]->AnimalCatchedID(),
              DataHolder::GetAnimalAtTagType(TagType::Chicken2)->animalId);
}

// Nothing is forced here: the hyena hunts both chickens by itself and leaves with them. The list
// grows by one entry per animal, not one per beast.
TEST(Beasts, ABeastLeavingWithTwoAnimalsAddsTwoCaughtEntries) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* a = farm.placeAnimal(TagType::Chicken1, {4, -1});
    NPCAnimal* b = farm.placeAnimal(TagType::Chicken1, {1, 1});
    NPCEnemy* hyena = farm.placeBeast(BeastType::Hyena1, {7.8f, -1});
    ASSERT_TRUE(a && b && hyena);
    const size_t before = caughtCount();
    untilGone(farm, hyena);
    EXPECT_FALSE(hyena->object().activeSelf());
    EXPECT_FALSE(a->object().activeSelf());
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_EQ(caughtCount(), before + 2);
}

// Starts at tutorial index 5, where a tap leaves the wolf unhurt, then moves to 8, where the same
// tap counts. The rest follows one wolf from its first hit to its death.
TEST(Beasts, TapsDoNothingBeforeTheBeastStepAndDamageIsFlooredAndCounted) {
    SettledFarm farm(5);
    farm.clearFarm();
    farm.night(2);
    NPCEnemy* wolf = farm.placeBeast(BeastType::Wolf1, {0, -2});
    ASSERT_NE(wolf, nullptr);
    farm.night(2);
    const int32_t hp = wolf->Hp();
    ASSERT_GT(hp, 1);
    farm.tapWorld(wolf->Position() + nf::Vec2{0, 0.5f});
    EXPECT_EQ(wolf->Hp(), hp) << "tutorial index 5: beasts do not take taps yet";

    farm.setTutorial(8);
    // The expected damage is read from the record of the player's house level, so the checks hold
    // whatever figure the catalogue gives.
    const int32_t click =
        DataHolder::GetAnimalHouseAtLevel(DataHolderPlayer::LoadPlayerHouseLevel())->clickDamage;
    const int32_t dealt = achievement(ObjectType::Damage, ActionType::Deal);
    ASSERT_GE(dealt, 0) << "an achievement counts damage dealt";
    farm.tapWorld(wolf->Position() + nf::Vec2{0, 0.5f});
    // The plain subtraction holds only while the click damage is no more than the wolf's hit
    // points, since they stop at 0.
    EXPECT_EQ(wolf->Hp(), hp - click);
    auto* body = wolf->object().find("Body")->getComponent<nf::SpriteRenderer>();
    EXPECT_EQ(body->fillPhase(), 1.0f) << "the hit flash";
    EXPECT_EQ(achievement(ObjectType::Damage, ActionType::Deal), dealt + click);

    // A bite worth more than what is left: 0, not below, and the beast flees; the house's click
    // damage is what counts, whatever the damage was.
    const int32_t chased = achievement(ObjectType::Beasts, ActionType::ChaseAway);
    ASSERT_GE(chased, 0) << "an achievement counts beasts chased away";
    wolf->TakeDamage(1000);
    EXPECT_EQ(wolf->Hp(), 0);
    EXPECT_EQ(wolf->State(), AnimalState::Run);
    EXPECT_EQ(achievement(ObjectType::Damage, ActionType::Deal), dealt + 2 * click);
    EXPECT_EQ(achievement(ObjectType::Beasts, ActionType::ChaseAway), chased + 1);
    // One direct hit and one tap on the dead wolf: neither may lower its hit points or raise the
    // damage count again.
    wolf->TakeDamage(5);
    farm.tapWorld(wolf->Position() + nf::Vec2{0, 0.5f});
    EXPECT_EQ(wolf->Hp(), 0);
    EXPECT_EQ(achievement(ObjectType::Damage, ActionType::Deal), dealt + 2 * click)
        << "a dead beast takes no more";
    // Twenty frames, a third of a second, are enough for the flash to fade back to 0.
    farm.night(20);
    EXPECT_EQ(body->fillPhase(), 0.0f) << "the flash is over";
}

TEST(Beasts, AKilledCarrierDropsItsCatchBesideItAndNoneIsCaught) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken4, {4, -1});
    farm.placeAnimal(TagType::Cow1, {-4, -4}); // keeps the hyena hunting after its first catch
    NPCEnemy* hyena = farm.placeBeast(BeastType::Hyena1, {7.8f, -1});
    ASSERT_TRUE(hen && hyena);
    const size_t before = caughtCount();
    int frames = 0;
    // Waits for the catch itself, so the kill comes while the hyena is carrying exactly one
    // animal.
    while (hyena->CatchAnimal().empty() && frames < 60 * 20) {
        farm.night();
        ++frames;
    }
    ASSERT_EQ(hyena->CatchAnimal().size(), 1u);
    // Counts every active animal, not only hens. The caught hen is off the farm by now, so the
    // drop must raise the count by one.
    const size_t hensBefore = farm.activeWith<NPCAnimal>().size();
    const nf::Vec2 at = hyena->Position();
    hyena->TakeDamage(1000);
    EXPECT_TRUE(hyena->CatchAnimal().empty());
    // No frame runs between the kill and this look at the farm: the drop happens inside
    // TakeDamage, so the hyena is still where it was measured.
    std::vector<NPCAnimal*> all = farm.activeWith<NPCAnimal>();
    ASSERT_EQ(all.size(), hensBefore + 1);
    NPCAnimal* back = nullptr;
    // The hen that comes back need not be the object that was caught, so it is looked up by its
    // kind; the cow is the other animal on the farm.
    for (NPCAnimal* a : all)
        if (a->objectType == ObjectType::Chickens)
            back = a;
    ASSERT_NE(back, nullptr);
    // The hen was placed as Chicken4, and the drop must keep that level.
    EXPECT_EQ(back->level, 4);
    EXPECT_NEAR(back->Position().x, at.x + 0.5f, 1e-4f);
    EXPECT_NEAR(back->Position().y, at.y - 0.5f, 1e-4f);
    untilGone(farm, hyena);
    EXPECT_FALSE(hyena->object().activeSelf());
    EXPECT_EQ(caughtCount(), before) << "nothing was carried out";
}

#endif

#ifdef NIGHTFOLD_TEST_PACKAGE

// Bites are called directly rather than waited for, which puts both in the same step. The second
// half counts running routines to show that the flight does not run beside the carry.
TEST(Beasts, ACarrierDrivenOffKeepsOneFlightAndAnAnimalIsTakenOnce) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {3, -1});
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {7.8f, -1});
    NPCEnemy* other = farm.placeBeast(BeastType::Fox1, {7.8f, -1.2f});
    ASSERT_TRUE(hen && fox && other);
    farm.night(2);
    // Two bites on one animal in one step: the second beast gets nothing.
    fox->OnBittingAnimal(hen);
    other->OnBittingAnimal(hen);
    EXPECT_EQ(fox->CatchAnimal().size(), 1u);
    EXPECT_TRUE(other->CatchAnimal().empty());
    farm.night(40);
    ASSERT_EQ(fox->State(), AnimalState::MoveCatch);
    // Driven off while carrying: the flight replaces the carry (the other new routine is the flash).
    const size_t routines = farm.rt.routines().running();
    fox->TakeDamage(1000);
    EXPECT_EQ(fox->State(), AnimalState::Run);
    // The flight takes the place of the carry, a net change of 0, and the flash adds 1. A carry
    // left running would make it 2.
    EXPECT_EQ(farm.rt.routines().running(), routines + 1);
    farm.night(2);
    EXPECT_FALSE(fox->Anim()->getBool("isHolding"));
    EXPECT_TRUE(fox->Anim()->getBool("isRunning"));
    // Twice the record's speed is the fleeing pace; a carrying beast goes at 1.5 times, so a
    // leftover carry speed would show here.
    EXPECT_NEAR(fox->GetAgent()->Speed(), 2 * DataHolder::GetBeastAtType(BeastType::Fox1)->moveSpeed, 1e-4f);
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(BeastScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of the beasts at night did not run";
}
#endif

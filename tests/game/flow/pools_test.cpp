/*
 * Checks which object a pool request hands out, what the load and spawn calls set up, and which
 * objects the on-screen queries return. Tests that need pools build their own Farm, so counts such
 * as size 1 are exact. A request only picks or creates an object; it counts as taken once it is
 * active in the hierarchy, which loading and spawning see to. The queries read those same objects,
 * so a test changes a flag or state directly and asks again. The keep-out function of the pop-up
 * placement is shared state, so the test that sets it also resets it.
 */
#include "FlowFixture.h"
#include "game/pools/PopUpPlacement.h"
#include <gtest/gtest.h>

#include "game/pools/SpawnObject.h"

using namespace flowtest;

TEST(Pools, FirstRequestCreatesOneObjectThenReusesFreeOnes) {
    Farm farm;
    ObjectPoolManager& pools = *farm.pools;
    nf::Object* first = pools.GetAnimalObjectPool(TagType::Chicken1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf()) << "created inactive";
    EXPECT_EQ(pools.GetPoolInfo(TagType::Chicken1)->itemPool.size(), 1u);
    // A request does not reserve what it returns: the object stays free until it is activated, so
    // two requests in a row give the same one.
    EXPECT_EQ(pools.GetAnimalObjectPool(TagType::Chicken1), first) << "still free: handed out again";
    first->setActive(true);
    nf::Object* second = pools.GetAnimalObjectPool(TagType::Chicken1);
    EXPECT_NE(second, first);
    EXPECT_EQ(pools.GetPoolInfo(TagType::Chicken1)->itemPool.size(), 2u);
    second->setActive(true);
    first->setActive(false);
    EXPECT_EQ(pools.GetAnimalObjectPool(TagType::Chicken1), first);
    EXPECT_EQ(first->parent(), farm.rt.find("Pools/Animals"));
}

TEST(Pools, ActiveObjectUnderAnInactiveParentCountsAsFree) {
    Farm farm;
    nf::Object* egg = farm.pools->GetItemObjectPool(ItemType::NormalEgg);
    ASSERT_NE(egg, nullptr);
    egg->setActive(true);
    // Only the parent is switched off. The egg keeps its own flag but is no longer active in the
    // hierarchy, and that is what the pool goes by.
    farm.rt.find("Pools/Items")->setActive(false);
    EXPECT_TRUE(egg->activeSelf());
    EXPECT_EQ(farm.pools->GetItemObjectPool(ItemType::NormalEgg), egg);
}

// The free lists must hand out exactly what a walk of the list would: the first object not active
// in the hierarchy, whatever freed or took it (its own flag, a parent's, a move, a destroy).
TEST(Pools, SpawnsTakeTheFirstFreeObjectInListOrderHoweverObjectsWentFree) {
    Farm farm;
    ObjectPoolManager& pools = *farm.pools;
    const auto& list = pools.GetItemPoolInfo(ItemType::NormalEgg)->itemPool;
    // The reference answer: a plain walk from the front of the list. Empty handles and destroyed
    // objects are passed over, and null means that none is free.
    auto firstFree = [&]() -> nf::Object* {
        for (const auto& h : list)
            if (h && !h->isDestroyed() && !h->activeInHierarchy())
                return h.get();
        return nullptr;
    };
    for (int i = 0; i < 12; ++i)
        pools.SpawnItem(ItemType::NormalEgg, 1, {0, 0});
    ASSERT_EQ(list.size(), 12u);
    // An object moved under this inactive root goes free without any change to its own flag.
    nf::Object& closedPanel = farm.rt.createObject("ClosedPanel");
    closedPanel.setActive(false);
    nf::Object& items = *farm.rt.find("Pools/Items");
    nf::Random dice(99);
    for (int step = 0; step < 400; ++step) {
        // The index range follows the current size, because the list grows during the run. The
        // handle may be empty after the destroy below, hence the null test in the actions that
        // touch the object.
        nf::Object* o = list[size_t(dice.range(0, int(list.size())))].get();
        const int action = dice.range(0, 6);
        if (o && action == 0)
            o->setActive(false);
        else if (o && action == 1)
            o->setActive(true);
        else if (o && action == 2)
            o->setParent(&closedPanel, false);
        else if (o && action == 3)
            o->setParent(&items, false);
        else if (action == 4)
            items.setActive(!items.activeSelf());
        else if (action == 5)
            pools.SpawnItem(ItemType::NormalEgg, 1, {0, 0});
        // The next frame runs at step 249, so steps 200 to 248 check the list while the destroy
        // has been asked for but no frame has passed since.
        if (step == 200)
            farm.rt.destroy(*list[3]);
        if (step % 50 == 49)
            farm.rt.step(1.0 / 60);
        // The walk has to come before the request: with none free, the request appends an object,
        // and a later walk could find that one.
        nf::Object* expected = firstFree();
        nf::Object* got = pools.GetItemObjectPool(ItemType::NormalEgg);
        if (expected)
            ASSERT_EQ(got, expected) << "step " << step;
        else
            ASSERT_EQ(got, list.back().get()) << "step " << step << ": none free, so one more";
    }
}

// A missing record is answered with null in all five kinds of pool, so callers have to test the
// result before using it.
TEST(Pools, KeysWithoutRecordYieldNoneAndLeaveTheAgentFree) {
    Farm farm;
    EXPECT_EQ(farm.pools->GetAnimalObjectPool(TagType::Sheep1), nullptr);
    EXPECT_EQ(farm.pools->GetBeastObjectPoolAtType(TagType::Hyena1), nullptr);
    EXPECT_EQ(farm.pools->GetItemObjectPool(ItemType::Milk), nullptr);
    EXPECT_EQ(farm.pools->GetFxObjectPool(FxType::Tap), nullptr);
    EXPECT_EQ(farm.pools->GetPetObjectPoolAtType(TagType::Rabbit), nullptr);
    Animal sheep = animal(9, TagType::Sheep1, ObjectType::Sheeps, 1, AssetName::Sheep_1);
    farm.pools->LoadAnimalObject(&sheep, AnimalState::None, {0, 0});
    farm.pools->LoadAnimalObject(nullptr, AnimalState::None, {0, 0});
    EXPECT_TRUE(farm.pools->AgentPool().empty()) << "no agent is taken for an animal that cannot come";
    EXPECT_TRUE(farm.pools->GetActiveAnimalItemFromPool().empty());
}

TEST(Pools, SecondInitDataAppendsEmptyRecords) {
    Farm farm;
    // Records are appended without a look at those already there. With n animals the list then has
    // 2n records, and index n is the first of the second batch.
    farm.pools->InitData();
    ASSERT_EQ(farm.pools->AnimalPools().size(), 2 * farm.store.animals.size());
    ASSERT_EQ(farm.pools->ItemPools().size(), 2 * farm.store.items.size());
    farm.pools->LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {1, 1});
    farm.pools->SpawnItem(ItemType::NormalEgg, 1, {0, 0});
    EXPECT_EQ(farm.pools->AnimalPools()[0].itemPool.size(), 1u);
    EXPECT_TRUE(farm.pools->AnimalPools()[farm.store.animals.size()].itemPool.empty());
    EXPECT_TRUE(farm.pools->ItemPools()[farm.store.items.size()].itemPool.empty());
}

TEST(Pools, LoadAnimalPlacesSetsUpAndActivatesAnimalAndAgent) {
    Farm farm;
    farm.pools->LoadAnimalObject(&farm.store.animals[1], AnimalState::None, {2.5f, -1});
    auto animals = farm.activeAnimals(TagType::Chicken2);
    ASSERT_EQ(animals.size(), 1u);
    EXPECT_EQ(animals[0]->setups, 1);
    EXPECT_EQ(animals[0]->state, AnimalState::None);
    EXPECT_FALSE(animals[0]->onTarget);
    EXPECT_EQ(animals[0]->transform().position(), (nf::Vec3{2.5f, -1, 0}));
    ASSERT_EQ(farm.pools->AgentPool().size(), 1u);
    EXPECT_TRUE(farm.pools->AgentPool()[0]->activeSelf());
    EXPECT_EQ(farm.pools->AgentPool()[0]->transform().position(), (nf::Vec3{2.5f, -1, 0}));
    // A pooled object outlives a single stay, so its address cannot tell one stay from the next;
    // the id can. Below, switching the animal off frees its object and the next load takes it
    // again, this time with a higher id.
    const int64_t stay = farm.pools->StayId(animals[0]->object());
    EXPECT_GT(stay, 0);
    animals[0]->object().setActive(false);
    farm.pools->LoadAnimalObject(&farm.store.animals[1], AnimalState::None, {0, 0});
    EXPECT_GT(farm.pools->StayId(animals[0]->object()), stay) << "a second stay gets a new id";
}

TEST(Pools, LoadingOnePetTypeTwiceKeepsBothButTheRecordSeesTheSecond) {
    Farm farm;
    farm.pools->LoadPet(&farm.store.pets[0], TagType::Husky, {0, 0});
    auto* first = farm.pools->GetActiveHuskyPetOnScreen();
    ASSERT_NE(first, nullptr);
    farm.pools->LoadPet(&farm.store.pets[0], TagType::Husky, {1, 1});
    auto* second = farm.pools->GetActiveHuskyPetOnScreen();
    EXPECT_NE(second, first);
    EXPECT_EQ(farm.rt.find("Pools/Pets")->childCount(), 2u);
    // The cast reaches the component behind the returned pointer, and through it the object.
    // Nothing here switched the first pet off, yet the next query finds none, because it looks
    // only at the last pet loaded.
    dynamic_cast<nf::Component*>(second)->object().setActive(false);
    EXPECT_EQ(farm.pools->GetActiveHuskyPetOnScreen(), nullptr) << "a deactivated pet is not returned";
}

TEST(Pools, ActiveAnimalQueryHasOneEntryPerAnimalAndMergeableNeedsFive) {
    Farm farm;
    ObjectPoolManager& pools = *farm.pools;
    for (int i = 0; i < 3; ++i)
        pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    // The list holds pool records, repeated once per active animal: three hens give the same
    // record three times, so the size counts animals, not types.
    const auto& active = pools.GetActiveAnimalItemFromPool();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0], pools.GetPoolInfo(TagType::Chicken1));
    farm.activeAnimals(TagType::Chicken1)[0]->object().setActive(false);
    EXPECT_EQ(pools.GetActiveAnimalItemFromPool().size(), 2u) << "one carried off";

    pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    EXPECT_TRUE(pools.GetMergablePoolInfo().empty()) << "four are not enough";
    for (int i = 0; i < 6; ++i)
        pools.LoadAnimalObject(&farm.store.animals[3], AnimalState::None,
                               {0, 0}); // cows, later in the catalogue
    ASSERT_EQ(pools.GetMergablePoolInfo().size(), 1u);
    EXPECT_EQ(pools.GetMergablePoolInfo()[0], pools.GetPoolInfo(TagType::Cow1));
    // The fifth hen makes both types mergeable, hens with 5 and cows with 6, yet the result still
    // has a single entry.
    pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    ASSERT_EQ(pools.GetMergablePoolInfo().size(), 1u);
    EXPECT_EQ(pools.GetMergablePoolInfo()[0], pools.GetPoolInfo(TagType::Chicken1)) << "catalogue order wins";
    // A record with canMerge off is passed over although its five hens are still there, so the
    // cows come up next.
    pools.GetPoolInfo(TagType::Chicken1)->canMerge = false;
    EXPECT_EQ(pools.GetMergablePoolInfo()[0], pools.GetPoolInfo(TagType::Cow1));
}

TEST(Pools, QueriesSkipTargetedAnimalsChasedBeastsAndItemsBeingCollected) {
    Farm farm;
    ObjectPoolManager& pools = *farm.pools;
    pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    pools.LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    farm.activeAnimals(TagType::Chicken1)[0]->onTarget = true;
    ASSERT_EQ(pools.GetListOfActiveNPCAnimalOnScreen().size(), 1u);
    EXPECT_EQ(pools.GetListOfActiveNPCAnimalOnScreen()[0], farm.activeAnimals(TagType::Chicken1)[1]);

    pools.LoadBeast(&farm.store.beasts[0], {7, 0, 0});
    pools.LoadBeast(&farm.store.beasts[1], {7, 0, 0});
    EXPECT_EQ(pools.GetListOfActiveEnemyOnScreen().size(), 2u);
    auto* fox = pools.GetBeastPoolInfoAtType(TagType::Fox1)->itemPool[0]->getComponent<StandInBeast>();
    // A beast in one of these three states stays active but drops out of the list, which leaves
    // the other beast. MoveCatch, tried afterwards, does not exclude it.
    for (AnimalState s : {AnimalState::Run, AnimalState::Idle, AnimalState::Catch}) {
        fox->state = s;
        EXPECT_EQ(pools.GetListOfActiveEnemyOnScreen().size(), 1u) << "state " << int(s);
    }
    fox->state = AnimalState::MoveCatch;
    EXPECT_EQ(pools.GetListOfActiveEnemyOnScreen().size(), 2u);

    pools.SpawnItem(ItemType::NormalEgg, 1, {0, 0});
    pools.SpawnItem(ItemType::Coin, 3, {0, 0});
    pools.SpawnBarrel({-4, -3});
    pools.SpawnPopUp(ItemType::NormalEgg, 1, {0, 0});
    EXPECT_EQ(pools.GetLisOfActiveCollectableItemOnScreen().size(), 2u) << "barrel and pop-up never count";
    EXPECT_TRUE(ObjecPoolManagerExtension::IsNormalEggActiveOnScreen(nullptr));
    auto* egg = pools.GetItemPoolInfo(ItemType::NormalEgg)->itemPool[0]->getComponent<StandInItem>();
    // The egg is still active here; the collected flag alone takes it out of both answers.
    egg->collected = true;
    EXPECT_EQ(pools.GetLisOfActiveCollectableItemOnScreen().size(), 1u);
    EXPECT_FALSE(ObjecPoolManagerExtension::IsNormalEggActiveOnScreen(nullptr));
}

TEST(Pools, SpawnItemResetsTheItemAndQueriesReuseTheirLists) {
    Farm farm;
    farm.pools->SpawnItem(ItemType::Diamond, 7, {1, 2});
    auto* diamond = farm.pools->GetItemPoolInfo(ItemType::Diamond)->itemPool[0]->getComponent<StandInItem>();
    EXPECT_FALSE(diamond->collected);
    EXPECT_EQ(diamond->value, 7);
    EXPECT_EQ(diamond->transform().position(), (nf::Vec3{1, 2, 0}));
    // Code that keeps this reference sees new contents after the next query, so copy the entries
    // if they must outlast it.
    const auto* list = &farm.pools->GetLisOfActiveCollectableItemOnScreen();
    EXPECT_EQ(list, &farm.pools->GetLisOfActiveCollectableItemOnScreen()) << "the same list, refilled";
}

TEST(Pools, PopUpTexts) {
    struct Case {
        ItemType type;
        int32_t value;
        std::string text;
    };
    // Gains read as a plus sign, a space and the value, while damage prints its signed value as it
    // is. The Easter egg is the special case: a value of 1 reads as + 10.
    const Case cases[] = {{ItemType::EasterEgg, 1, "+ 10"},
                          {ItemType::NormalEgg, 1, "+ 1"},
                          {ItemType::DamagePopUp, -12, "-12"},
                          {ItemType::Coin, 4, "+ 4"},
                          {ItemType::Diamond, 2, "+ 2"}};
    for (const Case& c : cases) {
        // Three of the cases share the product pop-up pool, so a new farm each time keeps the
        // count at exactly 1.
        Farm farm;
        farm.pools->SpawnPopUp(c.type, c.value, {0, 0});
        ItemType pool = c.type == ItemType::Coin      ? ItemType::CoinPopUp
                        : c.type == ItemType::Diamond ? ItemType::DiamondPopUp
                                                      : ItemType::ProductPopUp;
        auto& objects = farm.pools->GetItemPoolInfo(pool)->itemPool;
        ASSERT_EQ(objects.size(), 1u) << c.text;
        EXPECT_TRUE(objects[0]->activeSelf());
        EXPECT_EQ(objects[0]->getComponent<PopUpSpawning>()->ValueText(), c.text);
        objects[0]->getComponent<PopUpSpawning>()->UiCallback_InActiveItem();
        EXPECT_FALSE(objects[0]->activeSelf()) << "the animation's end hands it back";
    }
    Farm farm;
    // A barrel has no pop-up text: the call must leave the product pool without an object.
    farm.pools->SpawnPopUp(ItemType::Barrel, 3, {0, 0});
    EXPECT_TRUE(farm.pools->GetItemPoolInfo(ItemType::ProductPopUp)->itemPool.empty());
}

// Pop-ups rising at once from one spot fan out, each readable: no two of their pictures overlap,
// and the first stays where it was asked for. None rises under a piece of the HUD: it is moved
// the shorter way out, down below it or past its side.
TEST(Pools, PopUpsFanOutFromOneSpotAndRiseClearOfTheHud) {
    using P = PopUpPlacement;
    PopUpPlacement::SetKeepOut(nullptr);
    std::vector<nf::Vec2> rising;
    for (int i = 0; i < 6; ++i) {
        const nf::Vec2 at = P::Place({1, -1}, rising);
        if (i == 0)
            EXPECT_EQ(at, (nf::Vec2{1, -1}));
        // The list holds pictures where they start, kStart away from their spots in y, so the new
        // spot is shifted by kStart before comparing. Two pictures clash only if they are close in
        // both directions; the factors 0.9 and 0.8 let edges overlap slightly.
        for (nf::Vec2 other : rising)
            EXPECT_FALSE(std::fabs(at.x - other.x) < P::kWidth * 0.9f &&
                         std::fabs(at.y + P::kStart - other.y) < P::kHeight * 0.8f)
                << "pop-up " << i << " at " << at.x << ", " << at.y;
        rising.push_back(at + nf::Vec2{0, P::kStart});
    }

    // A HUD strip along the top (y above 3.8) and a column of buttons on the right (x above 7.4).
    PopUpPlacement::SetKeepOut([](std::vector<WorldRect>& hud) {
        hud.push_back({{-8.9f, 3.8f}, {8.9f, 5}});
        hud.push_back({{7.4f, -3}, {8.9f, 3}});
    });
    // The value 99 means no limit on that side. The second case asks for x 7.2, only 0.2 from the
    // button column at 7.4, so a picture wider than 0.4 has to move left.
    const struct {
        nf::Vec2 wanted;
        float maxTop, maxRight; // the top of its rise and its right edge stay within these
    } cases[] = {{{0, 3.5f}, 3.8f, 99}, {{7.2f, 0}, 99, 7.4f}, {{0, 0}, 3.8f, 99}};
    for (const auto& c : cases) {
        const nf::Vec2 at = P::Place(c.wanted, {});
        // The whole rise counts, not just the start: at its highest the top edge is the spot plus
        // kRise plus half the height. The small tolerance absorbs float rounding.
        EXPECT_LE(at.y + P::kRise + P::kHeight / 2, c.maxTop + 1e-4f) << c.wanted.x << ", " << c.wanted.y;
        EXPECT_LE(at.x + P::kWidth / 2, c.maxRight + 1e-4f) << c.wanted.x << ", " << c.wanted.y;
    }
    EXPECT_EQ(P::Place({0, 0}, {}), (nf::Vec2{0, 0})) << "clear of the HUD already: not moved";
    // Without this reset, later tests in the same process would have their pop-ups moved away from
    // this HUD.
    PopUpPlacement::SetKeepOut(nullptr);
}

TEST(Pools, ScreenSpaceObjectsGoLastUnderTheEffectsCanvasInactive) {
    Farm farm;
    // The canvas is made after the farm, so the tool tip has to find it when it is spawned. The
    // extra child makes last place index 1, which a tip put first would miss.
    nf::Object& canvas = farm.rt.createObject("EffectsCanvas");
    farm.rt.createObject("Effect", &canvas);
    nf::Object* tip = farm.pools->SpawnToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parent(), &canvas);
    EXPECT_EQ(tip->siblingIndex(), canvas.childCount() - 1);
    EXPECT_FALSE(tip->activeSelf());
}

TEST(Pools, CoinDropComesAboutOnceInTen) {
    Farm farm;
    SpawnCoin drop({0, 0}, 2);
    int coins = 0;
    for (int i = 0; i < 2020; ++i) {
        drop.SpawnObject();
        // pick it up at once, so one pooled coin serves every drop
        for (const auto& h : farm.pools->GetItemPoolInfo(ItemType::Coin)->itemPool)
            if (h->activeSelf()) {
                EXPECT_EQ(h->getComponent<StandInItem>()->value, 2);
                h->setActive(false);
                ++coins;
            }
    }
    // 10 in 101 of 2020 drops is 200; the margins are wide enough for chance, not for 1 in 5 or 1 in 20.
    EXPECT_GT(coins, 140);
    // A chance of 10 in 101 gives a standard deviation of about 13 coins over 2020 drops, so both
    // bounds lie more than four deviations from 200. One in 5 would give about 404 and one in 20
    // about 101.
    EXPECT_LT(coins, 260);
    EXPECT_EQ(farm.pools->GetItemPoolInfo(ItemType::Coin)->itemPool.size(), 1u);
    SpawnAnimal young({1, 1}, ObjectType::Cows);
    young.SpawnObject();
    EXPECT_EQ(farm.activeAnimals(TagType::Cow1).size(), 1u) << "a level-1 animal of the kind";
}

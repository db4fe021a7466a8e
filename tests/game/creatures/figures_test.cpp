// The creatures' figures pinned on the real farm: how fast each one moves in each state, where a
// creature drops what it lays or the coin a tap shakes loose, and which way it faces.

#include "tests/game/RealFarm.h"

#include "engine/render/SpriteRenderer.h"
#include "game/creatures/Agent.h"

#include <algorithm>
#include <map>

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
template <class T> T* placeOwnedPet(RealFarm& farm, PetType type, TagType tag, nf::Vec2 at) {
    const Pet* record = petRecord(type);
    if (!record)
        return nullptr;
    DataHolderPlayer::AddPlayerPet(*record);
    farm.pools().LoadPet(record, tag, at);
    return dynamic_cast<T*>(farm.pools().newPet);
}

// The agent's distance travelled each frame, per state of its creature, in units per second.
struct SpeedLog {
    std::map<std::pair<const Character*, AnimalState>, std::vector<float>> steps;
    std::map<const Character*, nf::Vec2> last;

    void before(const std::vector<Character*>& who) {
        for (Character* c : who)
            if (c->GetAgent())
                last[c] = c->GetAgent()->Position();
    }
    void after(const std::vector<Character*>& who) {
        for (Character* c : who) {
            if (!c->GetAgent() || !c->object().activeSelf())
                continue;
            const float moved = (c->GetAgent()->Position() - last[c]).magnitude();
            if (moved > 0)
                steps[{c, c->State()}].push_back(moved / float(kFrame));
        }
    }
    // The median speed of the frames it moved in that state; 0 when it never did.
    float speed(const Character* c, AnimalState state) {
        std::vector<float>& s = steps[{c, state}];
        if (s.empty())
            return 0;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

} // namespace

TEST(Figures, EachCreatureMovesAtItsRecordsSpeedTimesTheFactorOfItsState) {
    SettledFarm farm;
    farm.clearFarm();
    farm.night(2);
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {3, -1});
    NPCAnimal* sheep = farm.placeAnimal(TagType::Sheep1, {-3.5f, 1.5f});
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {7.8f, -1});      // bites the hen and carries it off
    NPCEnemy* wolf = farm.placeBeast(BeastType::Wolf1, {1.5f, -4.5f}); // walks in, then is driven off
    auto* husky = placeOwnedPet<HuskyPet>(farm, PetType::Husky, TagType::Husky, {-3.5f, -3.5f});
    auto* rabbit = placeOwnedPet<RatPet>(farm, PetType::Rabit, TagType::Rabbit, {-3.5f, 0});
    ASSERT_TRUE(hen && sheep && fox && wolf && husky && rabbit);
    ASSERT_NE(farm.spawnItem(ItemType::NormalEgg, 1, {6.5f, 1.5f}), nullptr);
    const std::vector<Character*> all = {hen, sheep, fox, wolf, husky, rabbit};

    SpeedLog log;
    auto frame = [&](int n = 1) {
        for (int i = 0; i < n; ++i) {
            log.before(all);
            farm.night();
            log.after(all);
        }
    };
    frame(70); // past the beasts' first pause: both walking
    fox->OnBittingAnimal(hen);
    frame(40); // the catch clip, then off to the exit with the hen
    ASSERT_EQ(fox->State(), AnimalState::MoveCatch);
    wolf->TakeDamage(1000);
    ASSERT_EQ(wolf->State(), AnimalState::Run);
    frame(60);
    // By day the sheep walks (it sleeps at night).
    for (int i = 0; i < 60 * 12; ++i) {
        log.before(all);
        farm.day();
        log.after(all);
    }

    const float fox1 = DataHolder::GetBeastAtType(BeastType::Fox1)->moveSpeed;
    const float wolf1 = DataHolder::GetBeastAtType(BeastType::Wolf1)->moveSpeed;
    const float huskyWalk = petRecord(PetType::Husky)->moveSpeed;
    const float rabbitWalk = petRecord(PetType::Rabit)->moveSpeed;
    struct Case {
        const char* what;
        const Character* who;
        AnimalState state;
        float expected;
    } cases[] = {
        {"a beast hunting walks at its record's speed", wolf, AnimalState::Walk, wolf1},
        {"a beast carrying its catch: 1.5x", fox, AnimalState::MoveCatch, 1.5f * fox1},
        {"a beast fleeing: 2x", wolf, AnimalState::Run, 2 * wolf1},
        {"the husky runs at beasts: 3x its walk", husky, AnimalState::Run, 3 * huskyWalk},
        {"the rabbit runs to items: 1.5x its walk", rabbit, AnimalState::Run, 1.5f * rabbitWalk},
        {"an animal walks at 1", sheep, AnimalState::Walk, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(log.speed(c.who, c.state), c.expected, 0.01f * c.expected) << c.what;
}

TEST(Figures, DropsLandBelowAndToTheRightOfTheCreatureWithinTheBox) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(2);
    NPCAnimal* hen = farm.placeAnimal(TagType::Chicken1, {0, 0});
    auto* husky = farm.placePet<HuskyPet>(TagType::Husky, 0, {-2, -2});
    NPCEnemy* wolf = farm.placeBeast(BeastType::Wolf1, {2, -2});
    ASSERT_TRUE(hen && husky && wolf);
    farm.day(2);
    for (Character* c : std::vector<Character*>{hen, husky, wolf}) {
        c->_state = AnimalState::Merge; // stands still where it is
        c->HandleState();
    }
    hen->_extraItem = 1;
    struct Case {
        const char* what;
        Character* who;
        ItemType item;
        std::function<void()> drop;
    } cases[] = {
        {"a hen's egg", hen, ItemType::NormalEgg, [&] { hen->ItemSpawning(); }},
        {"a tapped hen's coin", hen, ItemType::Coin, [&] { hen->SpawnCoin(); }},
        {"a tapped husky's coin", husky, ItemType::Coin, [&] { husky->SpawnCoin(); }},
        {"a beast's coin", wolf, ItemType::Coin, [&] { wolf->SpawnCoin(); }},
    };
    for (const Case& c : cases) {
        float minX = 1, maxX = -1, minY = 1, maxY = -1;
        int drops = 0;
        for (int i = 0; i < 600 && drops < 40; ++i) {
            c.drop();
            for (ItemCollecting* item : farm.items(c.item)) {
                const nf::Vec2 d = item->Position() - c.who->Position();
                minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
                minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
                item->object().setActive(false);
                ++drops;
            }
        }
        ASSERT_GE(drops, 20) << c.what;
        EXPECT_GE(minX, 0.2f - 1e-4f) << c.what;
        EXPECT_LE(maxX, 0.6f + 1e-4f) << c.what;
        EXPECT_GE(minY, -0.6f - 1e-4f) << c.what;
        EXPECT_LE(maxY, -0.2f + 1e-4f) << c.what;
        // The whole box, not a corner of it.
        EXPECT_LT(minX, 0.3f) << c.what;
        EXPECT_GT(maxX, 0.5f) << c.what;
        EXPECT_LT(minY, -0.5f) << c.what;
        EXPECT_GT(maxY, -0.3f) << c.what;
    }
}

TEST(Figures, ACreatureFacesItsDestinationAndStraightUpOrDownCountsAsRight) {
    SettledFarm farm;
    farm.clearFarm();
    farm.day(2);
    NPCAnimal* cow = farm.placeAnimal(TagType::Cow1, {0, -1});
    NPCEnemy* fox = farm.placeBeast(BeastType::Fox1, {3, -1});
    auto* rabbit = farm.placePet<RatPet>(TagType::Rabbit, 2, {-3, -1});
    ASSERT_TRUE(cow && fox && rabbit);
    farm.day(2); // their first frames record where they stood
    struct Case {
        float targetDx, targetDy;
        bool facingRight; // the pictures face left; facing right mirrors them
    } cases[] = {{-2, 0, false}, {2, 0, true}, {0, 2, true}, {0, -2, true}, {-0.1f, 1, false}, {3, -1, true}};
    for (Character* c : std::vector<Character*>{cow, fox, rabbit}) {
        c->_state = AnimalState::Merge; // no routine sets its target meanwhile
        c->HandleState();
        auto* body = c->object().find("Body")->getComponent<nf::SpriteRenderer>();
        ASSERT_NE(body, nullptr);
        float y = c->Position().y;
        for (const Case& k : cases) {
            y += 0.01f; // it turns only once it has moved off the height it started at
            c->GetAgent()->SetPosition({c->Position().x, y});
            c->GetAgent()->SetTarget({c->Position().x + k.targetDx, y + k.targetDy});
            farm.day();
            EXPECT_EQ(body->flipX(), k.facingRight)
                << c->object().name() << " toward (" << k.targetDx << ", " << k.targetDy << ")";
        }
    }
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(FigureScenarios, NeedTheContentPackage) {
    GTEST_SKIP() << "built without the content package: the scenarios of the figures of the real catalogue "
                    "did not run";
}
#endif

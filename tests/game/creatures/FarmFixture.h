#pragma once
// The real farm for scenario tests: the built content package, the real scene files and the real
// player store, loaded from the loading screen on, with the creatures' components registered. A
// returning player (tutorial done) unless a test says otherwise.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerWorld.h"
#include "game/creatures/CreatureRegistration.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/creatures/NPCPet.h"
#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/GameLogicController.h"
#include "game/items/ItemCollecting.h"
#include "game/items/ItemRegistration.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/CallbackSystemHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef NIGHTFOLD_TEST_PACKAGE

namespace creaturetest {

using namespace nightfold;
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

inline fs::path scratchFolder() {
    return fs::temp_directory_path() / ("nightfold-creatures-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

struct RealFarm {
    fs::path folder;
    nf::Runtime rt{7};

    explicit RealFarm(int tutorialIndex = 8, bool realClock = false) : folder(scratchFolder()) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        rt.settings().open(folder / "settings.json");
        registerCreatureComponents(nf::ComponentRegistry::shared());
        registerItemComponents(nf::ComponentRegistry::shared());
        GameOptions options;
        options.dataFolder = folder;
        options.package = fs::path(NIGHTFOLD_TEST_PACKAGE);
        options.executable = folder / "nightfold";
        if (!startGame(rt, options))
            ADD_FAILURE() << "the game did not start";
        stepUntilOnFarm(rt, kFrame, 900);
        EXPECT_TRUE(onFarm());
        frames(10); // the saved animals and pets come 0.05 s after the farm's first frame
        setTutorial(tutorialIndex);
        // The tests say when it is day or night: the clock stays still and its per-frame events
        // are posted by hand (see day() and night()).
        if (auto* clock = rt.findObjectOfType<DayNightControl>(); clock && !realClock)
            clock->setEnabled(false);
    }
    ~RealFarm() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    bool onFarm() const { return nightfold::onFarm(rt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Frames of day or night, with the clock's event of each frame.
    void day(int n = 1) { tick(n, EventID::OnDayMode); }
    void night(int n = 1) { tick(n, EventID::OnNightMode); }
    void tick(int n, EventID event) {
        for (int i = 0; i < n; ++i) {
            CallbackSystemHandler::Instance()->PostEvent(event);
            rt.step(kFrame);
        }
    }
    GameLogicController& controller() { return *GameLogicController::Instance(); }
    ObjectPoolManager& pools() { return *ObjectPoolManager::Instance(); }
    void setTutorial(int index) {
        controller().SetTutorialIndex(index);
        controller().SetIsTutoring(false);
        controller().SetIsCompleteTutorial(index >= 7);
    }

    // Every creature and item the test did not place goes back to its pool.
    void clearFarm() {
        for (auto* o : activeWith<Character>())
            o->object().setActive(false);
        for (auto* o : activeWith<ItemCollecting>())
            o->object().setActive(false);
    }
    template <class T> std::vector<T*> activeWith() {
        std::vector<T*> out;
        rt.forEachActive([&](nf::Object& o) {
            if (auto* c = o.getComponent<T>())
                out.push_back(c);
            return true;
        });
        return out;
    }

    NPCAnimal* placeAnimal(TagType tag, nf::Vec2 at) {
        const Animal* record = DataHolder::GetAnimalAtTagType(tag).get();
        if (!record)
            return nullptr;
        pools().LoadAnimalObject(record, AnimalState::None, at);
        return dynamic_cast<NPCAnimal*>(pools().newCharacter);
    }
    NPCEnemy* placeBeast(BeastType type, nf::Vec2 at) {
        const Beast* record = DataHolder::GetBeastAtType(type).get();
        if (!record)
            return nullptr;
        pools().LoadBeast(record, {at.x, at.y, 0});
        return dynamic_cast<NPCEnemy*>(pools().newBeast);
    }
    template <class T> T* placePet(TagType tag, int petIndex, nf::Vec2 at) {
        const Pet* record = DataHolder::GetPetData(petIndex).get();
        if (!record)
            return nullptr;
        pools().LoadPet(record, tag, at);
        return dynamic_cast<T*>(pools().newPet);
    }
    // A press and release at a world point through the real input path: the press lands in the
    // frame this steps, the release comes with the next frame.
    void tapWorld(nf::Vec2 at) {
        std::optional<nf::Vec2> screen = nf::worldToScreen(rt, at);
        ASSERT_TRUE(screen.has_value());
        rt.system<nf::Input>().queue({nf::InputEvent::Kind::PointerMove, *screen, {}});
        rt.system<nf::Input>().queue({nf::InputEvent::Kind::PointerDown, *screen, {}});
        rt.step(kFrame);
        rt.system<nf::Input>().queue({nf::InputEvent::Kind::PointerUp, *screen, {}});
    }
    ItemCollecting* spawnItem(ItemType type, int32_t value, nf::Vec2 at) {
        pools().SpawnItem(type, value, at);
        for (auto* i : items(type))
            if ((i->Position() - at).sqrMagnitude() < 1e-6f && !i->IsCollected())
                return i;
        return nullptr;
    }
    std::vector<ItemCollecting*> items(ItemType type) {
        std::vector<ItemCollecting*> out;
        for (auto* i : activeWith<ItemCollecting>())
            if (i->GetItemType() == type)
                out.push_back(i);
        return out;
    }
};

} // namespace creaturetest

#endif

#pragma once
// The real game for scenario tests: the built content package, the real scene files and the real
// player store in a scratch data folder, stepped frame by frame from the loading screen on. The
// local clock stands at 2026-03-01 09:00 unless a test moves it.
//
// A RealFarm starts at the loading screen (loadFarm() steps onto the farm); a SettledFarm is the
// farm the creature, item and quest scenarios start on. The helpers below settle() place, tap and
// count what is on the farm through the pools and the real input path.

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerWorld.h"
#include "game/creatures/NPCAnimal.h"
#include "game/creatures/NPCEnemy.h"
#include "game/creatures/NPCPet.h"
#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/GameLogicController.h"
#include "game/items/ItemCollecting.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#ifdef NIGHTFOLD_TEST_PACKAGE

namespace nightfold::testing {

inline constexpr double kFrame = 1.0 / 60.0;

// The running test's data folder: one per test, so that a farm started again in the same test
// finds what the one before left.
inline std::filesystem::path scratchFolder() {
    return std::filesystem::temp_directory_path() /
           ("nightfold-farm-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A farm's data folder: emptied first, or the one the test's previous farm left for a restart.
enum class DataFolder { Fresh, Reused };

struct RealFarm {
    std::filesystem::path folder;

private:
    // Declared before the runtime, so that the folder goes after everything the game wrote as it
    // was taken down.
    struct FolderRemoval {
        const std::filesystem::path& folder;
        bool leave = false;
        ~FolderRemoval() {
            std::error_code ec;
            if (!leave)
                std::filesystem::remove_all(folder, ec);
        }
    } removal_{folder};

public:
    nf::Runtime rt;

    explicit RealFarm(DataFolder data = DataFolder::Fresh, uint64_t seed = 3)
        : folder(scratchFolder()), rt(seed) {
        if (data == DataFolder::Fresh)
            std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        rt.settings().open(folder / "settings.json");
        rt.localClock().setSource([] { return nf::DateTime{2026, 3, 1, 9, 0, 0}.toSeconds(); });
        GameOptions options;
        options.dataFolder = folder;
        options.package = std::filesystem::path(NIGHTFOLD_TEST_PACKAGE);
        options.executable = folder / "nightfold";
        if (!startGame(rt, options))
            ADD_FAILURE() << "the game did not start";
    }
    ~RealFarm() { rt.settings().save(); }
    RealFarm(const RealFarm&) = delete;
    RealFarm& operator=(const RealFarm&) = delete;

    // The data folder stays when this farm goes, for the test's next farm (DataFolder::Reused).
    void leaveFolderForRestart() { removal_.leave = true; }

    // ---- From the loading screen on

    bool onFarm() const { return nightfold::onFarm(rt); }
    // Frames until the farm is shown (or `limit`).
    int loadFarm(int limit = 600) { return stepUntilOnFarm(rt, kFrame, limit); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Frames as a player who dismisses the rescue list at once whenever a morning opens it (the
    // list pauses the game; closing it forfeits the animals on it).
    void framesDismissingRescue(int n) {
        for (int i = 0; i < n; ++i) {
            rt.step(kFrame);
            UIManager* ui = UIManager::Instance();
            nf::Object* list = ui ? ui->PanelOf(ShopName::AnimalCatchedPanel) : nullptr;
            if (list && list->activeSelf()) {
                if (auto caught = DataHolder::LoadPlayerAnimalCatched())
                    caught->Clear();
                ui->CloseUI(ShopName::AnimalCatchedPanel);
            }
        }
    }
    // A player who has finished the tutorial, on disk and in the game controller: the farm runs
    // without a tutorial step freezing it.
    static void finishTutorial() {
        DataHolder::SavePlayerTutorialIndex(8);
        if (auto* game = GameLogicController::Instance()) {
            game->SetTutorialIndex(8);
            game->SetIsTutoring(false);
            game->SetIsCompleteTutorial(true);
        }
    }

    // ---- On the farm

    // On the farm with the saved animals and pets placed, the tutorial at `tutorialIndex` (a
    // returning player by default) and, unless `realClock`, the day/night clock standing still:
    // the test says when it is day or night (see day() and night()).
    void settle(int tutorialIndex = 8, bool realClock = false) {
        loadFarm(900);
        EXPECT_TRUE(onFarm());
        frames(10); // the saved animals and pets come 0.05 s after the farm's first frame
        setTutorial(tutorialIndex);
        if (auto* clock = rt.findObjectOfType<DayNightControl>(); clock && !realClock)
            clock->setEnabled(false);
    }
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

// The creature, item and quest scenarios' farm: settled (a returning player unless the test says
// otherwise, the day/night clock standing still), on a seed of its own.
struct SettledFarm : RealFarm {
    explicit SettledFarm(int tutorialIndex = 8, bool realClock = false) : RealFarm(DataFolder::Fresh, 7) {
        settle(tutorialIndex, realClock);
    }
};

} // namespace nightfold::testing

#endif

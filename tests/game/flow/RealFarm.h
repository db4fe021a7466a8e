#pragma once
// The real game for scenario tests: the real content package, the real scene files and the real
// player store in a scratch data folder, stepped frame by frame from the loading screen on.

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/scenes/Scenes.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#ifdef NIGHTFOLD_TEST_PACKAGE

namespace nightfold::testing {

inline constexpr double kFrame = 1.0 / 60.0;

inline std::filesystem::path scratchFolder() {
    return std::filesystem::temp_directory_path() /
           ("nightfold-flow-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

struct RealFarm {
    std::filesystem::path folder;
    bool keep;
    nf::Runtime rt{3};

    // A fresh data folder, or (keep) the one a previous run of the same test left.
    explicit RealFarm(bool keepFolder = false) : folder(scratchFolder()), keep(keepFolder) {
        if (!keep)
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
    static void cleanUp() { std::filesystem::remove_all(scratchFolder()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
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
    bool onFarm() const { return nightfold::onFarm(rt); }
    // A player who has finished the tutorial, on disk and in the game controller: the farm runs
    // without a tutorial step freezing it.
    static void finishTutorial() {
        nightfold::DataHolder::SavePlayerTutorialIndex(8);
        if (auto* game = nightfold::GameLogicController::Instance()) {
            game->SetTutorialIndex(8);
            game->SetIsTutoring(false);
            game->SetIsCompleteTutorial(true);
        }
    }
    // Frames until the farm is shown (or `limit`).
    int loadFarm(int limit = 600) { return stepUntilOnFarm(rt, kFrame, limit); }
};

} // namespace nightfold::testing

#endif

// Scenario tests: the real content package, the real scene files and the real player store,
// driven frame by frame from the loading screen on.

#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"
#include "game/data/DataHolderPlayer.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/FarmStore.h"
#include "game/flow/GameLogicController.h"
#include "game/flow/LoaddingScene.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/AudioManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct RealFarm {
    fs::path folder;
    nf::Runtime rt{3};

    RealFarm() {
        folder = fs::temp_directory_path() / ("nightfold-flow-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        rt.settings().open(folder / "settings.json");
        GameOptions options;
        options.dataFolder = folder;
        options.package = fs::path(NIGHTFOLD_TEST_PACKAGE);
        options.executable = folder / "nightfold";
        if (!registerScenes(rt, options))
            ADD_FAILURE() << "the game did not start";
        rt.loadScene(kLoadingSceneIndex);
    }
    ~RealFarm() {
        FarmStore::SetCurrent(nullptr);
        fs::remove_all(folder);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
    bool onFarm() const { return rt.activeScene() && rt.activeScene()->buildIndex() == kFarmSceneIndex; }
    // Frames until the farm is shown (or `limit`).
    int loadFarm(int limit = 600) {
        int n = 0;
        while (!onFarm() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};
} // namespace

TEST(Scenario, FirstStartLoadsCreatesAndSavesANewPlayerAndShowsTheFarm) {
    RealFarm farm;
    farm.frames(1);
    auto* loader = farm.rt.findObjectOfType<LoaddingScene>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->fillSlide) << "the loading bar is a slider of the scene";
    const int frames = 1 + farm.loadFarm();
    ASSERT_TRUE(farm.onFarm());
    EXPECT_GE(frames, 100) << "the bar fills by at most 0.01 a frame";
    EXPECT_TRUE(fs::exists(farm.folder / "save.t"));
    EXPECT_TRUE(fs::exists(farm.folder / "saveTutorial.t"));
    EXPECT_FALSE(fs::exists(farm.folder / "savetime.t"));
    EXPECT_EQ(DataHolderPlayer::LoadPlayerCoin(), 50);
    farm.frames(5);
    for (const char* name : {"Canvas", "Main Camera", "Sun", "CallbackSystemHandler", "AudioManager",
                             "GameLogicController", "ObjectPoolManager", "AssetBundleManager"})
        EXPECT_NE(farm.rt.find(name), nullptr) << name;
    ASSERT_NE(GameLogicController::Instance(), nullptr);
    EXPECT_EQ(GameLogicController::Instance()->gateList.size(), 3u);
    EXPECT_NE(AudioManager::Instance(), nullptr);
    ASSERT_NE(ObjectPoolManager::Instance(), nullptr);
    EXPECT_FALSE(ObjectPoolManager::Instance()->AnimalPools().empty());
    EXPECT_EQ(GameLogicController::Instance()->coinExtra(), FarmStore::Current()->GetAnimalHouseAtLevel(1)->coinExtraPerSecond);
}

#endif

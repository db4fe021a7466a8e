#include "FlowFixture.h"
#include <gtest/gtest.h>

#include "game/flow/LoaddingScene.h"
#include "game/scenes/Scenes.h"

using namespace flowtest;

TEST(Loading, TheBarTakesAHundredStepsAndEachStepLoadsThePlayerAndThePools) {
    Farm farm;
    nf::Handle<LoaddingScene> loader;
    bool farmBuilt = false;
    farm.rt.registerScene(kLoadingSceneIndex, "Loading", [&](nf::Runtime&, nf::Scene& scene) {
        loader = nf::Handle<LoaddingScene>(&scene.createObject("Loader").addComponent<LoaddingScene>());
    });
    farm.rt.registerScene(kFarmSceneIndex, "Farm", [&](nf::Runtime&, nf::Scene& scene) {
        scene.createObject("Farm");
        farmBuilt = true;
    });
    farm.rt.setAsyncLoadFrames(1); // a load that is ready at once
    const size_t recordsBefore = farm.pools->AnimalPools().size();
    const auto before = DataHolder::playerData;
    farm.rt.loadScene(kLoadingSceneIndex);
    int frames = 0, steps = 0;
    for (; frames < 400 && !onFarm(farm.rt); ++frames) {
        farm.rt.step(kFrame);
        if (const LoaddingScene* l = loader.get())
            steps = l->Steps(); // the loading scene goes with its last step
    }
    ASSERT_TRUE(farmBuilt);
    EXPECT_GE(frames, 100) << "never less than 100 frames";
    EXPECT_LE(frames, 104);
    EXPECT_GE(steps, 100);
    // The first step finds no save file and creates the new player; every later one reads it back.
    EXPECT_NE(DataHolder::playerData, before);
    EXPECT_TRUE(TestStore::savedAnimals().has_value());
    EXPECT_EQ(DataHolder::LoadPlayerCoin(), 50);
    EXPECT_EQ(DataHolder::LoadPlayerTutorialIndex(), 0) << "a new player starts the tutorial";
    EXPECT_EQ(farm.pools->AnimalPools().size(), recordsBefore + size_t(steps) * farm.store.animals.size());
    farm.pools->LoadAnimalObject(&farm.store.animals[0], AnimalState::None, {0, 0});
    EXPECT_EQ(farm.pools->GetPoolInfo(TagType::Chicken1), &farm.pools->AnimalPools()[0])
        << "the first record serves";
}

TEST(Loading, CameraFitTable) {
    struct Case {
        nf::Vec2 screen;
        bool changed;
        float size, y;
    };
    const float portrait = 5 * (16.0f / 9.0f) / (1080.0f / 1920.0f);
    for (const Case& c : {Case{{1920, 1080}, true, 5, 0}, Case{{2400, 1080}, false, 0, 0},
                          Case{{1080, 1920}, true, portrait, (5 - portrait) * -0.75f}}) {
        const CameraFit fit = fitCameraToScreen(c.screen, 5, c.screen.x / c.screen.y);
        EXPECT_EQ(fit.changed, c.changed) << c.screen.x;
        if (c.changed) {
            EXPECT_NEAR(fit.orthographicSize, c.size, 1e-4) << c.screen.x;
            EXPECT_NEAR(fit.y, c.y, 1e-4) << c.screen.x;
        }
    }
    EXPECT_GT(portrait, 5);
    EXPECT_GT((5 - portrait) * -0.75f, 0) << "a narrow screen raises the camera";
}

#include "FlowFixture.h"
#include <gtest/gtest.h>

#include "game/flow/LoaddingScene.h"
#include "game/scenes/Scenes.h"

#include <algorithm>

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
    int frames = 0, steps = 0, fullAt = -1, allowedAt = -1, farmAt = -1;
    for (; frames < 400 && !onFarm(farm.rt); ++frames) {
        farm.rt.step(kFrame);
        const LoaddingScene* l = loader.get();
        if (!l) // the loading scene goes with its last step
            continue;
        steps = l->Steps();
        // The bar fills by 0.01 a step. The first step runs before the load's one frame of progress
        // and adds nothing (p / 0.9 is 0); from the second on the load is ready.
        EXPECT_NEAR(l->BarValue(), std::min(1.0, 0.01 * (steps - 1)), 1e-4) << "step " << steps;
        if (fullAt < 0 && l->BarValue() >= 1.0f)
            fullAt = steps;
        if (allowedAt < 0 && l->operation() && l->operation()->allowSceneActivation)
            allowedAt = steps;
    }
    farmAt = frames;
    ASSERT_TRUE(farmBuilt);
    // The empty first step, then 0.01 a step: a hundred of them sum to 0.99999934 in single
    // precision, so the 101st fills the bar.
    EXPECT_EQ(fullAt, 102) << "the first step the bar is full";
    EXPECT_EQ(allowedAt, fullAt) << "the farm may come on the first step the bar is full";
    EXPECT_EQ(steps, fullAt);
    EXPECT_EQ(farmAt, fullAt + 1) << "and comes with the next frame";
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

TEST(Loading, TheCameraControllerFitsTheSceneCameraOnItsFirstFrame) {
    // The scene's camera: size 5, at (1, 2, -10). A 16:9 screen keeps the size and puts the camera at
    // height 0 (the height is replaced, not offset); a screen twice as wide as high keeps everything;
    // a portrait one widens the view to 16:9's width and raises the camera.
    const float portrait = 5 * (16.0f / 9.0f) / (1080.0f / 1920.0f);
    struct Case {
        nf::Vec2 screen;
        float size;
        nf::Vec3 at;
    } cases[] = {
        {{1920, 1080}, 5, {1, 0, -10}},
        {{2400, 1080}, 5, {1, 2, -10}},
        {{1080, 1920}, portrait, {1, (5 - portrait) * -0.75f, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + " x " + std::to_string(int(c.screen.y)));
        Farm farm;
        farm.rt.setScreenSize(c.screen);
        nf::Object& o = farm.rt.createObject("Main Camera");
        o.transform().setPosition({1, 2, -10});
        auto& camera = o.addComponent<nf::Camera>();
        camera.setOrthographicSize(5);
        auto& fit = o.addComponent<CameraController>();
        farm.frames(1);
        EXPECT_FLOAT_EQ(fit.defaultAspect, 16.0f / 9.0f);
        EXPECT_NEAR(camera.orthographicSize(), c.size, 1e-4);
        EXPECT_NEAR(o.transform().position().x, c.at.x, 1e-4);
        EXPECT_NEAR(o.transform().position().y, c.at.y, 1e-4);
        EXPECT_NEAR(o.transform().position().z, c.at.z, 1e-4);
        farm.frames(5);
        EXPECT_NEAR(camera.orthographicSize(), c.size, 1e-4) << "fitted once, on the first frame";
    }
}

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
    // At least the 16:9 view of the scene's camera, never less: a wider screen keeps the scene's
    // size (more grass at the sides), a narrower one the 16:9 width with three quarters of the
    // added height above the farm.
    struct Case {
        float aspect;
        float size, y;
    };
    const float portrait = 5 * (16.0f / 9.0f) / (1080.0f / 1920.0f);
    const float square = 5 * (16.0f / 9.0f);
    for (const Case& c : {Case{16.0f / 9.0f, 5, 0}, Case{1.95f, 5, 0}, Case{2400.0f / 1080.0f, 5, 0},
                          Case{1080.0f / 1920.0f, portrait, (5 - portrait) * -0.75f},
                          Case{1.0f, square, (5 - square) * -0.75f}}) {
        const CameraFit fit = fitCameraToScreen(5, c.aspect);
        EXPECT_NEAR(fit.orthographicSize, c.size, 1e-4) << c.aspect;
        EXPECT_NEAR(fit.y, c.y, 1e-4) << c.aspect;
        EXPECT_GE(fit.orthographicSize * c.aspect, 5 * 16.0f / 9.0f - 1e-4) << "the whole width shows";
        EXPECT_GE(fit.orthographicSize, 5 - 1e-4) << "the whole height shows";
    }
    EXPECT_GT((5 - portrait) * -0.75f, 0) << "a narrow screen raises the camera";
}

TEST(Loading, TheCameraFollowsEveryChangeOfTheScreenFromTheScenesSettings) {
    // The scene's camera: size 5, at (1, 2, -10). Its first frame fits it to the screen (the height
    // is replaced, not offset); each later change of the screen fits it again from the scene's
    // values, before the frame that shows the new size runs, so a turn and a turn back end where
    // they began and a tap in that frame lands where the picture shows.
    const float portrait = 5 * (16.0f / 9.0f) / (1080.0f / 1920.0f);
    struct Step {
        nf::Vec2 screen;
        float size, y;
    } steps[] = {
        {{1920, 1080}, 5, 0}, {{1080, 1920}, portrait, (5 - portrait) * -0.75f},
        {{2400, 1080}, 5, 0}, {{900, 900}, 5 * 16.0f / 9.0f, (5 - 5 * 16.0f / 9.0f) * -0.75f},
        {{1920, 1080}, 5, 0},
    };
    Farm farm;
    farm.rt.setScreenSize(steps[0].screen);
    nf::Object& o = farm.rt.createObject("Main Camera");
    o.transform().setPosition({1, 2, -10});
    auto& camera = o.addComponent<nf::Camera>();
    camera.setOrthographicSize(5);
    auto& fit = o.addComponent<CameraController>();
    farm.frames(1);
    EXPECT_FLOAT_EQ(fit.defaultAspect, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(fit.defaultHeight, 5);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(int(s.screen.x)) + " x " + std::to_string(int(s.screen.y)));
        farm.rt.setScreenSize(s.screen);
        // Not a frame yet: the screen's corners already map to the fitted view.
        EXPECT_NEAR(camera.orthographicSize(), s.size, 1e-4);
        EXPECT_NEAR(o.transform().position().x, 1, 1e-4);
        EXPECT_NEAR(o.transform().position().y, s.y, 1e-4);
        EXPECT_NEAR(o.transform().position().z, -10, 1e-4);
        const nf::Vec3 corner = camera.screenToWorldPoint(s.screen);
        EXPECT_NEAR(corner.y, s.y + s.size, 1e-3);
        EXPECT_GE(corner.x - 1, 5 * 16.0f / 9.0f - 1e-3);
        farm.frames(2);
        EXPECT_NEAR(camera.orthographicSize(), s.size, 1e-4) << "frames without a change keep the fit";
    }
}

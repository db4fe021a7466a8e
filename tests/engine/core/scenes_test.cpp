/*
 * Checks scene loading, both immediate and spread over frames, and what outlives a scene change.
 * Scenes are registered as builder functions under an index, then loaded, and stepping the runtime
 * brings their objects to life. The tests look objects up by name or tag and read a journal of
 * lifecycle calls to see what woke, what stayed and what went. Bus is a singleton whose instance
 * moves to the persistent scene, so it meets the duplicate that a later scene builds.
 */
#include "Recorder.h"

#include "engine/core/Singleton.h"

#include <gtest/gtest.h>

using namespace nf;
using nf::test::Journal;
using nf::test::Recorder;

namespace {
constexpr double kFrame = 1.0 / 60.0;

class Bus : public Singleton<Bus> {
public:
    // Counts per instance, so a duplicate that woke would not raise the survivor's number.
    int awakened = 0;

protected:
    void onSingletonAwake() override { ++awakened; }
};

// Both scenes hold a bus; only the first one ever created survives.
void buildScene(Runtime&, Scene& scene, const char* marker) {
    scene.createObject(marker);
    scene.createObject("Bus").addComponent<Bus>();
}
} // namespace

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    // Declared before the runtime and so destroyed after it, which keeps the pointer held by the
    // recorder valid throughout.
    Journal j;
    Runtime rt;
    rt.setAsyncLoadFrames(5);
    rt.registerScene(0, "Loading", [](Runtime&, Scene& s) { s.createObject("LoadingMarker"); });
    rt.registerScene(1, "Farm", [&](Runtime&, Scene& s) {
        s.createObject("FarmMarker").addComponent<Recorder>(&j, "farm");
    });
    rt.loadScene(0);
    rt.step(kFrame);
    auto load = rt.loadSceneAsync(1);
    ASSERT_TRUE(load);
    load->allowSceneActivation = false;
    // Twenty frames are far more than the five the load needs, so what holds it back is the
    // activation flag.
    for (int i = 0; i < 20; ++i)
        rt.step(kFrame);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(j.lines.empty()) << "nothing in the loading scene wakes before activation";
    EXPECT_NE(rt.find("LoadingMarker"), nullptr);
    load->allowSceneActivation = true;
    rt.step(kFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(rt.activeScene()->name(), "Farm");
    EXPECT_EQ(rt.find("LoadingMarker"), nullptr);
    EXPECT_NE(rt.find("FarmMarker"), nullptr);
    // One step after permission covers activation and the new object's full first frame, from
    // awake to late update.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"farm:awake", "farm:enable", "farm:start", "farm:update",
                                                 "farm:late"}));
}

TEST(Scenes, ProgressClimbsOverTheLoadFrames) {
    Runtime rt;
    rt.setAsyncLoadFrames(4);
    rt.registerScene(1, "Farm", [](Runtime&, Scene&) {});
    auto load = rt.loadSceneAsync(1);
    // Without this the load could complete after its last frame and the fifth reading would no
    // longer be 0.9.
    load->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        rt.step(kFrame);
        seen.push_back(load->progress());
    }
    // The 0.9 share is split evenly over the load frames: 0.9 / 4 = 0.225 per frame, then it
    // holds.
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 0.9f};
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6) << "frame " << i + 1;
    EXPECT_EQ(rt.loadSceneAsync(7), nullptr) << "an unknown build index loads nothing";
}

TEST(Scenes, SingletonFirstWinsAndSurvivesSceneChanges) {
    Runtime rt;
    rt.registerScene(0, "A", [](Runtime& r, Scene& s) { buildScene(r, s, "A"); });
    rt.registerScene(1, "B", [](Runtime& r, Scene& s) { buildScene(r, s, "B"); });
    rt.loadScene(0);
    rt.step(kFrame);
    Bus* first = Bus::instance();
    ASSERT_NE(first, nullptr);
    // Waking moved the bus out of the scene that built it, which is why loading scene B does not
    // take it along.
    EXPECT_EQ(first->object().scene(), &rt.persistentScene());
    rt.loadScene(1);
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_EQ(Bus::instance(), first);
    EXPECT_EQ(first->awakened, 1);
    EXPECT_NE(rt.find("B"), nullptr);
    EXPECT_EQ(rt.findAllWithTag("Untagged").size(), 2u)
        << "B's marker and the surviving bus; B's bus is gone";
    rt.destroy(first->object());
    rt.step(kFrame);
    EXPECT_EQ(Bus::instance(), nullptr);
}

TEST(Scenes, ASingletonDestroyedByAButtonThatLoadsASceneMakesWayForTheNewScenesOne) {
    // A button's click runs in the input phase, before the same frame's scene activation: the
    // destroy it asked for must happen before the new scene's singleton wakes.
    Runtime rt;
    rt.registerScene(0, "A", [](Runtime& r, Scene& s) { buildScene(r, s, "A"); });
    rt.loadScene(0);
    rt.step(kFrame);
    Bus* first = Bus::instance();
    ASSERT_NE(first, nullptr);
    bool clicked = false;
    rt.addPhaseHook(Phase::Input, [&] {
        // The hook stays registered and runs in later frames too; the guard keeps it from using
        // first again after that bus is destroyed.
        if (clicked)
            return;
        clicked = true;
        rt.destroy(first->object());
        rt.loadScene(0);
    });
    rt.step(kFrame);
    // If the old bus were still registered when the new one woke, the new one would give way as a
    // duplicate and no instance would be left.
    ASSERT_NE(Bus::instance(), nullptr) << "the new scene's bus took over";
    EXPECT_EQ(Bus::instance()->awakened, 1);
    EXPECT_NE(rt.find("A"), nullptr);
}

TEST(Scenes, SyncLoadKeepsObjectsMarkedToSurvive) {
    Runtime rt;
    rt.registerScene(0, "A", [](Runtime&, Scene& s) { s.createObject("Plain"); });
    rt.loadScene(0);
    rt.step(kFrame);
    Object& kept = rt.createObject("Kept");
    rt.keepAcrossScenes(kept);
    rt.loadScene(0);
    rt.step(kFrame);
    EXPECT_EQ(rt.find("Kept"), &kept);
    EXPECT_NE(rt.find("Plain"), nullptr) << "the reloaded scene's own object";
    // Finding "Plain" by name cannot tell the old object from the new one. A count of two, Kept
    // and one Plain, shows the old one went.
    EXPECT_EQ(rt.findAllWithTag("Untagged").size(), 2u);
}

TEST(Scenes, TheRootAfterOneKeptAcrossScenesStillWakes) {
    Journal j;
    Runtime rt;
    // The bus's awake moves its root to the kept scene while the scene's roots are being woken.
    rt.registerScene(0, "A", [&](Runtime&, Scene& s) {
        s.createObject("Bus").addComponent<Bus>();
        // Must be created after the bus: a loop that loses its place when the bus leaves the root
        // list would skip this object.
        s.createObject("Next").addComponent<Recorder>(&j, "next");
    });
    rt.loadScene(0);
    rt.step(kFrame);
    ASSERT_NE(Bus::instance(), nullptr);
    EXPECT_EQ(Bus::instance()->object().scene(), &rt.persistentScene());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"next:awake", "next:enable", "next:start", "next:update",
                                                 "next:late"}));
    rt.destroy(Bus::instance()->object());
    rt.step(kFrame);
}

#include "game/scenes/Scenes.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

// Until the farm's content lands, the two scenes are stand-ins with the same flow: the loading
// scene loads the farm in the background and lets it in once it is ready.

namespace nightfold {
namespace {

class StandInLoader : public nf::Cloneable<StandInLoader> {
protected:
    void start() override { startRoutine(load()); }

private:
    nf::Routine load() {
        auto progress = runtime().loadSceneAsync(kFarmSceneIndex);
        if (!progress)
            co_return;
        progress->allowSceneActivation = false;
        co_await nf::waitUntil([progress] { return progress->progress() >= 0.9f; });
        progress->allowSceneActivation = true;
    }
};

void buildLoading(nf::Runtime&, nf::Scene& scene) {
    scene.createObject("Main Camera");
    scene.createObject("Loader").addComponent<StandInLoader>();
}

void buildFarm(nf::Runtime&, nf::Scene& scene) {
    scene.createObject("Main Camera");
    nf::Object& farm = scene.createObject("Farm");
    for (int i = 0; i < 3; ++i) {
        nf::Object& hen = scene.createObject("Chicken");
        hen.setTag("Animal");
        hen.transform().setLocalPosition({float(i) - 1.0f, 0, 0});
        hen.setParent(&farm, true);
    }
}

} // namespace

bool registerScenes(nf::Runtime& runtime, const GameOptions&) {
    runtime.registerScene(kLoadingSceneIndex, "Loading", buildLoading);
    runtime.registerScene(kFarmSceneIndex, "Farm", buildFarm);
    return true;
}

} // namespace nightfold

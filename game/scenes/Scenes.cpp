#include "game/scenes/Scenes.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/Fonts.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsRegistration.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ContentRegistration.h"
#include "game/content/PackageLocation.h"
#include "game/creatures/CreatureRegistration.h"
#include "game/data/DataHolder.h"
#include "game/data/SaveObjectBinaryF.h"
#include "game/flow/FlowRegistration.h"
#include "game/items/ItemRegistration.h"
#include "game/quests/QuestRegistration.h"
#include "game/scenes/GameContentChecks.h"
#include "game/ui/UiRegistration.h"

// The two scenes are scene files of the content package: the loading screen (bundle loader, pool
// manager, progress bar, frame rate, camera fit) and the farm (camera, sun, bus, audio player,
// game controller with its gates, exits and barrel marker, the HUD with the day/night bar).

namespace nightfold {
namespace {

// The bundle loader of the loading scene builds templates and pictures through the package's
// asset cache; it is handed the cache as soon as the scene's objects exist.
void handCacheToBundleLoader(nf::Object& object, nf::AssetResolver* cache) {
    if (auto* loader = object.getComponent<AssetBundleManager>())
        loader->SetAssetResolver(cache);
    for (size_t i = 0; i < object.childCount(); ++i)
        handCacheToBundleLoader(object.child(i), cache);
}

} // namespace

void registerGameComponents(nf::ComponentRegistry& registry) {
    nf::registerEngineComponents(registry);
    nf::ui::registerUiComponents(registry);
    registerContentTypes(registry);
    registerFlowComponents(registry);
    registerCreatureComponents(registry);
    registerItemComponents(registry);
    registerGameUiComponents(registry);
    registerAdsComponents(registry);
    registerGameQuestComponents(registry);
}

bool registerScenes(nf::Runtime& runtime, const GameOptions& options) {
    std::string error;
    // The same checks as the content tool's: a package it refuses does not start.
    addGameContentChecks();
    std::shared_ptr<const nf::assets::Package> package;
    if (!prepareContent(options.package, options.executable, &error, &package)) {
        nf::log::error(error);
        return false;
    }
    if (!package)
        package = nf::assets::openSharedPackage(AssetBundleManager::ApplicationDataPath(), &error);
    if (!package) {
        nf::log::error(error);
        return false;
    }
    nf::ComponentRegistry& registry = nf::ComponentRegistry::shared();
    registerGameComponents(registry);
    std::vector<nf::assets::Problem> problems;
    nf::assets::loadLayerNames(*package, runtime, problems);
    for (const auto& p : problems)
        nf::log::warning(p.text());
    // The game's font (the first in the package becomes every text's default).
    if (nf::assets::loadFonts(*package, runtime.system<nf::ui::UiSystem>()) == 0)
        nf::log::warning("the content package has no font: texts will not show");

    SaveObjectBinaryF::SetFolder(options.dataFolder);
    DataHolder::InstallCatalogueLookups();

    auto cache = std::make_shared<nf::assets::AssetCache>(runtime, package, registry);
    auto loading = nf::assets::sceneFileBuilder(cache, "assets/scenes/Loading.json");
    runtime.registerScene(kLoadingSceneIndex, "Loading", [cache, loading](nf::Runtime& rt, nf::Scene& scene) {
        loading(rt, scene);
        for (size_t i = 0; i < scene.rootCount(); ++i)
            handCacheToBundleLoader(scene.root(i), cache.get());
    });
    runtime.registerScene(kFarmSceneIndex, "Farm",
                          nf::assets::sceneFileBuilder(cache, "assets/scenes/Farm.json"));
    return true;
}

bool startGame(nf::Runtime& runtime, const GameOptions& options) {
    if (!registerScenes(runtime, options))
        return false;
    runtime.loadScene(kLoadingSceneIndex);
    return true;
}

bool onFarm(const nf::Runtime& runtime) {
    const nf::Scene* scene = runtime.activeScene();
    return scene && scene->buildIndex() == kFarmSceneIndex;
}

int stepUntilOnFarm(nf::Runtime& runtime, double frameSeconds, int maxFrames) {
    int frames = 0;
    for (; frames < maxFrames && !onFarm(runtime); ++frames)
        runtime.step(frameSeconds);
    return frames;
}

} // namespace nightfold

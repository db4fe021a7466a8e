/*
 * Turns the JSON text of a scene into live objects: the top level is checked here, and the list of
 * objects goes to TreeBuilder. The builder made for the runtime reads the text from the package
 * each time it is called and logs what went wrong.
 */
#include "engine/assets/SceneFile.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Package.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace nf::assets {

bool buildSceneFile(const std::string& text, std::string_view asset, Scene& scene, Runtime& runtime,
                    const ComponentRegistry& registry, AssetResolver* assets,
                    std::vector<Problem>& problems) {
    Json file = Json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        problems.push_back({std::string(asset), "", "a scene file is a JSON object"});
        return false;
    }
    // An unknown key turns the result false but does not stop the build, so a misspelt key still
    // leaves a scene to look at.
    bool ok = true;
    for (auto it = file.begin(); it != file.end(); ++it)
        if (it.key() != "name" && it.key() != "objects") {
            problems.push_back({std::string(asset), "", "unknown key \"" + it.key() + "\""});
            ok = false;
        }
    if (!file.contains("objects")) {
        problems.push_back({std::string(asset), "", "a scene file needs \"objects\""});
        return false;
    }
    // The build stands left of && so that it runs even when ok is already false.
    return TreeBuilder(runtime, registry, assets).buildRoots(scene, file["objects"], asset, problems) && ok;
}

Runtime::SceneBuilder sceneFileBuilder(std::shared_ptr<AssetCache> cache, std::string innerPath) {
    // The lambda shares ownership of the cache, which therefore lives as long as the builder does.
    return [cache = std::move(cache), innerPath = std::move(innerPath)](Runtime& runtime, Scene& scene) {
        std::optional<std::string> text = cache->package().read(innerPath);
        if (!text) {
            log::error(cache->package().path().string(), "!", innerPath, ": scene file missing");
            return;
        }
        std::vector<Problem> problems;
        buildSceneFile(*text, innerPath, scene, runtime, cache->registry(), cache.get(), problems);
        for (const Problem& p : problems)
            log::error(p.text());
    };
}

} // namespace nf::assets

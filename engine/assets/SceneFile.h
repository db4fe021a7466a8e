#pragma once
// Scene files: the objects of a scene as JSON, read from "assets/scenes/<Name>.json" of the package.
//
//   {"name": "Farm", "objects": [ ...object trees, as in Template.h... ]}
//
// Object references inside a scene file are paths from the scene's roots ("Canvas/Hud/Coins").

#include "engine/assets/Template.h"
#include "engine/core/Runtime.h"

#include <memory>
#include <string>
#include <vector>

namespace nf::assets {

class AssetCache;

// Builds the roots of `scene` from a scene file's text. Returns false (problems added) on any
// problem; the objects built so far stay so that the scene still shows what could be read.
bool buildSceneFile(const std::string& text, std::string_view asset, Scene& scene, Runtime& runtime,
                    const ComponentRegistry& registry, AssetResolver* assets, std::vector<Problem>& problems);

// A builder for Runtime::registerScene that reads `innerPath` from the cache's package. Problems
// are logged as errors naming the file, the object and the field.
Runtime::SceneBuilder sceneFileBuilder(std::shared_ptr<AssetCache> cache, std::string innerPath);

} // namespace nf::assets

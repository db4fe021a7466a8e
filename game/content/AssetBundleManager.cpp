/*
 * Opens the named content bundles when the singleton awakes and hands out templates and sprites
 * from them. Lookups go through assetResolver_ and return null on failure, so callers must check.
 * A failed lookup in an open bundle is logged once per asset.
 */
#include "game/content/AssetBundleManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace nightfold {

// One path shared by the whole program, empty until a caller assigns it through the returned
// reference. Set it before the manager awakes, as preload builds its file names from the
// application data path.
std::filesystem::path& AssetBundleManager::applicationDataPath() {
    static std::filesystem::path path;
    return path;
}

void AssetBundleManager::describe(nf::ComponentType& type) {
    type.field("bundleNames", &AssetBundleManager::bundleNames);
}

void AssetBundleManager::onSingletonAwake() {
    bundles.clear();
    for (const auto& name : bundleNames)
        preload(name);
}

void AssetBundleManager::preload(const std::string& bundleName) {
    // The parts are joined as plain text, with no separator before the "!": "/data/app" and "item"
    // give "/data/app!assets/item".
    const std::string path = ApplicationDataPath().string() + "!assets/" + bundleName;
    std::string error;
    auto bundle = nf::assets::Bundle::open(path, &error);
    if (!bundle) {
        nf::log::error("content bundle \"", bundleName, "\" cannot be opened: ", error);
        // A bundle that fails to open also loses any earlier entry, so lookups in it return null.
        // The other bundles still load.
        bundles.erase(bundleName);
        return;
    }
    bundles[bundleName] = std::move(bundle);
}

nf::Object* AssetBundleManager::LoadTemplate(std::string_view bundleName, std::string_view assetName) {
    // A missing resolver or unopened bundle returns null without a log line here.
    if (!assetResolver_ || bundles.find(bundleName) == bundles.end())
        return nullptr;
    std::string error;
    nf::Object* root = assetResolver_->bundleTemplateRoot(bundleName, assetName, error);
    if (!root)
        reportOnce(bundleName, assetName, error);
    return root;
}

std::shared_ptr<const nf::render::Sprite> AssetBundleManager::LoadSprite(std::string_view bundleName,
                                                                         std::string_view assetName) {
    if (!assetResolver_ || bundles.find(bundleName) == bundles.end())
        return nullptr;
    std::string error;
    auto sprite = assetResolver_->bundleSprite(bundleName, assetName, error);
    if (!sprite)
        reportOnce(bundleName, assetName, error);
    return sprite;
}

void AssetBundleManager::reportOnce(std::string_view bundleName, std::string_view assetName,
                                    const std::string& error) {
    std::string key = std::string(bundleName) + "/" + std::string(assetName);
    // insert reports true only for a new key such as "item/AdTestCard". Templates and sprites
    // share the set, so a name reported by one lookup stays quiet in the other.
    if (reported_.insert(key).second)
        nf::log::warning("asset \"", assetName, "\" of bundle \"", bundleName, "\": ", error);
}

} // namespace nightfold

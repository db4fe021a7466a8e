#pragma once
// The bundle loader: opens the content bundles once, when the loading scene starts, and keeps them
// open for the whole run (it survives scene changes). Code asks DataHolder for catalogue assets and
// templates; DataHolder asks this loader with the bundle's and the asset's text names.
//
// A bundle path is the application data path (the content package) followed by "!assets/" and the
// bundle's name: ".../nightfold.pak!assets/item".

#include "engine/assets/Bundle.h"
#include "engine/core/Singleton.h"
#include "game/content/CatalogueLoader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nf {
class AssetResolver;
class ComponentType;
class Object;
namespace render {
struct Sprite;
}
} // namespace nf

namespace nightfold {

class AssetBundleManager : public nf::Singleton<AssetBundleManager> {
public:
    static AssetBundleManager* Instance() { return instance(); }

    // The bundles to open, in order. Set in the scene; the six bundles of the game by default.
    std::vector<std::string> bundleNames{"characterpool",  "item",  "quest",
                                         "beastchallenge", "audio", "tooltip"};
    // Opened bundles by name. A bundle that failed to open is absent: every asset asked of it is none.
    std::map<std::string, std::shared_ptr<nf::assets::Bundle>, std::less<>> bundles;

    // The application data path: the package the bundles are opened from. Set once at start-up,
    // before the loading scene is built.
    static void SetApplicationDataPath(std::filesystem::path path) {
        applicationDataPath() = std::move(path);
    }
    static const std::filesystem::path& ApplicationDataPath() { return applicationDataPath(); }

    // Opens "<application data path>!assets/<bundleName>" and adds it to `bundles` (replacing a
    // bundle of that name). A bundle that cannot be opened is logged and left out.
    void preload(const std::string& bundleName);

    // The asset of type T of that name in that bundle: the same object on every call. None when the
    // bundle is not open or the asset is absent or broken (logged once per asset).
    template <class T> std::shared_ptr<T> LoadAsset(std::string_view bundleName, std::string_view assetName) {
        auto it = bundles.find(bundleName);
        if (it == bundles.end() || !it->second)
            return nullptr;
        std::string error;
        auto asset = it->second->LoadAsset<T>(assetName, &error);
        if (!asset)
            reportOnce(bundleName, assetName, error);
        return asset;
    }

    // Templates and pictures are built by the engine's asset resolver (which the game sets at
    // start-up); none while there is no resolver or the bundle is not open. A bundle gives only its
    // own: templates from "assets/<bundle>/templates/", pictures from below "assets/<bundle>/".
    void SetAssetResolver(nf::AssetResolver* resolver) { assetResolver_ = resolver; }
    nf::AssetResolver* assetResolver() const { return assetResolver_; }
    nf::Object* LoadTemplate(std::string_view bundleName, std::string_view assetName);
    std::shared_ptr<const nf::render::Sprite> LoadSprite(std::string_view bundleName,
                                                         std::string_view assetName);

    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AssetBundleManager";

protected:
    void onSingletonAwake() override;

private:
    static std::filesystem::path& applicationDataPath();
    void reportOnce(std::string_view bundleName, std::string_view assetName, const std::string& error);

    nf::AssetResolver* assetResolver_ = nullptr;
    std::set<std::string, std::less<>> reported_;
};

} // namespace nightfold

#pragma once
// A bundle: one folder of the content package ("<package>!assets/item"), from which assets are
// loaded by name and type. A bundle hands back the same object for the same name and type for as
// long as it is open, so callers may ask again and again without caching.
//
// How an asset type is read is the business of that type's code: specialise AssetLoader,
//
//     template <> struct nf::assets::AssetLoader<MyAsset> {
//         // None, with `error` naming the file and the fault, when the asset is absent or broken.
//         static std::shared_ptr<MyAsset> load(const Bundle& bundle, std::string_view name, std::string&
//         error);
//     };

#include "engine/assets/Package.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace nf::assets {

template <class T> struct AssetLoader;

class Bundle {
public:
    // Opens "<package path>!<folder>". None (with `error` naming the path and the reason) when the
    // package cannot be opened or holds no file below that folder.
    static std::shared_ptr<Bundle> open(std::string_view bundlePath, std::string* error);

    Bundle(std::shared_ptr<const Package> package, std::string folder);

    const Package& package() const { return *package_; }
    const std::shared_ptr<const Package>& sharedPackage() const { return package_; }
    // The folder inside the package ("assets/item") and its last part ("item").
    const std::string& folder() const { return folder_; }
    std::string_view name() const;

    // "<folder>/<fileName>": the inner path of a file of this bundle.
    std::string filePath(std::string_view fileName) const;
    std::optional<std::string> readFile(std::string_view fileName) const;
    bool containsFile(std::string_view fileName) const;
    // Inner paths of every file below the folder, sorted.
    std::vector<std::string> files() const { return package_->list(folder_); }

    // The asset of type T with that name: the same object on every call once loaded. None when it
    // is absent or broken; `error` then says why (a failure is not remembered, so a later call
    // tries again).
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name, std::string* error = nullptr) const {
        auto key = std::make_pair(std::type_index(typeid(T)), std::string(name));
        auto it = loaded_.find(key);
        if (it != loaded_.end())
            return std::static_pointer_cast<T>(it->second);
        std::string why;
        std::shared_ptr<T> asset = AssetLoader<T>::load(*this, name, why);
        if (!asset) {
            if (error)
                *error = why.empty() ? filePath(name) + ": not found" : why;
            return nullptr;
        }
        loaded_.emplace(std::move(key), asset);
        return asset;
    }

private:
    std::shared_ptr<const Package> package_;
    std::string folder_;
    mutable std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded_;
};

// Opens a package once for all who ask while it is in use: the six bundles of one package share
// one read of the archive. A file changed on disk since (size or time) is opened afresh.
std::shared_ptr<const Package> openSharedPackage(const std::filesystem::path& path, std::string* error);

} // namespace nf::assets

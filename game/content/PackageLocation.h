#pragma once
// Where the game's content package is: given with --package, else beside the executable (the build
// tree), else in ../share/nightfold/ next to the executable's folder (an installed game).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nf::assets {
class Package;
}

namespace nightfold {

inline constexpr const char* kPackageFileName = "nightfold.pak";

// The package to open; none, with `error` listing where it looked, when there is none.
std::optional<std::filesystem::path> findPackage(const std::optional<std::filesystem::path>& given,
                                                 const std::filesystem::path& executable, std::string* error);

// Finds the package, checks it as the content tool does (unless the tool sealed it: see
// hasIntactSeal) and makes it the bundles' application data path. False, with every problem in
// `error`, when the game must not start. The package it opened is handed back in `opened`, when
// given, so the start reads its index once.
bool prepareContent(const std::optional<std::filesystem::path>& given,
                    const std::filesystem::path& executable, std::string* error,
                    std::shared_ptr<const nf::assets::Package>* opened = nullptr);

} // namespace nightfold

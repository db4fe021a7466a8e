#pragma once
// Where the game's content package is. Given with --package, that one; else, in order:
//   1. beside the executable's real folder (the build tree: build/<preset>/app/nightfold.pak);
//   2. the install's data folder, reached from the executable's real folder by the path the install
//      layout fixes (bin/ -> ../share/nightfold/, games/ -> ../share/games/nightfold/), so an
//      installed tree works wherever it was unpacked or moved;
//   3. the install's data folder as compiled in (/usr/share/games/nightfold/ for Debian's package).
// "The executable's real folder" is the folder of the file itself, after every symbolic link, so
// a game started through PATH, from another folder or through a link finds the same package.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nf::assets {
class Package;
}

namespace nightfold {

inline constexpr const char* kPackageFileName = "nightfold.pak";

// The folders the install layout fixes, as the build configured them (cmake/NightfoldInstallDirs.cmake).
struct InstallLayout {
    std::filesystem::path binToData;  // from the executable's folder to the data folder
    std::filesystem::path dataFolder; // the data folder's absolute path; empty when not installed
};
const InstallLayout& installLayout();

// The places a package is looked for when none is given, most specific first, without repeats.
std::vector<std::filesystem::path> packagePlaces(const std::filesystem::path& executable,
                                                 const InstallLayout& layout = installLayout());

// The package to open; none, with `error` listing every place it looked, when there is none.
// `executable` is the game's real path (see above).
std::optional<std::filesystem::path> findPackage(const std::optional<std::filesystem::path>& given,
                                                 const std::filesystem::path& executable, std::string* error,
                                                 const InstallLayout& layout = installLayout());

// Finds the package, checks it as the content tool does (unless the tool sealed it: see
// hasIntactSeal) and makes it the bundles' application data path. False, with every problem in
// `error`, when the game must not start. The package it opened is handed back in `opened`, when
// given, so the start reads its index once.
bool prepareContent(const std::optional<std::filesystem::path>& given,
                    const std::filesystem::path& executable, std::string* error,
                    std::shared_ptr<const nf::assets::Package>* opened = nullptr);

} // namespace nightfold

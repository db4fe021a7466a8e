#include "game/content/PackageLocation.h"

#include "engine/assets/Bundle.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ContentCheck.h"

#include <algorithm>
#include <system_error>

// The build compiles the install layout into this file alone (packaging/CMakeLists.txt); a build
// that does not (a test's own copy) finds packages beside the executable only.
#ifndef NIGHTFOLD_BIN_TO_DATADIR
#define NIGHTFOLD_BIN_TO_DATADIR ""
#endif
#ifndef NIGHTFOLD_INSTALL_DATADIR
#define NIGHTFOLD_INSTALL_DATADIR ""
#endif

namespace nightfold {

namespace fs = std::filesystem;

const InstallLayout& installLayout() {
    static const InstallLayout layout{NIGHTFOLD_BIN_TO_DATADIR, NIGHTFOLD_INSTALL_DATADIR};
    return layout;
}

std::vector<fs::path> packagePlaces(const fs::path& executable, const InstallLayout& layout) {
    const fs::path folder = executable.parent_path();
    std::vector<fs::path> places{(folder / kPackageFileName).lexically_normal()};
    if (!layout.binToData.empty())
        places.push_back((folder / layout.binToData / kPackageFileName).lexically_normal());
    if (!layout.dataFolder.empty())
        places.push_back((layout.dataFolder / kPackageFileName).lexically_normal());
    std::vector<fs::path> unique;
    for (auto& p : places)
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(std::move(p));
    return unique;
}

std::optional<fs::path> findPackage(const std::optional<fs::path>& given, const fs::path& executable,
                                    std::string* error, const InstallLayout& layout) {
    std::error_code ec;
    if (given) {
        if (fs::exists(*given, ec))
            return *given;
        if (error)
            *error = given->string() + ": no such content package";
        return std::nullopt;
    }
    const std::vector<fs::path> places = packagePlaces(executable, layout);
    for (const auto& p : places)
        if (fs::exists(p, ec))
            return p;
    if (error) {
        *error = "the content package is missing; looked for";
        for (const auto& p : places)
            *error += " " + p.string();
        *error += " (give one with --package PATH)";
    }
    return std::nullopt;
}

bool prepareContent(const std::optional<fs::path>& given, const fs::path& executable, std::string* error,
                    std::shared_ptr<const nf::assets::Package>* opened) {
    auto package = findPackage(given, executable, error);
    if (!package)
        return false;
    // The package the content tool checked and sealed is started as it is: its check ran at build
    // time, on these very bytes. Any other (a directory, a hand-edited or damaged archive) is checked
    // whole, so a broken package is refused just the same.
    std::string openError;
    auto shared = nf::assets::openSharedPackage(*package, &openError);
    if (!shared || !hasIntactSeal(*shared)) {
        const ContentCheckOptions options{/*missingFilesAreWarnings=*/true};
        ContentReport report = shared ? checkContent(shared, options) : checkContent(*package, options);
        if (!report.ok()) {
            if (error)
                *error = "the content package " + package->string() + " is broken:\n" + report.errorText();
            return false;
        }
    }
    AssetBundleManager::SetApplicationDataPath(*package);
    if (opened)
        *opened = std::move(shared);
    return true;
}

} // namespace nightfold

#include "game/content/PackageLocation.h"

#include "engine/assets/Bundle.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ContentCheck.h"

#include <system_error>

namespace nightfold {

namespace fs = std::filesystem;

std::optional<fs::path> findPackage(const std::optional<fs::path>& given, const fs::path& executable,
                                    std::string* error) {
    std::error_code ec;
    if (given) {
        if (fs::exists(*given, ec))
            return *given;
        if (error)
            *error = given->string() + ": no such content package";
        return std::nullopt;
    }
    const fs::path folder = executable.parent_path();
    const fs::path candidates[] = {folder / kPackageFileName,
                                   folder / ".." / "share" / "nightfold" / kPackageFileName};
    for (const auto& c : candidates)
        if (fs::exists(c, ec))
            return c.lexically_normal();
    if (error) {
        *error = "the content package is missing; looked for";
        for (const auto& c : candidates)
            *error += " " + c.lexically_normal().string();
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

/*
 * Resolves which content package to open and lets it be used after a passed content check.
 * prepareContent calls findPackage, checks the file it returns and then hands the path to
 * AssetBundleManager; when either step fails it returns early, so the application data path stays
 * as it was.
 */
#include "game/content/PackageLocation.h"

#include "game/content/AssetBundleManager.h"
#include "game/content/ContentCheck.h"

#include <system_error>

namespace nightfold {

namespace fs = std::filesystem;

std::optional<fs::path> findPackage(const std::optional<fs::path>& given, const fs::path& executable,
                                    std::string* error) {
    // With an error_code, exists does not throw on a file system error; a path that cannot be
    // examined counts as absent.
    std::error_code ec;
    // A given path is final: if it does not exist the search fails here and does not fall back to
    // the default places.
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

bool prepareContent(const std::optional<fs::path>& given, const fs::path& executable, std::string* error) {
    auto package = findPackage(given, executable, error);
    if (!package)
        return false;
    ContentReport report = checkContent(*package, ContentCheckOptions{/*missingFilesAreWarnings=*/true});
    if (!report.ok()) {
        if (error)
            *error = "the content package " + package->string() + " is broken:\n" + report.errorText();
        return false;
    }
    AssetBundleManager::SetApplicationDataPath(*package);
    return true;
}

} // namespace nightfold

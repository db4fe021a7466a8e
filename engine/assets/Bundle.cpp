/*
 * Opens packages and gives access to one folder inside them. Bundle::open() splits the path, gets
 * the package from openSharedPackage() and refuses a folder without files; reads then go through
 * filePath(), which puts the folder in front of the name. The table of open packages is shared by
 * the whole process and guarded by a mutex.
 */
#include "engine/assets/Bundle.h"

#include <mutex>
#include <system_error>

namespace nf::assets {

namespace fs = std::filesystem;

std::shared_ptr<const Package> openSharedPackage(const fs::path& path, std::string* error) {
    struct Entry {
        fs::file_time_type time;
        std::uintmax_t size = 0;
        // Held weakly, so the table does not keep a package alive once its users have let go.
        std::weak_ptr<const Package> package;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> open;

    std::error_code ec;
    // Different spellings of one path should meet in one key; if resolving fails, the absolute
    // path serves instead.
    fs::path key = fs::weakly_canonical(path, ec);
    if (ec)
        key = fs::absolute(path, ec);
    const bool isFile = fs::is_regular_file(key, ec);
    const auto time = isFile ? fs::last_write_time(key, ec) : fs::file_time_type{};
    const auto size = isFile ? fs::file_size(key, ec) : 0;

    // Held while the package is opened too, so two threads asking for the same path do not both
    // open it.
    std::lock_guard<std::mutex> lock(mutex);
    auto& entry = open[key.string()];
    if (auto p = entry.package.lock(); p && isFile && entry.time == time && entry.size == size)
        return p;
    std::shared_ptr<const Package> package = Package::open(path, error);
    if (!package) {
        // The lookup above has already added an entry, which must not stay behind; `entry` is
        // dangling after this.
        open.erase(key.string());
        return nullptr;
    }
    // A directory is read live, so sharing it is always right; an archive only while unchanged.
    entry = Entry{time, size, package};
    return package;
}

std::shared_ptr<Bundle> Bundle::open(std::string_view bundlePath, std::string* error) {
    auto split = splitBundlePath(bundlePath);
    if (!split) {
        if (error)
            *error = std::string(bundlePath) + ": not a bundle path (expected <package>!<folder>)";
        return nullptr;
    }
    auto package = openSharedPackage(split->first, error);
    if (!package)
        return nullptr;
    auto bundle = std::make_shared<Bundle>(std::move(package), split->second);
    if (bundle->files().empty()) {
        if (error)
            *error = std::string(bundlePath) + ": the package has no folder \"" + bundle->folder() + "\"";
        return nullptr;
    }
    return bundle;
}

Bundle::Bundle(std::shared_ptr<const Package> package, std::string folder) : package_(std::move(package)) {
    // "assets/farm//" becomes "assets/farm". A folder of slashes alone becomes empty, and
    // filePath() then adds no leading slash.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    folder_ = std::move(folder);
}

std::string_view Bundle::name() const {
    std::string_view f = folder_;
    auto slash = f.rfind('/');
    return slash == std::string_view::npos ? f : f.substr(slash + 1);
}

std::string Bundle::filePath(std::string_view fileName) const {
    std::string p = folder_;
    if (!p.empty())
        p += '/';
    p.append(fileName);
    return p;
}

std::optional<std::string> Bundle::readFile(std::string_view fileName) const {
    return package_->read(filePath(fileName));
}

bool Bundle::containsFile(std::string_view fileName) const {
    return package_->contains(filePath(fileName));
}

} // namespace nf::assets

#pragma once
// The content package: a plain tar archive (nightfold.pak) or a directory laid out the same way.
// A bundle path is "<package path>!assets/<bundle>": the part after '!' names a folder inside the
// archive. Files are read whole, each when asked for: an archive stays on disk (open while the package
// lives) and only its index is kept in memory. The package is read-only.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nf::assets {

class Package {
public:
    // Opens a tar archive or a directory. None (with `error` naming the path and the reason) when
    // it is missing or not a valid archive.
    static std::shared_ptr<Package> open(const std::filesystem::path& path, std::string* error);

    virtual ~Package() = default;
    const std::filesystem::path& path() const { return path_; }

    // Whole file by its path inside the package ("assets/item/Egg.json"). None when absent.
    virtual std::optional<std::string> read(std::string_view innerPath) const = 0;
    virtual bool contains(std::string_view innerPath) const = 0;
    // Paths of the files directly or indirectly below a folder ("assets/item"), sorted.
    virtual std::vector<std::string> list(std::string_view folder) const = 0;

protected:
    std::filesystem::path path_;
};

// One file for writeTarArchive: its path inside the archive and its bytes.
struct PackedFile {
    std::string path;
    std::string bytes;
};

// A plain ustar archive of `files`, in the order given, that Package::open reads back (and any tar
// tool lists). Times and owners are zero, so the same files always give the same bytes. Paths
// longer than ustar allows get a GNU long-name entry.
std::string writeTarArchive(const std::vector<PackedFile>& files);

// Splits "<package>!<folder>" into its two halves; none when there is no '!'.
std::optional<std::pair<std::string, std::string>> splitBundlePath(std::string_view bundlePath);

} // namespace nf::assets

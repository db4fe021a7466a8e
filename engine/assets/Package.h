#pragma once
// The content package: a plain tar archive (nightfold.pak) or a directory laid out the same way.
// A bundle path is "<package path>!assets/<bundle>": the part after '!' names a folder inside the
// archive. Files are read whole, each when asked for: an archive stays on disk (open while the package
// lives) and only its index is kept in memory. The package is read-only.

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // For an archive whose last file is `innerPath`: the digest (digestOf) of every byte before
    // that file's header, read from disk now. None for a directory, when the file is absent or
    // another file follows it, or when the archive cannot be read.
    virtual std::optional<std::string> digestBefore(std::string_view) const { return std::nullopt; }

protected:
    std::filesystem::path path_;
};

// One file for writeTarArchive: its path inside the archive and its bytes.
struct PackedFile {
    std::string path;
    std::string bytes;
};

// The file that ends an archive, made from the archive's bytes before it (a digest of them, say).
using TrailingFile = std::function<PackedFile(std::string_view before)>;

// A plain ustar archive of `files`, in the order given, and then of the trailing file when there is
// one, that Package::open reads back (and any tar tool lists). Times and owners are zero, so the
// same files always give the same bytes. Paths longer than ustar allows get a GNU long-name entry.
std::string writeTarArchive(const std::vector<PackedFile>& files, const TrailingFile& trailing = {});

// A 64-bit digest of `bytes` as 16 hex digits, several gigabytes a second: two copies of a package that
// differ anywhere have different digests, whether an edit or a damaged download changed them. It is
// not a signature: whoever means to forge one can compute it.
std::string digestOf(std::string_view bytes);

// The same, fed piece by piece (update with each piece in order, then hex).
class Digest {
public:
    Digest();
    void update(std::string_view bytes);
    std::string hex() const;

private:
    void stripe(const unsigned char* p);
    std::uint64_t lanes_[4];
    std::uint64_t length_ = 0;
    unsigned char pending_[32];
    std::size_t pendingSize_ = 0;
};

// Splits "<package>!<folder>" into its two halves; none when there is no '!'.
std::optional<std::pair<std::string, std::string>> splitBundlePath(std::string_view bundlePath);

} // namespace nf::assets

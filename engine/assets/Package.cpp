/*
 * Reads a content package, either a tar archive or a plain directory, through one interface, and
 * writes such archives and their digests. Package::open looks at what the path is and picks the
 * reader. The tar reader walks the headers once into an index of normalised paths, then answers
 * each read from the file it holds open; the directory reader goes to the disk on each call. The
 * writer further down lays out headers as the tar reader expects them, and its trailing file is
 * built from the archive so far, the same bytes that digestBefore hashes later.
 */
#include "engine/assets/Package.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nf::assets {

namespace fs = std::filesystem;

namespace {

// The tar unit: a header fills one block and file data is padded up to a whole number of them, in
// the reader and the writer alike.
constexpr std::size_t kBlock = 512;

// Normalises an inner path: forward slashes, no leading "./" or '/', no trailing '/'. None when the
// path climbs out of the package ("..") — such a path names nothing inside it.
std::optional<std::string> normaliseInner(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    // The bound is <= so that an empty input, or the empty part after a trailing slash, still gets
    // its pass. "./item//Egg.png" comes out as "item/Egg.png", and "" or "." as the empty path,
    // which stands for the package root.
    while (i <= in.size()) {
        std::size_t j = in.find_first_of("/\\", i);
        if (j == std::string_view::npos)
            j = in.size();
        std::string_view part = in.substr(i, j - i);
        // Refused wherever it stands, so "a/../b" gives none although it would stay inside.
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out.append(part);
        }
        i = j + 1;
    }
    return out;
}

bool isBelow(const std::string& file, const std::string& folder) {
    if (folder.empty())
        return true;
    // The slash test keeps "assets/items/x.png" out of "assets/item". The size test comes first so
    // that the index of that slash is within the string.
    return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 &&
           file[folder.size()] == '/';
}

// --- tar archive -------------------------------------------------------------------------------

std::string_view cField(const char* p, std::size_t n) {
    // A tar field that is filled to its full width has no NUL, so the width bounds the search. The
    // result points into the caller's buffer and lives no longer than it.
    std::size_t len = 0;
    while (len < n && p[len] != '\0')
        ++len;
    return {p, len};
}

// Octal numeric field (NUL/space terminated), or the GNU base-256 form for large sizes.
std::optional<std::uint64_t> numField(const char* p, std::size_t n) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    if (n > 0 && (u[0] & 0x80) != 0) {
        if (u[0] & 0x40)
            return std::nullopt; // negative
        std::uint64_t v = u[0] & 0x3f;
        for (std::size_t i = 1; i < n; ++i) {
            // Checked before the shift: once the top byte is in use, another step would push bits
            // out and give a small, wrong size.
            if (v >> 56)
                return std::nullopt;
            v = (v << 8) | u[i];
        }
        return v;
    }
    std::size_t i = 0;
    while (i < n && p[i] == ' ')
        ++i;
    std::uint64_t v = 0;
    bool any = false;
    for (; i < n; ++i) {
        char c = p[i];
        if (c == '\0' || c == ' ')
            break;
        if (c < '0' || c > '7')
            return std::nullopt;
        // Keeps v below 2^60 before it is multiplied by 8. An octal field "0000644" followed by
        // NUL ends as 6*64 + 4*8 + 4 = 420.
        if (v >> 60)
            return std::nullopt;
        v = v * 8 + static_cast<std::uint64_t>(c - '0');
        any = true;
    }
    // A field of blanks or NULs counts as zero, while a stray character above has already returned
    // none.
    if (!any)
        return std::uint64_t{0};
    return v;
}

// Sums the whole header with the eight checksum bytes (148 to 155) taken as spaces, because the
// sum is made before it is stored there. Some old tar writers added signed chars, so either sum
// will do: a byte 0xC3 adds 195 to one and -61 to the other.
bool checksumMatches(const char* h) {
    auto stored = numField(h + 148, 8);
    if (!stored)
        return false;
    std::uint64_t unsignedSum = 0;
    std::int64_t signedSum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        bool inField = i >= 148 && i < 156;
        unsigned char u = inField ? ' ' : static_cast<unsigned char>(h[i]);
        signed char s = inField ? ' ' : static_cast<signed char>(h[i]);
        unsignedSum += u;
        signedSum += s;
    }
    return *stored == unsignedSum || static_cast<std::int64_t>(*stored) == signedSum;
}

bool allZero(const char* p, std::size_t n) {
    return std::all_of(p, p + n, [](char c) { return c == '\0'; });
}

// The "path" record of a pax extended header, if any. Records are "<len> <key>=<value>\n".
std::optional<std::string> paxPath(std::string_view data) {
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t sp = data.find(' ', pos);
        if (sp == std::string_view::npos)
            return std::nullopt;
        std::size_t len = 0;
        for (std::size_t i = pos; i < sp; ++i) {
            if (data[i] < '0' || data[i] > '9')
                return std::nullopt;
            len = len * 10 + static_cast<std::size_t>(data[i] - '0');
        }
        // The length covers the whole record, its own digits and the newline included: "21
        // path=item/Egg.png\n" is 21 bytes. The text after the space is then 21 - 2 - 1 = 18
        // bytes, and the next record starts at pos + 21.
        if (len == 0 || pos + len > data.size())
            return std::nullopt;
        std::string_view rec = data.substr(sp + 1, pos + len - sp - 1);
        if (!rec.empty() && rec.back() == '\n')
            rec.remove_suffix(1);
        if (rec.substr(0, 5) == "path=")
            return std::string(rec.substr(5));
        pos += len;
    }
    return std::nullopt;
}

// The archive stays on disk: its index is read once, and each file is read from the archive when
// asked for (with pread, so reads need no shared file position). Holding the whole archive in memory
// would keep every picture and sound twice, packed and decoded.
class TarPackage final : public Package {
public:
    // Where a file's data lies in the archive: the offset is that of its first byte, past the
    // header, and the size leaves out the padding.
    struct Entry {
        std::uint64_t offset = 0;
        std::size_t size = 0;
    };

    ~TarPackage() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    static std::shared_ptr<Package> load(const fs::path& path, std::string* error) {
        auto fail = [&](const std::string& why) -> std::shared_ptr<Package> {
            if (error)
                *error = path.string() + ": " + why;
            return nullptr;
        };
        // The constructor is private, so make_shared cannot be used. From here the shared pointer
        // owns the descriptor too: each failing return below drops the package, and its destructor
        // closes the file.
        auto pkg = std::shared_ptr<TarPackage>(new TarPackage());
        pkg->path_ = path;
        pkg->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (pkg->fd_ < 0)
            return fail("cannot be opened");
        struct stat st {};
        if (::fstat(pkg->fd_, &st) != 0)
            return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        pkg->size_ = std::uint64_t(st.st_size);
        std::string why;
        if (!pkg->index(&why))
            return fail(why);
        return pkg;
    }

    std::optional<std::string> read(std::string_view innerPath) const override {
        auto key = normaliseInner(innerPath);
        if (!key)
            return std::nullopt;
        auto it = entries_.find(*key);
        if (it == entries_.end())
            return std::nullopt;
        // An empty file gives an empty string, since readAt with nothing to read succeeds; none
        // means an unknown path or a failed read.
        std::string out(it->second.size, '\0');
        if (!readAt(it->second.offset, out.data(), out.size()))
            return std::nullopt;
        return out;
    }

    // Answers from the index without touching the disk. The empty path is not found, as index()
    // refuses empty keys.
    bool contains(std::string_view innerPath) const override {
        auto key = normaliseInner(innerPath);
        return key && entries_.count(*key) != 0;
    }

    std::vector<std::string> list(std::string_view folder) const override {
        std::vector<std::string> out;
        auto key = normaliseInner(folder);
        if (!key)
            return out;
        // sorted_ is already in order, so the result is sorted as well; an empty folder gives
        // every file.
        for (const auto& name : sorted_)
            if (isBelow(name, *key))
                out.push_back(name);
        return out;
    }

    // Hashes everything in front of the last file's entry, and only when the path asked for is
    // that last file. A long-name entry belonging to it is left out as well, because lastHeader_
    // points at the start of that entry. This matches what writeTarArchive hands to its trailing
    // callback.
    std::optional<std::string> digestBefore(std::string_view innerPath) const override {
        auto key = normaliseInner(innerPath);
        if (!key || !last_ || *last_ != *key)
            return std::nullopt;
        // Read in pieces: the digest needs every byte once, not the archive in memory.
        Digest digest;
        std::string piece(std::size_t(1) << 20, '\0');
        for (std::uint64_t at = 0; at < lastHeader_;) {
            // The minimum is taken in 64 bits and then narrowed, which fits because it is at most
            // the piece size. With 2.5 MiB to read the pieces are 1, 1 and 0.5 MiB.
            const std::size_t n = std::size_t(std::min<std::uint64_t>(piece.size(), lastHeader_ - at));
            if (!readAt(at, piece.data(), n))
                return std::nullopt;
            digest.update(std::string_view(piece.data(), n));
            at += n;
        }
        return digest.hex();
    }

private:
    TarPackage() = default;

    // Exactly `n` bytes at `offset`; false when the file gives fewer.
    bool readAt(std::uint64_t offset, char* out, std::size_t n) const {
        // pread may give less than asked for, so the pointer, offset and count move on by what
        // came. Zero bytes means the end of the file and fails the read, so a file shortened after
        // it was indexed does not yield zeros as content.
        while (n > 0) {
            const ssize_t got = ::pread(fd_, out, n, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            out += got;
            offset += std::uint64_t(got);
            n -= std::size_t(got);
        }
        return true;
    }

    // Walks the archive from header to header and fills entries_, sorted_ and the fields about the
    // last file. pos stays a multiple of 512. On false, `why` is set and load() drops the
    // half-filled package.
    bool index(std::string* why) {
        const std::uint64_t total = size_;
        if (total == 0) {
            *why = "is empty, not a package archive";
            return false;
        }
        std::uint64_t pos = 0;
        std::optional<std::string> longName; // from a GNU 'L' or pax 'x' header, for the next entry
        std::uint64_t headerPos = 0;         // where the entry being read starts, its long name included
        std::uint64_t lastEnd = 0;           // where the last file's data ends
        bool ended = false;
        char h[2 * kBlock];
        while (pos + kBlock <= total) {
            // The following block is read along with the header, so the end marker can be judged
            // in one read; in the archive's final block there is no second one to ask for.
            const bool twoBlocks = pos + 2 * kBlock <= total;
            if (!readAt(pos, h, twoBlocks ? 2 * kBlock : kBlock)) {
                *why = "cannot be read at byte " + std::to_string(pos);
                return false;
            }
            // Has to come before the checksum test: a zero block stores 0, but its sum is 8 * 32 =
            // 256 from the spaces, so the end marker would be reported as a bad header.
            if (allZero(h, kBlock)) {
                // The end is two zero blocks: an archive cut short by one block has lost the second.
                ended = twoBlocks && allZero(h + kBlock, kBlock);
                if (pos != lastEnd)
                    last_.reset(); // something other than a file came after the last file
                break;
            }
            if (!checksumMatches(h)) {
                *why =
                    "not a valid package archive (bad header checksum at byte " + std::to_string(pos) + ")";
                return false;
            }
            auto size = numField(h + 124, 12);
            if (!size) {
                *why = "not a valid package archive (bad size field at byte " + std::to_string(pos) + ")";
                return false;
            }
            const std::uint64_t dataPos = pos + kBlock;
            // Written as a subtraction because dataPos + *size could wrap around for a huge size.
            // The loop condition guarantees that dataPos is at most total.
            if (*size > total - dataPos) {
                *why = "archive is truncated (an entry at byte " + std::to_string(pos) +
                       " runs past the end of the file)";
                return false;
            }
            const std::size_t n = static_cast<std::size_t>(*size);
            const char type = h[156];

            if (!longName)
                headerPos = pos; // a file's own header, or the long-name entry before it
            if (type == 'L' || type == 'x') {
                // The entry's data is the name itself: NUL-terminated for 'L', a list of records
                // for 'x'. The size test above limits this allocation to what the archive holds.
                std::string data(n, '\0');
                if (!readAt(dataPos, data.data(), n)) {
                    *why = "cannot be read at byte " + std::to_string(dataPos);
                    return false;
                }
                if (type == 'L')
                    longName = std::string(cField(data.data(), data.size()));
                else if (auto p = paxPath(data))
                    longName = *p;
            } else if (type == '0' || type == '\0' || type == '7') {
                // A name from an earlier long-name entry wins over the header's own, which may be
                // cut to 100 bytes.
                std::string name;
                if (longName) {
                    name = *longName;
                } else {
                    std::string_view prefix;
                    // The prefix counts only when "ustar" is followed by NUL. GNU archives have a
                    // space there and use the prefix area for other things, so reading it would
                    // garble their names.
                    if (cField(h + 257, 6) == "ustar")
                        prefix = cField(h + 345, 155);
                    name = std::string(prefix);
                    if (!name.empty())
                        name += '/';
                    name.append(cField(h, 100));
                }
                // A long name belongs to one entry; if kept, the next file would take it too.
                longName.reset();
                // An absolute name is refused like one that climbs out with "..": a package names
                // files inside itself only.
                const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' ||
                                                        (name.size() > 1 && name[1] == ':'));
                // The absolute test has to look at the raw name, because normaliseInner drops
                // leading slashes and would turn "/etc/x" into "etc/x". An empty key, as from the
                // name ".", is refused as well.
                auto key = absolute ? std::nullopt : normaliseInner(name);
                if (!key || key->empty()) {
                    *why = "archive entry \"" + name + "\" names a path outside the package";
                    return false;
                }
                // Tested before entries_ is written, so that a path stored twice is listed once.
                if (entries_.count(*key) == 0)
                    sorted_.push_back(*key);
                entries_[*key] = Entry{dataPos, n}; // a later copy replaces an earlier one, as tar does
                // These three describe the same entry and must change together: digestBefore
                // relies on the first two, and the end marker test above on lastEnd.
                last_ = *key;
                lastHeader_ = headerPos;
                lastEnd = dataPos + (std::uint64_t(n) + kBlock - 1) / kBlock * kBlock;
            } else {
                // Directories, links and global headers carry no file of their own.
                if (type != 'g')
                    longName.reset();
            }
            // Skips the data and its padding: 700 bytes take (700 + 511) / 512 = 2 blocks, so pos
            // moves on by 1024. An empty file takes none.
            pos = dataPos + (std::uint64_t(n) + kBlock - 1) / kBlock * kBlock;
        }
        if (!ended) {
            // Leaving the loop at a zero block keeps a whole block at pos, which tells the first
            // case from the others. If the last entry's padding is cut off, pos lies beyond total
            // and the last message applies.
            if (pos + kBlock <= total)
                *why = "archive is truncated (its end marker is one zero block, not two)";
            else if (pos < total)
                *why = "archive is truncated (a partial header at byte " + std::to_string(pos) + ")";
            else
                *why = "archive is truncated (no end-of-archive marker)";
            return false;
        }
        if (entries_.empty()) { // zeros from the start (a wiped file), or a tar of nothing
            *why = "holds no files: not a package archive";
            return false;
        }
        // Names were collected in archive order; list() depends on this sort.
        std::sort(sorted_.begin(), sorted_.end());
        return true;
    }

    // -1 means not open, which the destructor checks.
    int fd_ = -1;
    // The file's size when it was opened; index() checks every offset against it.
    std::uint64_t size_ = 0;
    // Keyed by normalised path, so lookups must pass through normaliseInner first.
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> sorted_;
    std::optional<std::string> last_; // the archive's last file, and where its entry starts
    std::uint64_t lastHeader_ = 0;
};

// --- directory ---------------------------------------------------------------------------------

// A directory is edited in place: it has no last file to seal it, so it is always checked.
class DirectoryPackage final : public Package {
public:
    // path_ comes from the base class; resolve() and list() both take it as the root of inner
    // paths.
    explicit DirectoryPackage(const fs::path& root) { path_ = root; }

    std::optional<std::string> read(std::string_view innerPath) const override {
        auto file = resolve(innerPath);
        if (!file)
            return std::nullopt;
        std::error_code ec;
        // The root itself and other directories end here, as does a path whose status cannot be
        // read.
        if (!fs::is_regular_file(*file, ec))
            return std::nullopt;
        std::ifstream in(*file, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream buf;
        // For an empty file this sets the fail bit on buf, not on the input, which is why the test
        // below asks in.bad() and an empty file still reads as an empty string.
        buf << in.rdbuf();
        if (in.bad())
            return std::nullopt;
        return std::move(buf).str();
    }

    // Asks the disk each time, so the answer follows files being added or removed.
    bool contains(std::string_view innerPath) const override {
        auto file = resolve(innerPath);
        std::error_code ec;
        return file && fs::is_regular_file(*file, ec);
    }

    std::vector<std::string> list(std::string_view folder) const override {
        std::vector<std::string> out;
        auto dir = resolve(folder);
        if (!dir)
            return out;
        std::error_code ec;
        if (!fs::is_directory(*dir, ec))
            return out;
        // Folders that may not be entered are skipped. Any other error ends the walk, and what was
        // found up to then is returned.
        fs::recursive_directory_iterator it(*dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Separate from ec, which the loop tests: one entry whose type cannot be read is
            // passed over without ending the walk.
            std::error_code fec;
            if (!it->is_regular_file(fec))
                continue;
            // Turns the disk path back into an inner path with forward slashes: under root
            // "content", "content/assets/item/Egg.png" becomes "assets/item/Egg.png", a name that
            // read() accepts.
            out.push_back(it->path().lexically_relative(path_).generic_string());
        }
        // Directory iteration has no set order; sorting gives the same order as the tar reader.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::optional<fs::path> resolve(std::string_view innerPath) const {
        auto key = normaliseInner(innerPath);
        if (!key)
            return std::nullopt;
        // An empty key yields the root, so list("") covers the whole package.
        return key->empty() ? path_ : path_ / fs::path(*key);
    }
};

} // namespace

// Symbolic links are followed, so a link to an archive or a directory opens as its target. A
// directory is taken as it is, while an archive is indexed at once and can be refused here.
// `error` may be null.
std::shared_ptr<Package> Package::open(const fs::path& path, std::string* error) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        if (error)
            *error = path.string() + ": no such package";
        return nullptr;
    }
    if (fs::is_directory(status))
        return std::make_shared<DirectoryPackage>(path);
    if (!fs::is_regular_file(status)) {
        if (error)
            *error = path.string() + ": not a file or directory";
        return nullptr;
    }
    return TarPackage::load(path, error);
}

std::optional<std::pair<std::string, std::string>> splitBundlePath(std::string_view bundlePath) {
    // The last '!' splits, so the package path may contain one: "a!b.tar!assets/item" gives
    // "a!b.tar" and "assets/item". Either half may be empty.
    auto bang = bundlePath.rfind('!');
    if (bang == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(std::string(bundlePath.substr(0, bang)), std::string(bundlePath.substr(bang + 1)));
}

} // namespace nf::assets

namespace nf::assets {

namespace {

void putOctal(char* field, std::size_t width, std::uint64_t value) {
    // width-1 octal digits, then NUL
    std::string digits(width - 1, '0');
    // Fills from the right and leaves leading zeros: 420 in a field of width 8 becomes "0000644"
    // and a NUL.
    for (std::size_t i = width - 1; i-- > 0 && value > 0; value >>= 3)
        digits[i] = static_cast<char>('0' + (value & 7));
    std::copy(digits.begin(), digits.end(), field);
    field[width - 1] = '\0';
}

// Appends one header block. The name must fit 100 bytes and the prefix 155, which putFile sees to,
// as nothing is checked here. Owner, group and time are written as zero, so the same files in the
// same order give the same bytes.
void putHeader(std::string& out, std::string_view name, std::string_view prefix, std::uint64_t size,
               char type) {
    char h[kBlock] = {};
    std::copy(name.begin(), name.end(), h);
    putOctal(h + 100, 8, 0644);
    putOctal(h + 108, 8, 0);
    putOctal(h + 116, 8, 0);
    putOctal(h + 124, 12, size);
    putOctal(h + 136, 12, 0);
    h[156] = type;
    // Six characters, so the NUL is copied too; index() ignores the prefix without it.
    std::copy_n("ustar", 6, h + 257);
    h[263] = '0';
    h[264] = '0';
    std::copy(prefix.begin(), prefix.end(), h + 345);
    // Must come after the other fields are set and before the sum, as checksumMatches counts these
    // bytes as spaces.
    std::fill(h + 148, h + 156, ' ');
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    // Six digits, a NUL and then a space. The largest possible sum, 512 * 255 = 130560, is 377000
    // in octal and just fits.
    putOctal(h + 148, 7, sum);
    h[155] = ' ';
    out.append(h, kBlock);
}

void putData(std::string& out, std::string_view data) {
    out.append(data);
    // The outer remainder avoids a whole block of padding when the data already ends on a
    // boundary: 700 bytes get 324 zeros, 512 get none.
    out.append((kBlock - data.size() % kBlock) % kBlock, '\0');
}

void putFile(std::string& out, const PackedFile& f) {
    std::string_view path = f.path;
    std::string_view name = path, prefix;
    bool fits = path.size() <= 100;
    // 256 is the most a split can hold: 155 for the prefix, the slash, and 100 for the name.
    if (!fits && path.size() <= 256) {
        // Split at a '/' so that the name part fits 100 bytes and the prefix 155.
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            // The first slash that fits wins. In a path of 120 bytes with slashes at 10 and 30,
            // the first would leave 109 bytes and fails, the second leaves 89 and is used. The
            // slash itself is not stored; index() puts it back.
            if (slash <= 155 && path.size() - slash - 1 <= 100 && path.size() - slash - 1 > 0) {
                prefix = path.substr(0, slash);
                name = path.substr(slash + 1);
                fits = true;
                break;
            }
        }
    }
    // No split worked, so the full path goes ahead as the data of a GNU long-name entry, its NUL
    // counted in the size. The cut name in the file's own header is then overridden on reading.
    if (!fits) {
        std::string longName(path);
        longName += '\0';
        putHeader(out, "././@LongLink", {}, longName.size(), 'L');
        putData(out, longName);
        name = path.substr(0, 100);
        prefix = {};
    }
    putHeader(out, name, prefix, f.bytes.size(), '0');
    putData(out, f.bytes);
}

} // namespace

std::string writeTarArchive(const std::vector<PackedFile>& files, const TrailingFile& trailing) {
    std::string out;
    for (const auto& f : files)
        putFile(out, f);
    // The callback runs before anything of its file is appended, so it sees exactly the bytes
    // ahead of its own entry. Nothing but the end marker may follow, or digestBefore would no
    // longer find it last.
    if (trailing)
        putFile(out, trailing(out));
    // The two zero blocks that index() requires as the end marker.
    out.append(2 * kBlock, '\0');
    return out;
}

// --- digest ------------------------------------------------------------------------------------
//
// Four lanes of 64 bits, each taking every fourth word of a 32-byte stripe through a multiply and
// a rotation, then merged and mixed down to 64 bits; the bytes that do not fill a stripe go in
// after the merge. Every input bit reaches every output bit.

namespace {

// These constants, the rotations and the order of the steps define the digest: changing any of
// them makes digests stored earlier stop matching.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// bits must be from 1 to 63, since a shift by 64 is undefined; the calls here use 1 to 31.
std::uint64_t rotl(std::uint64_t v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

// Built byte by byte, so p needs no alignment. Bytes 01 02 followed by six zeros give 0x0201,
// which is 513.
std::uint64_t word(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i]; // little-endian on every machine
    return v;
}

// Unsigned arithmetic wraps at 64 bits, and the mixing counts on that.
std::uint64_t mixIn(std::uint64_t lane, std::uint64_t w) {
    return rotl(lane + w * kPrime2, 31) * kPrime1;
}

std::uint64_t mergeLane(std::uint64_t h, std::uint64_t lane) {
    return (h ^ mixIn(0, lane)) * kPrime1 + kPrime4;
}

} // namespace

Digest::Digest() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0ull - kPrime1}, pending_{} {}

// Reads exactly 32 bytes; lane i takes bytes 8i to 8i + 7.
void Digest::stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        lanes_[i] = mixIn(lanes_[i], word(p + 8 * i));
}

// The result doesn't depend on how the input is cut up. After 20 bytes, a call with 50 takes 12 to
// complete a stripe, runs another from the next 32, and keeps 6 pending.
void Digest::update(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    length_ += n;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(n, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        n -= take;
        // Without this return the code at the end would set pendingSize_ to 0 and lose the bytes
        // gathered so far.
        if (pendingSize_ < sizeof pending_)
            return;
        stripe(pending_);
        pendingSize_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32)
        stripe(p);
    std::memcpy(pending_, p, n);
    pendingSize_ = n;
}

// Works on copies and changes no member, so more bytes can be added afterwards.
std::string Digest::hex() const {
    std::uint64_t h;
    // Below 32 bytes no stripe has run and the lanes still hold their starting values, so a
    // constant takes their place.
    if (length_ >= 32) {
        h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
        for (std::uint64_t lane : lanes_)
            h = mergeLane(h, lane);
    } else {
        h = kPrime5;
    }
    h += length_;
    const unsigned char* p = pending_;
    std::size_t n = pendingSize_;
    // What is left over goes in as whole words first, then byte by byte: 14 pending bytes make one
    // word and six single steps.
    for (; n >= 8; p += 8, n -= 8)
        h = rotl(h ^ mixIn(0, word(p)), 27) * kPrime1 + kPrime4;
    for (; n > 0; ++p, --n)
        h = rotl(h ^ (*p * kPrime5), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit backwards, so leading zeros stay and the text is always 16
    // characters.
    for (int i = 15; i >= 0; --i, h >>= 4)
        out[std::size_t(i)] = digits[h & 15];
    return out;
}

// Gives the same text as feeding the bytes in pieces, so it can be compared with what digestBefore
// returns.
std::string digestOf(std::string_view bytes) {
    Digest digest;
    digest.update(bytes);
    return digest.hex();
}

} // namespace nf::assets

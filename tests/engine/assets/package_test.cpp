/*
 * Builds small packages in temporary folders and checks that the reader finds the same files
 * whether they sit in a tar archive or in a plain directory. One fixed list of sample files feeds
 * the tests: writeTarArchive turns it into bytes, writeBytes puts those on disk, and Package::open
 * reads them back. Damaged input is made by editing or cutting a good archive, and a refusal must
 * come with a message. The last tests cover the digest of what precedes the final file, and the
 * digest function itself.
 */
#include "engine/assets/Package.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;
using nf::assets::Package;
using nf::assets::PackedFile;

namespace {

// Owns one folder for the length of a test. Cleanup sits in the destructor so that it also runs
// when a failed ASSERT returns early.
class TempDir {
public:
    TempDir() {
        // Two random draws go into the name so that test processes running side by side do not
        // share a folder.
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("nf_pkg_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload taking an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Replaces any file already there, which lets the loops below reuse one name. The unnamed stream
// closes at the end of its statement, so the bytes are written out before a caller opens the file.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The two names test different limits. A tar header has 100 bytes for the name and ustar adds a
// prefix of 155. This one has 223 characters and still fits when split at its last slash (127 and
// 95); the next has 363 and fits no split, so it needs an extension entry.
const std::string kLongPath = "assets/" + std::string(120, 'a') + "/" + std::string(90, 'b') + ".json";
const std::string kVeryLongPath = "assets/" + std::string(200, 'c') + "/" + std::string(150, 'd') + ".json";

// Recomputes a header's checksum after a test edited it.
void refreshChecksum(std::string& archive, std::size_t header) {
    // Tar defines the checksum as the sum of the 512 header bytes with its own 8-byte field, at
    // offset 148, read as spaces. The old digits must therefore be blanked before summing.
    std::fill(archive.begin() + static_cast<long>(header) + 148,
              archive.begin() + static_cast<long>(header) + 156, ' ');
    unsigned sum = 0;
    for (std::size_t i = 0; i < 512; ++i)
        sum += static_cast<unsigned char>(archive[header + i]);
    // Six octal digits are enough: 512 bytes of 255 add up to 130560, which is 377000 in octal.
    // The terminating zero lands on byte 154 and the space written above stays at 155.
    std::snprintf(&archive[header + 148], 8, "%06o", sum);
}

// The order matters: Egg.json comes first, with a short name and less than one block of data, so
// the corruption cases can count on its header at 0, its data at 512 and the next header at 1024.
std::vector<PackedFile> sampleFiles() {
    return {
        {"assets/item/Egg.json", R"({"price": 5})"},
        {"assets/item/Wool.json", std::string(1500, 'w')}, // spans several blocks
        {"assets/sound/empty.wav", ""},
        {"assets/itemother/Milk.json", "{}"},
        {kLongPath, "long"},
        {kVeryLongPath, "very long"},
    };
}

// Both forms must answer the same way.
void expectSampleContents(const Package& pkg) {
    EXPECT_EQ(pkg.read("assets/item/Egg.json"), std::optional<std::string>(R"({"price": 5})"));
    EXPECT_EQ(pkg.read("./assets/item/Egg.json"), std::optional<std::string>(R"({"price": 5})"));
    EXPECT_EQ(pkg.read("assets/item/Wool.json")->size(), 1500u);
    // An empty file gives an empty string, not an empty optional, so it stays distinct from a
    // missing one.
    EXPECT_EQ(pkg.read("assets/sound/empty.wav"), std::optional<std::string>(""));
    EXPECT_EQ(pkg.read(kLongPath), std::optional<std::string>("long"));
    EXPECT_EQ(pkg.read(kVeryLongPath), std::optional<std::string>("very long"));
    EXPECT_FALSE(pkg.read("assets/item/Missing.json"));
    EXPECT_FALSE(pkg.read("assets/item")); // a folder is not a file
    // Refused although it would resolve to an existing file: names with ".." are not normalised.
    EXPECT_FALSE(pkg.read("assets/item/../item/Egg.json"));
    EXPECT_TRUE(pkg.contains("assets/item/Wool.json"));
    EXPECT_FALSE(pkg.contains("assets/item/Nope.json"));

    // "assets/item" does not take in its sibling "assets/itemother".
    EXPECT_EQ(pkg.list("assets/item"),
              (std::vector<std::string>{"assets/item/Egg.json", "assets/item/Wool.json"}));
    EXPECT_EQ(pkg.list("assets/item/"), pkg.list("assets/item"));
    EXPECT_EQ(pkg.list("assets").size(), 6u);
    EXPECT_TRUE(pkg.list("assets/none").empty());
}

} // namespace

TEST(Package, ArchiveAndDirectoryFormsReadTheSame) {
    TempDir tmp;
    auto files = sampleFiles();
    writeBytes(tmp.path() / "nightfold.pak", nf::assets::writeTarArchive(files));
    for (const auto& f : files)
        writeBytes(tmp.path() / "dir" / f.path, f.bytes);

    std::string error;
    auto archive = Package::open(tmp.path() / "nightfold.pak", &error);
    ASSERT_TRUE(archive) << error;
    expectSampleContents(*archive);

    auto dir = Package::open(tmp.path() / "dir", &error);
    ASSERT_TRUE(dir) << error;
    expectSampleContents(*dir);
    // The directory form never reaches outside its root.
    writeBytes(tmp.path() / "outside.txt", "secret");
    // The file does exist one level above the root, so this miss cannot be put down to its
    // absence.
    EXPECT_FALSE(dir->read("../outside.txt"));
}

TEST(Package, ReadsArchivesMadeByTheSystemTar) {
    if (std::system("tar --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no tar on this machine";
    TempDir tmp;
    for (const auto& f : sampleFiles())
        writeBytes(tmp.path() / "src" / f.path, f.bytes);
    // The formats store long names differently: ustar splits them over two header fields, while
    // gnu and pax put them in extra entries ahead of the file. The system tar also writes entries
    // for the folders themselves.
    for (const char* format : {"ustar", "gnu", "pax"}) {
        SCOPED_TRACE(format);
        auto pak = tmp.path() / (std::string(format) + ".pak");
        std::string cmd = "tar --format=" + std::string(format) + " -cf '" + pak.string() + "' -C '" +
                          (tmp.path() / "src").string() + "' assets 2>/dev/null";
        if (std::string(format) == "ustar") {
            // ustar cannot hold the longest name; leave that file out of this one.
            cmd = "tar --format=ustar -cf '" + pak.string() + "' -C '" + (tmp.path() / "src").string() +
                  "' assets/item assets/sound 2>/dev/null";
        }
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string error;
        auto pkg = Package::open(pak, &error);
        ASSERT_TRUE(pkg) << error;
        EXPECT_EQ(pkg->read("assets/item/Egg.json"), std::optional<std::string>(R"({"price": 5})"));
        EXPECT_EQ(pkg->read("assets/item/Wool.json")->size(), 1500u);
        if (std::string(format) != "ustar")
            EXPECT_EQ(pkg->read(kVeryLongPath), std::optional<std::string>("very long"));
    }
}

TEST(Package, CorruptOrPartialArchivesAreRefusedWithAReason) {
    TempDir tmp;
    const std::string good = nf::assets::writeTarArchive(sampleFiles());
    std::string badChecksum = good;
    // Turns the "e" of "assets" into "E", which changes the header's sum by 32 while the stored
    // checksum stays as it was.
    badChecksum[3] ^= 0x20;
    std::string badSize = good;
    badSize[124] = 'x';
    // Without a matching checksum the reader would complain about that instead, and the bad size
    // at offset 124 would not be what is tested.
    refreshChecksum(badSize, 0);
    // Each reason is a fragment the message must contain. The cuts follow the block layout: 612
    // bytes end inside the first file's padded data, 1224 end 200 bytes into the second header,
    // and the last 1024 bytes are the two zero blocks that close a tar, of which losing even one
    // counts as truncation.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"not a tar", std::string(2048, 'z'), "checksum"},
        {"all zeros", std::string(10240, '\0'), "holds no files: not a package archive"},
        {"a tar of nothing", nf::assets::writeTarArchive({}), "not a package archive"},
        {"bad checksum", badChecksum, "checksum"},
        {"bad size", badSize, "size"},
        {"cut inside data", good.substr(0, 512 + 100), "truncated"},
        {"cut inside a header", good.substr(0, 512 + 512 + 200), "truncated"},
        {"no end marker", good.substr(0, good.size() - 1024), "truncated"},
        {"cut short by one block", good.substr(0, good.size() - 512), "truncated"},
        {"an absolute name", nf::assets::writeTarArchive({{"/etc/nightfold.json", "{}"}}), "outside"},
        {"a name that climbs out", nf::assets::writeTarArchive({{"assets/../../x.json", "{}"}}), "outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = tmp.path() / "broken.pak";
        writeBytes(p, c.bytes);
        std::string error;
        EXPECT_FALSE(Package::open(p, &error));
        // The message has to name the file as well as the reason.
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Package::open(tmp.path() / "missing.pak", &error));
    EXPECT_NE(error.find("missing.pak"), std::string::npos);
}

// Equal input must give identical bytes, so nothing that varies between calls may enter the
// headers.
TEST(Package, WriterIsDeterministic) {
    EXPECT_EQ(nf::assets::writeTarArchive(sampleFiles()), nf::assets::writeTarArchive(sampleFiles()));
}

TEST(Package, SplitBundlePath) {
    auto split = nf::assets::splitBundlePath("/opt/game/nightfold.pak!assets/item");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->first, "/opt/game/nightfold.pak");
    EXPECT_EQ(split->second, "assets/item");
    EXPECT_FALSE(nf::assets::splitBundlePath("/opt/game/nightfold.pak"));
}

// Whatever bytes an archive holds, opening it either succeeds or fails with a reason; it never
// reads outside the file (the sanitizer build makes that visible).
TEST(Package, DamagedArchivesNeverCrash) {
    TempDir tmp;
    const std::string good = nf::assets::writeTarArchive(sampleFiles());
    const auto p = tmp.path() / "damaged.pak";
    // A fixed seed makes the same damage come back on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(12345);
    int opened = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // One to eight bytes are overwritten, and every third round also cuts the archive to a
        // random shorter length, possibly zero.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        if (round % 3 == 0)
            bytes.resize(rng() % bytes.size());
        writeBytes(p, bytes);
        std::string error;
        auto pkg = Package::open(p, &error);
        if (pkg) {
            ++opened;
            // An archive that does open must be able to deliver each file it lists. Tar checksums
            // cover headers only, so a round that hits nothing but file data may well open.
            for (const auto& f : pkg->list(""))
                EXPECT_TRUE(pkg->read(f).has_value()) << f;
        } else {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Package, TheDigestBeforeTheLastFileCoversEveryByteBeforeIt) {
    TempDir tmp;
    std::string before;
    // The callback receives the archive as built so far and returns the file to put last, which
    // lets that file hold a digest of everything ahead of it. The bytes are copied because they
    // are compared after the call has returned.
    const std::string archive = nf::assets::writeTarArchive(sampleFiles(), [&](std::string_view bytes) {
        before = std::string(bytes);
        return PackedFile{"last.txt", "the end"};
    });
    ASSERT_EQ(archive.compare(0, before.size(), before), 0)
        << "the archive starts with the bytes handed over";
    writeBytes(tmp.path() / "sealed.pak", archive);
    std::string error;
    auto pkg = Package::open(tmp.path() / "sealed.pak", &error);
    ASSERT_TRUE(pkg) << error;
    EXPECT_EQ(pkg->read("last.txt"), std::optional<std::string>("the end"));
    EXPECT_EQ(pkg->digestBefore("last.txt"), nf::assets::digestOf(before));
    EXPECT_EQ(pkg->digestBefore("./last.txt"), nf::assets::digestOf(before));
    EXPECT_FALSE(pkg->digestBefore("assets/item/Egg.json")) << "not the last file";
    EXPECT_FALSE(pkg->digestBefore("missing.txt"));

    // A file added after it makes it an ordinary file again.
    auto files = sampleFiles();
    files.push_back({"last.txt", "the end"});
    files.push_back({"assets/item/Late.json", "{}"});
    writeBytes(tmp.path() / "appended.pak", nf::assets::writeTarArchive(files));
    auto appended = Package::open(tmp.path() / "appended.pak", &error);
    ASSERT_TRUE(appended) << error;
    EXPECT_FALSE(appended->digestBefore("last.txt"));
    // The digest depends on position, not on name: whichever file is last has one.
    EXPECT_TRUE(appended->digestBefore("assets/item/Late.json"));

    for (const auto& f : sampleFiles())
        writeBytes(tmp.path() / "dir" / f.path, f.bytes);
    writeBytes(tmp.path() / "dir" / "last.txt", "the end");
    EXPECT_FALSE(Package::open(tmp.path() / "dir", &error)->digestBefore("last.txt"))
        << "a directory has no order of files to seal";
}

TEST(Package, DigestsTellEveryChangeApartWhicheverWayTheBytesArrive) {
    // 4 bytes past a whole number of 32-byte stripes, so the last one lands in the tail.
    const std::string bytes = nf::assets::writeTarArchive(sampleFiles()) + "tail";
    const std::string digest = nf::assets::digestOf(bytes);
    EXPECT_EQ(digest.size(), 16u);
    // Fed in pieces of any size, the digest is the same.
    for (std::size_t piece : {1u, 7u, 31u, 32u, 33u, 4096u}) {
        nf::assets::Digest d;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            d.update(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(d.hex(), digest) << "pieces of " << piece;
    }
    // One bit anywhere (in a stripe or in the tail that does not fill one), a byte more or less.
    std::set<std::string> seen{digest};
    for (std::size_t at : {std::size_t(0), std::size_t(600), bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] = char(changed[at] ^ 1);
        EXPECT_TRUE(seen.insert(nf::assets::digestOf(changed)).second) << "bit flipped at " << at;
    }
    // An added zero byte must count too, which would fail if the tail were merely padded with
    // zeros and its length ignored.
    EXPECT_TRUE(seen.insert(nf::assets::digestOf(bytes + '\0')).second);
    EXPECT_TRUE(
        seen.insert(nf::assets::digestOf(std::string_view(bytes).substr(0, bytes.size() - 1))).second);
    EXPECT_TRUE(seen.insert(nf::assets::digestOf("")).second);
    EXPECT_TRUE(seen.insert(nf::assets::digestOf("a")).second);
    EXPECT_TRUE(seen.insert(nf::assets::digestOf("b")).second);
}

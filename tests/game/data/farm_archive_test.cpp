// A farm in one file: what goes in comes back, and whatever a player may hand the game that is
// not a whole farm of ours is refused with its reason, before anything is written.

#include "../../nrbf/GraphTesting.h"
#include "../../nrbf/MonoPeer.h"
#include "Scenarios.h"
#include "engine/core/Files.h"
#include "game/Version.h"
#include "game/data/FarmArchive.h"
#include "game/data/FarmFolder.h"
#include "game/data/SaveObjectBinaryF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace nightfold;
namespace fs = std::filesystem;

// Settings text that the reader accepts, in contrast to the bare array `[1,2,3]` tried further
// down. The tests compare it byte for byte after a round trip, so reading, packing and installing
// must hand it on without reformatting it.
constexpr std::string_view kSettings = R"({"floats":{},"ints":{"Music":1},"strings":{}})";

// Builds the farm that the tests pack, damage and install. Coin 12345, day 9, tutorial index 7 and
// the log-out time are values the round trip checks again after decoding, so changing one here
// means changing it there too.
FarmParts farmParts() {
    auto player = nftest::largePlayer();
    player->coin = 12345;
    player->dayCounting = 9;
    auto time = std::make_shared<OfflineTime>();
    time->savetime = "03/01/2026 09:30:00";
    auto tutorial = std::make_shared<TutorialData>();
    tutorial->tutorialIndex = 7;
    FarmParts parts;
    parts.save() = EncodeSave(*player);
    parts.savetime() = EncodeSave(*time);
    parts.saveTutorial() = EncodeSave(*tutorial);
    parts.settings() = std::string(kSettings);
    return parts;
}

// Appends the low 32 bits of `v`, least significant byte first: 0x01020304 goes out as 04 03 02
// 01. The shifts fix the byte order whatever the machine.
void putU32(std::string& out, uint64_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// An archive laid out as docs/saves.md describes it, with any table of parts and any sizes
// claimed: what a damaged or hostile file may hold. The checksum is right unless told otherwise.
std::string layout(const std::vector<std::pair<std::string, std::string>>& parts,
                   std::string_view version = kGameVersion, uint16_t format = kFarmArchiveFormat,
                   std::vector<uint64_t> claimed = {}) {
    // The explicit length of 8 counts the signature's bytes: 0x89, the five letters, CR and LF.
    // The two format bytes follow, low byte first.
    std::string out("\x89NFARM\r\n", 8);
    out += char(format & 0xFF);
    out += char(format >> 8);
    // The version's length, the number of parts and each name's length take one byte each, so none
    // of them may exceed 255 here.
    out += char(version.size());
    out += version;
    out += char(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += char(parts[i].first.size());
        out += parts[i].first;
        // A claimed size replaces the real one in the table only; the part's bytes are still
        // written in full below. `claimed` may be shorter than `parts`: with one entry, the first
        // part lies about its size and the others state theirs truly.
        putU32(out, i < claimed.size() ? claimed[i] : parts[i].second.size());
    }
    for (const auto& part : parts)
        out += part.second;
    // The checksum covers everything before it, signature and table included. It is computed
    // before `putU32` appends anything, so it never covers itself. Since it matches even a
    // nonsensical table, such a file has to be refused for its content and not for its checksum.
    putU32(out, Crc32(out));
    return out;
}

// Pairs each part's bytes with its name by index, in the order of `kFarmParts`. The refusal cases
// rely on that order: 0 is save.t, 2 is saveTutorial.t and 3 is settings.json.
std::vector<std::pair<std::string, std::string>> named(const FarmParts& parts) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < kFarmPartCount; ++i)
        out.emplace_back(std::string(kFarmParts[i].name), parts.bytes[i]);
    return out;
}

class FarmArchive : public ::testing::Test {
protected:
    void SetUp() override { nftest::installCatalogueDouble(); }
    void TearDown() override { PlayerDataCatalogue::Install({}); }
};

TEST_F(FarmArchive, AFarmComesBackWholeFromItsFileAndFromItsCode) {
    const FarmParts parts = farmParts();
    const std::string archive = EncodeFarmArchive(parts);
    // The layout is the documented one, byte for byte.
    EXPECT_EQ(archive, layout(named(parts)));
    const std::string code = FarmCodeOf(archive);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // A code as a chat or a mail hands it on: broken into lines, with spaces around.
    std::string wrapped = "  ";
    // Cuts the code into lines of 76 characters, the last one shorter if need be, each ended by CR
    // and LF. The reader has to skip these and the two leading spaces to arrive at the same
    // archive.
    for (std::size_t i = 0; i < code.size(); i += 76)
        wrapped += code.substr(i, 76) + "\r\n";
    // The four readings must agree in everything. The last one shows that the source does not
    // settle the form: a file may hold the text of a code instead of the archive's own bytes.
    for (const auto& [what, read] :
         {std::pair{"file", ReadFarmImport(archive, FarmSource::File)},
          std::pair{"code", ReadFarmImport(code, FarmSource::Code)},
          std::pair{"wrapped code", ReadFarmImport(wrapped, FarmSource::Code)},
          std::pair{"file holding a code", ReadFarmImport(code, FarmSource::File)}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(read.ok()) << read.reason;
        EXPECT_EQ(read.parts.bytes, parts.bytes);
        EXPECT_EQ(read.gameVersion, kGameVersion);
        EXPECT_EQ(read.player->coin, 12345);
        EXPECT_EQ(read.player->dayCounting, 9);
        // The thousand animals come from `largePlayer`, not from `farmParts`.
        EXPECT_EQ(read.player->animalList->Count(), 1000);
        EXPECT_EQ(read.tutorial->tutorialIndex, 7);
        EXPECT_EQ(read.time->savetime, "03/01/2026 09:30:00");
    }
}

TEST_F(FarmArchive, WhatIsNotAWholeFarmOfOursIsRefusedWithItsReason) {
    const FarmParts parts = farmParts();
    const std::string archive = EncodeFarmArchive(parts);
    // The three helpers each change a fresh list of the parts and leave `parts` alone, so the
    // cases stay independent. Passed through `layout`, their results get a matching table and
    // checksum, which leaves the changed part as the only thing to refuse.
    auto without = [&](std::size_t index) {
        auto list = named(parts);
        list.erase(list.begin() + long(index));
        return list;
    };
    auto with = [&](std::string name, std::string bytes) {
        auto list = named(parts);
        list.emplace_back(std::move(name), std::move(bytes));
        return list;
    };
    auto replacing = [&](std::size_t index, std::string bytes) {
        auto list = named(parts);
        list[index].second = std::move(bytes);
        return list;
    };
    std::string flipped = archive;
    // Flips a single bit and keeps the length, so the file is not cut short and the checksum has
    // to catch the change.
    flipped[archive.size() / 2] = char(flipped[archive.size() / 2] ^ 0x10);
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string zip("PK\x03\x04\x14\0\0\0\x08\0", 10);
    // A part that claims four gigabytes in a file of a few hundred bytes: refused on its claim,
    // nothing allocated for it.
    const std::string bomb = layout(named(parts), kGameVersion, kFarmArchiveFormat, {0xFFFFFFFFu});

    // One input with the refusal it must get. `reasonHas` need only occur somewhere in the reason,
    // so the rest of the wording is free to change.
    struct Case {
        const char* what;
        std::string bytes;
        FarmSource source;
        FarmRefusal refusal;
        std::string reasonHas;
    };
    // Several cases also fix which check wins. The code cut to 400 characters is a whole number of
    // base64 groups and decodes to 300 bytes, so the shortage shows only in the archive. The
    // oversized file also has bytes after its farm, yet must be called too large.
    const std::vector<Case> cases = {
        {"truncated in its table", archive.substr(0, 20), FarmSource::File, FarmRefusal::CutShort,
         "cut short"},
        {"truncated in a part", archive.substr(0, archive.size() / 2), FarmSource::File,
         FarmRefusal::CutShort, "cut short"},
        {"truncated by its last byte", archive.substr(0, archive.size() - 1), FarmSource::File,
         FarmRefusal::CutShort, "cut short"},
        {"a code cut short", FarmCodeOf(archive).substr(0, 400), FarmSource::Code, FarmRefusal::CutShort,
         "cut short"},
        {"one bit changed", flipped, FarmSource::File, FarmRefusal::Damaged, "checksum"},
        {"bytes after the farm", archive + "xx", FarmSource::File, FarmRefusal::Damaged,
         "more than its farm"},
        {"a picture", png, FarmSource::File, FarmRefusal::NotAFarm, "not a Nightfold farm"},
        {"another game's archive", zip, FarmSource::File, FarmRefusal::NotAFarm, "not a Nightfold farm"},
        {"a bare save file", parts.save(), FarmSource::File, FarmRefusal::NotAFarm, "not a Nightfold farm"},
        {"a text that is no code", "my farm is the best", FarmSource::Code, FarmRefusal::NotAFarm,
         "not a Nightfold farm code"},
        {"an empty file", "", FarmSource::File, FarmRefusal::NotAFarm, "empty"},
        {"an extra part", layout(with("../../.bashrc", "echo")), FarmSource::File, FarmRefusal::UnknownPart,
         "\"../../.bashrc\""},
        {"a part twice", layout(with("save.t", parts.save())), FarmSource::File, FarmRefusal::UnknownPart,
         "save.t twice"},
        {"no tutorial", layout(without(2)), FarmSource::File, FarmRefusal::MissingPart,
         "saveTutorial.t is missing"},
        {"no settings", layout(without(3)), FarmSource::File, FarmRefusal::MissingPart,
         "settings.json is missing"},
        {"a save the reader refuses", layout(replacing(0, parts.save().substr(0, 100))), FarmSource::File,
         FarmRefusal::UnreadablePart, "save.t does not read"},
        {"a tutorial that is a log-out time", layout(replacing(2, parts.savetime())), FarmSource::File,
         FarmRefusal::UnreadablePart, "saveTutorial.t does not read"},
        {"settings that are no settings", layout(replacing(3, "[1,2,3]")), FarmSource::File,
         FarmRefusal::UnreadablePart, "settings.json does not read"},
        {"a part claiming gigabytes", bomb, FarmSource::File, FarmRefusal::TooLarge,
         "claims 4.3 GB, and no farm's is over 16.8 MB"},
        {"a file larger than any farm", archive + std::string(kMaxFarmArchiveBytes, '\0'), FarmSource::File,
         FarmRefusal::TooLarge, "too large"},
        {"a newer game", layout(named(parts), "99.0.0"), FarmSource::File, FarmRefusal::Newer,
         "Nightfold 99.0.0, newer than this game (" + std::string(kGameVersion) + ")"},
        {"a newer layout", layout(named(parts), kGameVersion, kFarmArchiveFormat + 1), FarmSource::File,
         FarmRefusal::Newer, "in a newer form"},
        // A damaged version number is damage, not a newer game.
        {"a version damaged to look newer",
         [&] {
             std::string s = layout(named(parts), "99.0.0");
             // The version starts at byte 11, after 8 bytes of signature, 2 of format and 1 of
             // length. Byte 12 is therefore its second character, and 99.0.0 becomes 98.0.0 under
             // a checksum computed for the former.
             s[12] = '8';
             return s;
         }(),
         FarmSource::File, FarmRefusal::Damaged, "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FarmImport read = ReadFarmImport(c.bytes, c.source);
        EXPECT_EQ(read.refusal, c.refusal) << read.reason;
        EXPECT_NE(read.reason.find(c.reasonHas), std::string::npos) << read.reason;
        // A refused import must not hand out a player, so a caller cannot go on with half a farm.
        EXPECT_FALSE(read.player);
    }
}

TEST_F(FarmArchive, EveryCodeWithOneCharacterChangedIsRefused) {
    FarmParts parts = farmParts();
    parts.save() = EncodeSave(*nftest::newPlayer()); // a small farm, so that every place can be tried
    const std::string code = FarmCodeOf(EncodeFarmArchive(parts));
    // The unchanged code has to be accepted first, or the refusals below would prove nothing.
    ASSERT_TRUE(ReadFarmImport(code, FarmSource::Code).ok());
    // Mixes characters of the code alphabet with some outside it. The loop takes this string byte
    // by byte, so an accented letter stored as two bytes gives two separate tries. The space
    // matters because the reader skips spaces: putting one in amounts to dropping a character.
    const std::string others = "AZaz09+/=!é ";
    std::size_t tried = 0;
    for (std::size_t at = 0; at < code.size(); ++at)
        for (char other : others) {
            // Putting the same character back would leave the code valid, and the assertion below
            // would fail.
            if (other == code[at])
                continue;
            std::string changed = code;
            changed[at] = other;
            const FarmImport read = ReadFarmImport(changed, FarmSource::Code);
            ASSERT_FALSE(read.ok()) << "changed at " << at << " to " << other;
            ASSERT_FALSE(read.reason.empty());
            ++tried;
        }
    // Guards against a loop that skips nearly everything. At most one candidate per place equals
    // the character already there, so more than eight tries per place remain.
    EXPECT_GT(tried, code.size() * 8);
    // The reason points at a character that is not in any code.
    std::string stray = code;
    // Index 100 is the 101st character, and the reason counts from one.
    stray[100] = '!';
    EXPECT_NE(ReadFarmImport(stray, FarmSource::Code).reason.find("\"!\" at 101"), std::string::npos);
}

// The data folder as a whole: packed as it stands, and replaced with nothing of the old farm left.
class FarmFiles : public FarmArchive {
protected:
    void SetUp() override {
        FarmArchive::SetUp();
        folder_ = nftest::scratchFolder("farm-folder");
        SaveObjectBinaryF::SetFolder(folder_);
    }
    // Undoes the setup in reverse: the save folder is unset before it is deleted, so nothing still
    // points at it, and the catalogue goes last.
    void TearDown() override {
        SaveObjectBinaryF::SetFolder({});
        fs::remove_all(folder_);
        FarmArchive::TearDown();
    }
    fs::path folder_;
};

TEST_F(FarmFiles, PackingAndInstallingGiveBackTheSameFiles) {
    // With no save in the folder there is nothing to pack, and the result carries no archive.
    EXPECT_FALSE(PackFarm(folder_ / "settings.json").archive) << "no farm yet";
    const FarmParts parts = farmParts();
    ASSERT_TRUE(InstallFarm(parts, folder_ / "settings.json", nullptr));
    const FarmPacking packed = PackFarm(folder_ / "settings.json");
    ASSERT_TRUE(packed.archive) << packed.error;
    // The packed folder must equal the archive encoded straight from memory, so installing and
    // packing may not alter a byte of any part.
    EXPECT_EQ(*packed.archive, EncodeFarmArchive(parts));

    // A farm of only save.t packs with what the game makes of the others' absence.
    fs::remove(folder_ / "savetime.t");
    fs::remove(folder_ / "saveTutorial.t");
    fs::remove(folder_ / "settings.json");
    // The archive still has to hold all four parts, since the reader refuses one with a part
    // missing. The absent tutorial therefore comes back at index 0 instead of 7, and the log-out
    // time comes back unset.
    const FarmImport bare = ReadFarmArchive(*PackFarm(folder_ / "settings.json").archive);
    ASSERT_TRUE(bare.ok()) << bare.reason;
    EXPECT_EQ(bare.tutorial->tutorialIndex, 0);
    EXPECT_FALSE(bare.time->savetime);
}

TEST_F(FarmFiles, InstallingLeavesNothingOfTheOldFarm) {
    const FarmParts parts = farmParts();
    // The old farm with its backups and a damaged copy set aside.
    for (const char* name : {"/save.t", "/savetime.t", "/saveTutorial.t"}) {
        // Each file is written twice because only the second write finds an earlier file to keep
        // as a backup. A player is stored under all three names, as only the names matter for what
        // must disappear.
        ASSERT_TRUE(SaveObjectBinaryF::SaveObject(*nftest::newPlayer(), name));
        ASSERT_TRUE(SaveObjectBinaryF::SaveObject(*nftest::newPlayer(), name));
    }
    std::string error;
    ASSERT_TRUE(nf::files::writeFileAtomically(folder_ / "save.t.unreadable-1", "x",
                                               nf::files::KeepBackup::No, &error));
    ASSERT_TRUE(
        nf::files::writeFileAtomically(folder_ / "settings.json", "{}", nf::files::KeepBackup::Yes, &error));
    ASSERT_TRUE(
        nf::files::writeFileAtomically(folder_ / "settings.json", "{}", nf::files::KeepBackup::Yes, &error));
    ASSERT_TRUE(InstallFarm(parts, folder_ / "settings.json", &error)) << error;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder_))
        left.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before comparing.
    // Capitals sort before small letters, which puts saveTutorial.t ahead of savetime.t.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"save.t", "saveTutorial.t", "savetime.t", "settings.json"}));
    // The names alone could still belong to the old farm's files, so the contents are compared
    // with the new parts as well.
    EXPECT_EQ(nftest::readBytes((folder_ / "save.t").string()), parts.save());
    EXPECT_EQ(nftest::readBytes((folder_ / "settings.json").string()), parts.settings());
}

} // namespace

/*
 * These tests cover the way from an executable's path to content the game can start on. The lookup
 * tests set up small trees of files and check which package is picked, in what order places are
 * tried and what the error says when none is there. The others pass a folder or a tar archive to
 * prepareContent, break one record and watch whether the content check reports it. Archives carry
 * a seal as their last entry, and it decides whether that check runs at all.
 */
#include "ContentFixture.h"

#include "game/content/AssetBundleManager.h"
#include "game/content/ContentCheck.h"
#include "game/content/PackageLocation.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace nightfold;
using nightfold::testing::ContentFixture;
namespace fs = std::filesystem;

namespace {

TEST(PackageLocation, GivenBesideTheGameOrInstalled) {
    ContentFixture tree;
    const InstallLayout plain{"../share/nightfold", "/usr/share/nightfold"};
    // The absolute folder lies inside the fixture's tree, so the last case can reach it without
    // reading the machine's own /usr/share.
    const InstallLayout games{"../share/games/nightfold",
                              tree.root() / "system" / "share" / "games" / "nightfold"};
    tree.write("build/app/nightfold.pak", "x");
    tree.write("prefix/share/nightfold/nightfold.pak", "x");
    tree.write("unpacked/usr/share/games/nightfold/nightfold.pak", "x");
    tree.write("system/share/games/nightfold/nightfold.pak", "x");
    tree.write("elsewhere/my.pak", "x");
    const fs::path buildExe = tree.root() / "build" / "app" / "nightfold";

    struct Case {
        const char* what;
        fs::path executable;
        InstallLayout layout;
        // Relative to the tree's root; the loop joins the two before comparing.
        fs::path found;
    };
    const Case cases[] = {
        {"the build tree: beside the executable", buildExe, plain, "build/app/nightfold.pak"},
        {"a prefix: bin/ to share/nightfold/", tree.root() / "prefix" / "bin" / "nightfold", plain,
         "prefix/share/nightfold/nightfold.pak"},
        {"an unpacked package in the games layout", tree.root() / "unpacked" / "usr" / "games" / "nightfold",
         games, "unpacked/usr/share/games/nightfold/nightfold.pak"},
        {"a lone executable: the data folder compiled in", tree.root() / "lone" / "nightfold", games,
         "system/share/games/nightfold/nightfold.pak"},
    };
    for (const Case& c : cases) {
        std::string error;
        // With nullopt there is no given path, so the places are searched from the executable's
        // folder. For prefix/bin/nightfold, ../share/nightfold leads to prefix/share/nightfold.
        EXPECT_EQ(findPackage(std::nullopt, c.executable, &error, c.layout), tree.root() / c.found)
            << c.what << ": " << error;
    }

    std::string error;
    EXPECT_EQ(findPackage(tree.root() / "elsewhere" / "my.pak", buildExe, &error, plain),
              tree.root() / "elsewhere" / "my.pak");
    // A package does lie beside buildExe, so a fallback to the search would succeed here and fail
    // the test.
    EXPECT_FALSE(findPackage(tree.root() / "elsewhere" / "none.pak", buildExe, &error, plain))
        << "a given path is not second-guessed";
    EXPECT_NE(error.find("none.pak"), std::string::npos);
}

TEST(PackageLocation, AMissingPackageNamesEveryPlaceTried) {
    const InstallLayout games{"../share/games/nightfold", "/usr/share/games/nightfold"};
    std::string error;
    // From /nowhere/games, ../share/games/nightfold becomes /nowhere/share/games/nightfold. The
    // message lists the places in the order they are tried: beside the executable, relative to it,
    // then the absolute folder.
    EXPECT_FALSE(findPackage(std::nullopt, "/nowhere/games/nightfold", &error, games));
    EXPECT_EQ(error, "the content package is missing; looked for /nowhere/games/nightfold.pak "
                     "/nowhere/share/games/nightfold/nightfold.pak /usr/share/games/nightfold/nightfold.pak "
                     "(give one with --package PATH)");
    // An executable installed where the layout says names that folder once.
    EXPECT_EQ(
        packagePlaces("/usr/games/nightfold", games),
        (std::vector<fs::path>{"/usr/games/nightfold.pak", "/usr/share/games/nightfold/nightfold.pak"}));
}

TEST(PackageLocation, ABrokenPackageStopsTheStartWithItsProblems) {
    ContentFixture content;
    content.copyShippedCatalogue();
    std::string error;
    ASSERT_TRUE(prepareContent(content.root(), "/unused", &error)) << error;
    // A successful start leaves the content's root in AssetBundleManager, which is state outside
    // this test.
    EXPECT_EQ(AssetBundleManager::ApplicationDataPath(), content.root());

    content.write("assets/quest/RewardNewDayManager.json",
                  R"({"rewardNewDayList": [{"minDay": 1, "maxDay": "soon", "reward": 2}]})");
    EXPECT_FALSE(prepareContent(content.root(), "/unused", &error));
    EXPECT_NE(
        error.find(
            "assets/quest/RewardNewDayManager.json: rewardNewDayList[0].maxDay: expected a whole number"),
        std::string::npos)
        << error;
}

} // namespace

namespace {

// Reads the fixture's assets into memory, so one set of files can be packed several times with
// different last entries.
std::vector<nf::assets::PackedFile> filesOf(const ContentFixture& fixture) {
    std::string error;
    auto dir = nf::assets::Package::open(fixture.root(), &error);
    std::vector<nf::assets::PackedFile> files;
    for (const auto& f : dir->list("assets"))
        files.push_back({f, *dir->read(f)});
    return files;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// prepareContent opens it. The last entry comes from a callback given the bytes before it; nullptr
// adds none.
void writeArchive(const fs::path& out, const std::vector<nf::assets::PackedFile>& files,
                  const nf::assets::TrailingFile& last) {
    std::ofstream(out, std::ios::binary | std::ios::trunc) << nf::assets::writeTarArchive(files, last);
}

} // namespace

TEST(PackageLocation, ASealedPackageStartsUncheckedAndAnEditedOneIsCheckedWhole) {
    ContentFixture good, broken;
    good.copyShippedCatalogue();
    broken.copyShippedCatalogue();
    broken.write("assets/quest/RewardNewDayManager.json",
                 R"({"rewardNewDayList": [{"minDay": 1, "maxDay": "soon", "reward": 2}]})");
    // The archive lies beside the fixture's folder, not in it, so the test removes it itself at
    // the end.
    const fs::path pak = broken.root().parent_path() / (broken.root().filename().string() + ".pak");
    std::string error;

    // Sealed as it is: the build checked these very bytes, so the start does not look again (which is
    // why even this broken catalogue passes: only the tool's check could have sealed it).
    writeArchive(pak, filesOf(broken), contentSeal);
    EXPECT_TRUE(prepareContent(pak, "/unused", &error)) << error;

    // Edited after it was sealed: the seal holds the digest of other bytes, and the whole check runs.
    nf::assets::PackedFile goodSeal;
    // The archive's bytes are dropped here; the callback is used to keep the seal made for the
    // good files.
    nf::assets::writeTarArchive(filesOf(good),
                                [&](std::string_view before) { return goodSeal = contentSeal(before); });
    writeArchive(pak, filesOf(broken), [&](std::string_view) { return goodSeal; });
    EXPECT_FALSE(prepareContent(pak, "/unused", &error));
    EXPECT_NE(error.find("rewardNewDayList[0].maxDay"), std::string::npos) << error;

    // A file added after an intact seal (tar --append) breaks it too.
    auto files = filesOf(broken);
    nf::assets::PackedFile seal;
    nf::assets::writeTarArchive(files, [&](std::string_view before) { return seal = contentSeal(before); });
    // The seal matches the bytes before it, but as an ordinary entry followed by Notes.json it is
    // no longer the last one.
    files.push_back(seal);
    files.push_back({"assets/quest/Notes.json", "{}"});
    writeArchive(pak, files, nullptr);
    EXPECT_FALSE(prepareContent(pak, "/unused", &error));
    // The record's own error shows that the whole check ran, not merely that the archive was
    // refused for its seal.
    EXPECT_NE(error.find("rewardNewDayList[0].maxDay"), std::string::npos) << error;
    fs::remove(pak);
}

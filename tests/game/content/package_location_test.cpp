/*
 * Exercises finding the content package and then preparing it for the game's start, using files
 * laid out in a fixture folder. findPackage answers with a path or nothing and explains a failure
 * in the error text; prepareContent checks the content at a path and makes it the place bundles
 * are read from.
 */
#include "ContentFixture.h"

#include "game/content/AssetBundleManager.h"
#include "game/content/PackageLocation.h"

#include <gtest/gtest.h>

using namespace nightfold;
using nightfold::testing::ContentFixture;
namespace fs = std::filesystem;

namespace {

TEST(PackageLocation, GivenBesideTheGameOrInstalled) {
    ContentFixture tree;
    // This file is never created, so the search beside it works from the path alone.
    const fs::path buildExe = tree.root() / "build" / "app" / "nightfold";
    const fs::path installedExe = tree.root() / "prefix" / "bin" / "nightfold";
    tree.write("build/app/nightfold.pak", "x");
    tree.write("prefix/share/nightfold/nightfold.pak", "x");
    tree.write("prefix/bin/nightfold", "an installed game");
    tree.write("elsewhere/my.pak", "x");
    std::string error;

    EXPECT_EQ(findPackage(std::nullopt, buildExe, &error), tree.root() / "build" / "app" / "nightfold.pak");
    EXPECT_EQ(findPackage(std::nullopt, installedExe, &error),
              tree.root() / "prefix" / "share" / "nightfold" / "nightfold.pak");
    EXPECT_EQ(findPackage(tree.root() / "elsewhere" / "my.pak", buildExe, &error),
              tree.root() / "elsewhere" / "my.pak");

    EXPECT_FALSE(findPackage(tree.root() / "elsewhere" / "none.pak", buildExe, &error))
        << "a given path is not second-guessed";
    EXPECT_NE(error.find("none.pak"), std::string::npos);
    // With no package in either place, the error must name both that were tried.
    EXPECT_FALSE(findPackage(std::nullopt, tree.root() / "nowhere" / "bin" / "nightfold", &error));
    EXPECT_NE(error.find("nowhere/bin/nightfold.pak"), std::string::npos) << error;
    EXPECT_NE(error.find("nowhere/share/nightfold/nightfold.pak"), std::string::npos) << error;
}

TEST(PackageLocation, ABrokenPackageStopsTheStartWithItsProblems) {
    ContentFixture content;
    content.copyShippedCatalogue();
    std::string error;
    ASSERT_TRUE(prepareContent(content.root(), "/unused", &error)) << error;
    // The data path is read through a static call, so it is shared state that outlasts the fixture
    // object's use here.
    EXPECT_EQ(AssetBundleManager::ApplicationDataPath(), content.root());

    // Valid JSON with text where a number belongs, so the failure comes from reading the field and
    // not from parsing.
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

// Settings live in the configuration folder, saves in the data folder: a player's settings from
// the data folder (where earlier versions kept them) move over once with their backup, a file
// already in the configuration folder wins and the old one is left as it was, and with --data-dir
// everything stays in that one folder.

#include "AppTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using nightfold::testing::scratch;
using nightfold::testing::slurp;

namespace {

void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A short headless game with the XDG folders under `home`; `extra` goes on its command line.
int play(const fs::path& home, const std::string& extra = "") {
    const std::string cmd = "printf 'frames 2\\nquit\\n' | env HOME='" + home.string() + "' XDG_DATA_HOME='" +
                            (home / "data").string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
                            "' '" + NIGHTFOLD_TEST_EXE + "' --headless --package '" + NIGHTFOLD_TEST_PACKAGE +
                            "' --script - " + extra + " >/dev/null 2>'" + (home / "stderr.txt").string() +
                            "'";
    return std::system(cmd.c_str());
}

const char* kOld = "{\"ints\": {\"MusicOn\": 0}, \"floats\": {}, \"strings\": {}}\n";
const char* kOldBackup = "{\"ints\": {\"MusicOn\": 1}, \"floats\": {}, \"strings\": {}}\n";

TEST(SettingsLocation, APlayersSettingsMoveToTheConfigurationFolderOnceWithTheirBackup) {
    const fs::path home = scratch("settings", "moves");
    const fs::path oldFile = home / "data" / "nightfold" / "settings.json";
    const fs::path newFile = home / "config" / "nightfold" / "settings.json";
    put(oldFile, kOld);
    put(oldFile.string() + ".bak", kOldBackup);

    ASSERT_EQ(play(home), 0) << slurp(home / "stderr.txt");
    EXPECT_EQ(slurp(newFile), kOld);
    EXPECT_EQ(slurp(newFile.string() + ".bak"), kOldBackup);
    EXPECT_FALSE(fs::exists(oldFile));
    EXPECT_FALSE(fs::exists(oldFile.string() + ".bak"));
    EXPECT_TRUE(fs::exists(home / "data" / "nightfold" / "save.t")) << "the saves stay in the data folder";

    // Once: a later file in the data folder (an older copy of the game ran) does not replace it.
    put(oldFile, "{\"ints\": {}, \"floats\": {}, \"strings\": {}}\n");
    ASSERT_EQ(play(home), 0) << slurp(home / "stderr.txt");
    EXPECT_EQ(slurp(newFile), kOld);
    EXPECT_TRUE(fs::exists(oldFile)) << "nothing is lost: the other copy is left where it was";
}

TEST(SettingsLocation, WithADataFolderGivenEverythingStaysInIt) {
    const fs::path home = scratch("settings", "given"), folder = home / "farm";
    put(folder / "settings.json", kOld);
    ASSERT_EQ(play(home, "--data-dir '" + folder.string() + "'"), 0) << slurp(home / "stderr.txt");
    EXPECT_EQ(slurp(folder / "settings.json"), kOld);
    EXPECT_TRUE(fs::exists(folder / "save.t"));
    EXPECT_FALSE(fs::exists(home / "config" / "nightfold" / "settings.json"));
}

} // namespace

// The data folder belongs to one game at a time, and the game never starts over files it cannot
// read: in both cases it says why and writes nothing.

#include "../game/flow/DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

// The farm's files in the folder (saves, backups, settings) by name, each with its size and a
// digest of its bytes ("<folder>" for a folder). The game's own files (its lock, which a game that
// takes the folder writes its process id into, and its run log) are not the farm's.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("nightfold.", 0) == 0)
            continue;
        if (e.is_directory()) {
            found[name] = "<folder>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        found[name] =
            std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return found;
}

struct Start {
    int exitCode;
    std::string err;
};

// The game on the folder's data: a short script, then quit; what it said.
Start startOn(const TestFolder& folder) {
    std::ofstream(folder.dir / "script.txt") << "frames 30\nquit\n";
    const int code =
        run(quoted(NIGHTFOLD_TEST_EXE) + " --headless --package " + quoted(NIGHTFOLD_TEST_PACKAGE) +
            " --data-dir " + quoted(folder.data) + " --script " + quoted(folder.dir / "script.txt") +
            " >/dev/null 2>" + quoted(folder.dir / "err.txt"));
    std::ifstream err(folder.dir / "err.txt");
    return {code, std::string(std::istreambuf_iterator<char>(err), {})};
}

} // namespace

TEST(FarmFolder, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
    TestFolder folder("two-games");
    DrivenGame first(folder.data, folder.dir / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.untilOnFarm().contains("dayNight"));
    first.send("focus-lost");
    first.snapshot(); // its saves are on disk
    const auto before = contents(folder.data);
    ASSERT_TRUE(before.count("save.t"));

    const Start second = startOn(folder);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("is open in another game (process "), std::string::npos) << second.err;
    EXPECT_EQ(contents(folder.data), before) << "the second game wrote nothing";

    EXPECT_EQ(first.finish(), 0) << "the first plays on and closes as usual";
    EXPECT_EQ(startOn(folder).exitCode, 0) << "once it has closed, the farm opens again";
}

TEST(FarmFolder, FilesThatCannotBeReadStopTheStartAndAreLeftAsTheyAre) {
    for (const char* name : {"save.t", "saveTutorial.t", "settings.json"}) {
        SCOPED_TRACE(name);
        TestFolder folder(std::string("unreadable-") + name);
        ASSERT_EQ(startOn(folder).exitCode, 0) << "a first start writes the farm";
        fs::remove(folder.data / name);
        fs::create_directories(folder.data / name / "in-the-way");
        const auto before = contents(folder.data);
        const Start start = startOn(folder);
        EXPECT_EQ(start.exitCode, 1);
        EXPECT_NE(start.err.find((folder.data / name).string() + ": it is a folder"), std::string::npos)
            << start.err;
        EXPECT_NE(start.err.find("changes nothing"), std::string::npos) << start.err;
        EXPECT_EQ(contents(folder.data), before) << "nothing set aside, no new farm";
    }
}

#endif

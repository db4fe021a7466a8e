// The data folder belongs to one game at a time, and the game never starts over files it cannot
// read: in both cases it says why and writes nothing.

#include "../game/flow/DrivenGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#if defined(NIGHTFOLD_TEST_EXE) && defined(NIGHTFOLD_TEST_SAVE_TOOL) && defined(NIGHTFOLD_TEST_PACKAGE)

namespace fs = std::filesystem;
using nlohmann::json;
using namespace nightfold::testing;

namespace {

fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("nightfold-folder-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    return dir;
}

// Every entry of the folder with its bytes ("<folder>" for a folder).
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        found[e.path().filename().string()] =
            e.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

struct Start {
    int exitCode;
    std::string err;
};

Start startOn(const fs::path& dir, const std::string& script = "frames 30\nquit\n") {
    std::ofstream(dir / "script.txt") << script;
    const int code =
        run(quoted(NIGHTFOLD_TEST_EXE) + " --headless --package " + quoted(NIGHTFOLD_TEST_PACKAGE) +
            " --data-dir " + quoted(dir / "data") + " --script " + quoted(dir / "script.txt") +
            " >/dev/null 2>" + quoted(dir / "err.txt"));
    std::ifstream err(dir / "err.txt");
    return {code, std::string(std::istreambuf_iterator<char>(err), {})};
}

} // namespace

TEST(FarmFolder, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
    const fs::path dir = scratch("two-games");
    DrivenGame first(dir / "data", dir / "first.txt");
    ASSERT_TRUE(first.started());
    json s;
    for (int i = 0; i < 100 && !s.contains("dayNight"); ++i) {
        first.send("frames 10");
        s = first.snapshot();
    }
    ASSERT_TRUE(s.contains("dayNight"));
    first.send("focus-lost");
    first.snapshot(); // its saves are on disk
    const auto before = contents(dir / "data");
    ASSERT_TRUE(before.count("save.t"));

    const Start second = startOn(dir);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("is open in another game (process "), std::string::npos) << second.err;
    EXPECT_EQ(contents(dir / "data"), before) << "the second game wrote nothing";

    EXPECT_EQ(first.finish(), 0) << "the first plays on and closes as usual";
    EXPECT_EQ(startOn(dir).exitCode, 0) << "once it has closed, the farm opens again";
    fs::remove_all(dir);
}

TEST(FarmFolder, FilesThatCannotBeReadStopTheStartAndAreLeftAsTheyAre) {
    for (const char* name : {"save.t", "saveTutorial.t", "settings.json"}) {
        SCOPED_TRACE(name);
        const fs::path dir = scratch(std::string("unreadable-") + name);
        ASSERT_EQ(startOn(dir).exitCode, 0) << "a first start writes the farm";
        fs::remove(dir / "data" / name);
        fs::create_directories(dir / "data" / name / "in-the-way");
        const auto before = contents(dir / "data");
        const Start start = startOn(dir);
        EXPECT_EQ(start.exitCode, 1);
        EXPECT_NE(start.err.find((dir / "data" / name).string() + ": it is a folder"), std::string::npos)
            << start.err;
        EXPECT_NE(start.err.find("changes nothing"), std::string::npos) << start.err;
        auto after = contents(dir / "data");
        after.erase("nightfold.lock");
        auto expected = before;
        expected.erase("nightfold.lock");
        EXPECT_EQ(after, expected) << "nothing set aside, no new farm";
        fs::remove_all(dir);
    }
}

#endif

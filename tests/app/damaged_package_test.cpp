// The game on damaged copies of its content package: it refuses to start on every fault the
// content check finds, naming it, and starts when only an optional file is missing.

#include "engine/assets/Package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The process id keeps test runs that go on side by side out of each other's folders. Whatever an
// earlier call left under the same name is deleted, so a start never meets the data of the one
// before it. A file system error throws and ends the test.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("nightfold-damaged-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Every file of the built package, in its order.
std::vector<nf::assets::PackedFile> realPackage() {
    // EXPECT is used because ASSERT's bare return does not compile in a function that returns a
    // value. When the package cannot be opened the list stays empty, and replace() then reports
    // its path as missing.
    std::string error;
    auto package = nf::assets::Package::open(NIGHTFOLD_PACKAGE, &error);
    EXPECT_TRUE(package) << error;
    std::vector<nf::assets::PackedFile> files;
    if (package)
        for (const std::string& path : package->list(""))
            files.push_back({path, *package->read(path)});
    return files;
}

struct Start {
    int exitCode = -1;
    std::string err;
};

// Starts the game headless on `files` and quits at once.
Start startOn(const std::vector<nf::assets::PackedFile>& files, const fs::path& dir) {
    const fs::path pak = dir / "nightfold.pak", err = dir / "stderr.txt", in = dir / "stdin.txt";
    std::ofstream(pak, std::ios::binary) << nf::assets::writeTarArchive(files);
    // Both temporary streams close at the end of their statement, so the package and the script
    // are complete on disk before the command reads them. The quit lets a game that does start end
    // by itself.
    std::ofstream(in) << "frames 5\nquit\n";
    const std::string cmd = std::string("'") + NIGHTFOLD_EXE + "' --headless --package '" + pak.string() +
                            "' --data-dir '" + (dir / "data").string() + "' --script - <'" + in.string() +
                            "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    Start s;
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err);
    s.err.assign(std::istreambuf_iterator<char>(e), {});
    return s;
}

// A path the package lacks fails the test here; otherwise the package would stay whole, the game
// would start, and the check would seem to have missed a fault.
void replace(std::vector<nf::assets::PackedFile>& files, const std::string& path,
             const std::function<std::string(std::string)>& change) {
    for (auto& f : files)
        if (f.path == path) {
            f.bytes = change(f.bytes);
            return;
        }
    ADD_FAILURE() << path << " is not in the package";
}

} // namespace

TEST(DamagedPackage, TheGameRefusesEveryFaultTheCheckFindsAndNamesIt) {
    struct Case {
        const char* what;
        const char* path;
        std::function<std::string(std::string)> change;
        const char* named; // in the refusal
    } cases[] = {
        {"a picture that does not decode", "assets/characterpool/Cow_1.png",
         [](std::string) { return std::string("not a picture"); }, "Cow_1.png"},
        {"a template that is not JSON", "assets/characterpool/templates/creatures/Cow_1.json",
         [](std::string) { return std::string("{ \"name\": "); }, "Cow_1.json"},
        {"a controller with the wrong types",
         "assets/characterpool/templates/creatures/Cow_1.controller.json",
         [](std::string text) {
             // Keeps the JSON valid and spoils only the type: `"clips": [...]` becomes `"clips":
             // 7, "unused": [...]`. The 7 added to `at` skips the key's five letters and two
             // quotes, so the old value lands under the new key.
             const size_t at = text.find("\"clips\"");
             return at == std::string::npos
                        ? text
                        : text.substr(0, at) + "\"clips\": 7, \"unused\"" + text.substr(at + 7);
         },
         "Cow_1.controller.json"},
        {"a farm without gates", "assets/scenes/Farm.json",
         [](std::string text) {
             // The first two names go with their comma and the last has none, so a list of just
             // these three in this order ends up empty but still parses.
             for (const char* gate :
                  {"\"Farm/Gates/Gate1\",", "\"Farm/Gates/Gate2\",", "\"Farm/Gates/Gate3\""}) {
                 const size_t at = text.find(gate);
                 if (at != std::string::npos)
                     text.erase(at, std::string(gate).size());
             }
             return text;
         },
         "gateList"},
        {"a font that is garbage", "assets/fonts/Comfortaa-Bold.ttf",
         [](std::string text) { return std::string(text.size(), 'x'); }, "Comfortaa-Bold.ttf"},
        // A text of the farm's in a script the font does not draw would show as boxes.
        {"a text the font cannot draw", "assets/item/templates/panels/WB_Reward.json",
         [](std::string text) {
             // The pattern is 9 characters long, its last the value's opening quote, so `at + 9`
             // puts the new character at the start of the text itself.
             const size_t at = text.find("\"text\": \"");
             return at == std::string::npos ? text : text.insert(at + 9, "\u96ea ");
         },
         "U+96EA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so that one fault is never mixed with the one before.
        std::vector<nf::assets::PackedFile> files = realPackage();
        replace(files, c.path, c.change);
        const Start s = startOn(files, scratch("fault"));
        EXPECT_NE(s.exitCode, 0);
        // A crash would give a non-zero code as well; the two messages show that the game refused
        // on purpose and for this fault.
        EXPECT_NE(s.err.find("is broken"), std::string::npos) << s.err;
        EXPECT_NE(s.err.find(c.named), std::string::npos) << s.err;
    }
}

TEST(DamagedPackage, AMissingOptionalTemplateDoesNotStopTheStart) {
    std::vector<nf::assets::PackedFile> files = realPackage();
    const size_t before = files.size();
    std::erase_if(files, [](const auto& f) { return f.path == "assets/item/templates/ui/ToolTipUI.json"; });
    // Shows that exactly one file went; with a path that matched nothing the whole package would
    // start and prove nothing.
    ASSERT_EQ(files.size(), before - 1);
    const Start s = startOn(files, scratch("optional"));
    EXPECT_EQ(s.exitCode, 0) << s.err;
    EXPECT_EQ(s.err.find("is broken"), std::string::npos) << s.err;
}

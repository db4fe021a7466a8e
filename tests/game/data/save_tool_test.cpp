// nightfold-save as a player or maintainer runs it: exit codes, the one-line reason, and that
// dump, write and copy give back what went in.

#include "../../nrbf/GraphTesting.h"
#include "../../nrbf/MonoPeer.h"
#include "Scenarios.h"
#include "engine/core/Files.h"
#include "game/data/FarmArchive.h"
#include "game/data/SaveJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs the save tool through a shell as a separate process and judges it by exit code, captured
// output and the files it leaves behind. Each test writes its inputs into a scratch folder made
// for it, hands quoted paths to the tool, then compares bytes or parsed JSON with what this
// process encodes or decodes itself. Tests that need player catalogue data install a double in
// static state and put an empty catalogue back at their end. A status of -1 marks a run that did
// not exit normally, so it cannot be mistaken for one of the tool's own codes.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class SaveTool : public ::testing::Test {
protected:
    void SetUp() override { dir_ = nftest::scratchFolder("save-tool"); }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments reach the shell unchanged, so a caller can add a redirection such as "- <
    // file" but must quote each path itself. Every run overwrites the same two capture files,
    // which is why their contents are read into the result before returning.
    ToolRun run(const std::string& arguments) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = std::string("'") + NIGHTFOLD_TEST_SAVE_TOOL + "' " + arguments + " > '" +
                                    out.string() + "' 2> '" + err.string() + "'";
        // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, nftest::readBytes(out), nftest::readBytes(err)};
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the tool can open the file. Reusing a name replaces the earlier content.
    fs::path put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    // Single quotes keep spaces and shell characters in a path literal; the path itself must not
    // contain a single quote.
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path dir_;
};

TEST_F(SaveTool, DumpThenWriteGivesTheSameRecordForEveryKind) {
    // The double serves the encoding and decoding done in this process. The tool has its own
    // memory and never sees it.
    nftest::installCatalogueDouble();
    // The kind is what "write" has to be told; "dump" gets only the file and must work out the
    // kind from its content. The trailing () calls the scenario to build its record.
    const std::vector<std::pair<std::string, nightfold::AnySave>> saves = {
        {"player", nftest::recordScenarios()["operations"]()},
        {"player", nftest::recordScenarios()["quest_above_target"]()},
        {"time", nftest::recordScenarios()["time_set"]()},
        {"time", nftest::recordScenarios()["time_null"]()},
        {"tutorial", nftest::recordScenarios()["tutorial_done"]()},
    };
    for (const auto& [kind, save] : saves) {
        SCOPED_TRACE(nightfold::SaveToJson(save).dump());
        const auto file = put("in.t", nightfold::EncodeAnySave(save));
        const ToolRun dumped = run("dump " + q(file));
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        // The captured stdout becomes the input of "write" as it stands, so the tool may print
        // nothing there but the JSON.
        const auto json = put("in.json", dumped.out);
        const ToolRun written = run("write " + kind + " " + q(json) + " " + q(dir_ / "out.t"));
        ASSERT_EQ(written.status, 0) << written.err;
        // Decoded here rather than by the tool, so a mistake shared by its reader and writer
        // cannot hide.
        auto back = nightfold::DecodeAnySave(nftest::readBytes(dir_ / "out.t"));
        ASSERT_TRUE(back.save) << back.error.describe();
        // Lists are rebuilt from their entries, so only capacities and counters may differ.
        EXPECT_EQ(nightfold::SaveToJson(*back.save), nightfold::SaveToJson(save));
        // The second dump is compared as text, which is stricter than the parsed comparison above.
        EXPECT_EQ(run("dump " + q(dir_ / "out.t")).out, dumped.out);
    }
    nightfold::PlayerDataCatalogue::Install({});
}

TEST_F(SaveTool, CopyKeepsAMonoFileByteForByte) {
    NFTEST_MONO_FIXTURES(mono);
    for (const char* name : {"large_player.t", "operations.t", "time_set.t"}) {
        SCOPED_TRACE(name);
        const ToolRun copied = run("copy " + q(mono / name) + " " + q(dir_ / name));
        ASSERT_EQ(copied.status, 0) << copied.err;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
        EXPECT_TRUE(nftest::readBytes(dir_ / name) == nftest::readBytes(mono / name));
    }
}

TEST_F(SaveTool, CopyKeepsTheLibraryNameTheFileCarries) {
    nftest::installCatalogueDouble();
    const std::string other = "Farm, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string bytes = nightfold::EncodeAnySave(nftest::recordScenarios()["operations"](), other);
    // Makes sure the unusual name really is in the input; without it the copy could match while
    // proving nothing about the name.
    ASSERT_NE(bytes.find(other), std::string::npos);
    const auto in = put("other.t", bytes);
    const ToolRun copied = run("copy " + q(in) + " " + q(dir_ / "copy.t"));
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_TRUE(nftest::readBytes(dir_ / "copy.t") == bytes);
    nightfold::PlayerDataCatalogue::Install({});
}

TEST_F(SaveTool, BadInputExitsTwoWithOneLineNamingOffsetAndReason) {
    // A valid save to cut short, so that its length is the only thing wrong with it.
    const std::string good = nightfold::EncodeSave(nightfold::TutorialData{});
    struct Case {
        const char* what;
        std::string arguments;
        const char* reason;
    };
    // Building this list also writes every input file, before the first run. In the truncated case
    // 60 bytes remain: the string's length byte sits at offset 22, its text starts at 23, and 60 -
    // 23 leaves 37 of the 64 bytes announced. The too large case uses 2147483648, one more than a
    // signed 32-bit number holds.
    const std::vector<Case> cases = {
        {"truncated save", "check " + q(put("cut.t", good.substr(0, 60))),
         "offset 22: string of 64 bytes but only 37 left"},
        {"damaged save dump", "dump " + q(put("junk.t", "junk")), "offset 0: not a serialization stream"},
        {"damaged save copy", "copy " + q(put("junk2.t", "junk")) + " " + q(dir_ / "never.t"), "offset 0"},
        {"not JSON", "write tutorial " + q(put("a.json", "{oops")) + " " + q(dir_ / "never.t"), "not JSON"},
        {"unknown member",
         "write tutorial " + q(put("b.json", R"({"tutorialIndex":1,"tutorialIndx":2})")) + " " +
             q(dir_ / "never.t"),
         "unknown member \"tutorialIndx\""},
        {"out of range", "write time " + q(put("c.json", R"({"savetime":5})")) + " " + q(dir_ / "never.t"),
         "savetime must be text or null"},
        {"too large",
         "write tutorial " + q(put("d.json", R"({"tutorialIndex":2147483648})")) + " " + q(dir_ / "never.t"),
         "does not fit in 32 bits"},
        {"missing member", "write player " + q(put("e.json", R"({"coin":1})")) + " " + q(dir_ / "never.t"),
         "lacks the member \"diamond\""},
    };
    // All cases name the same output, never.t, so a file wrongly made by one case also fails the
    // cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Exactly one newline means the message is a single line and that the line is ended.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "never.t"));
    }
    // Code 1 is for a request that cannot be carried out: no file named, an unknown kind, a file
    // that is absent. Code 2 is for content that was read and refused.
    EXPECT_EQ(run("dump").status, 1);
    EXPECT_EQ(run("write pets " + q(put("f.json", "{}")) + " " + q(dir_ / "never.t")).status, 1);
    EXPECT_EQ(run("check " + q(dir_ / "absent.t")).status, 1);
}

// JSON made to hurt: each is refused with exit 2 and one line, and nothing is written. What the
// game's reader would refuse (too many entries for a save) is refused before it reaches a file.
TEST_F(SaveTool, HostileJsonIsRefusedWithOneLine) {
    // A complete player, so that a case fails for what is spliced into it and not for a missing
    // member.
    const std::string player = nftest::readBytes(NIGHTFOLD_SEED_JSON);
    // Puts the entries at the front of the named list. Passing an earlier result as json fills a
    // second list in the same document. The comma after the entries relies on the list already
    // having one.
    auto playerWith = [&](const std::string& list, const std::string& entries, std::string json = {}) {
        if (json.empty())
            json = player;
        // The search is textual, so the seed must be spaced exactly like this, with one space
        // after the colon.
        const std::string key = "\"" + list + "\": [";
        const auto at = json.find(key);
        // An ASSERT macro returns without a value and would not compile in a lambda that returns a
        // string.
        EXPECT_NE(at, std::string::npos) << list;
        return json.insert(at + key.size(), entries + ",");
    };
    // For a count of 2 and member "x" this gives {"x": 0},{"x": 0}, with no comma at either end.
    auto entries = [](int count, const char* member) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += std::string(i ? "," : "") + "{\"" + member + "\": 0}";
        return list;
    };
    // 300000 entries are past the limit of 262144 for a single array.
    const std::string animals = entries(300000, "<AnimalID>k__BackingField");
    // The brackets balance, so depth is the only objection to this text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string kind;
        std::string json;
        const char* reason;
    };
    // The last case stays under the limit for each array, with 140000 entries in each of two
    // lists, yet their 280000 together are too many for one save. The number 1e400 is valid JSON
    // but exceeds the largest double, about 1.8e308.
    const std::vector<Case> cases = {
        {"number beyond a double", "tutorial", R"({"tutorialIndex": 1e400})", "out of range"},
        {"400-digit whole number", "tutorial", R"({"tutorialIndex": 1)" + std::string(400, '0') + "}",
         "out of range"},
        {"nested 100 000 deep", "tutorial", R"({"tutorialIndex": )" + deep + "}", "nested deeper than"},
        {"nested inside a list", "player", playerWith("petList", deep), "nested deeper than"},
        {"duplicate member", "tutorial", R"({"tutorialIndex": 1, "tutorialIndex": 2})",
         "\"tutorialIndex\" appears twice"},
        {"duplicate member in an entry", "player",
         playerWith("animalList", R"({"<AnimalID>k__BackingField": 1, "<AnimalID>k__BackingField": 2})"),
         "appears twice"},
        {"more animals than a save's array may hold", "player", playerWith("animalList", animals),
         "more than 262144 entries"},
        {"more entries than a save may hold", "player",
         playerWith("animalList", entries(140000, "<AnimalID>k__BackingField"),
                    playerWith("animalCatchedList", entries(140000, "<AnimalCatchedID>k__BackingField"))),
         "the save would not load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r =
            run("write " + c.kind + " " + q(put("hostile.json", c.json)) + " " + q(dir_ / "never.t"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err.substr(0, 300);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
        EXPECT_FALSE(fs::exists(dir_ / "never.t"));
    }
}

// The game reads any text as a log-out time, but only a date means time away: check says so.
TEST_F(SaveTool, CheckRefusesALogOutTimeThatIsNotADate) {
    // A null pointer leaves the time unset, while an empty string is stored as a text; the checks
    // below expect different answers for the two.
    auto withTime = [&](const char* text) {
        nightfold::OfflineTime time;
        if (text)
            time.savetime = text;
        return put("time.t", nightfold::EncodeSave(time));
    };
    // The edges that must pass: a leap day, the last second of a day and the first day of year 1.
    for (const char* good : {"12/23/2026 01:02:03", "02/29/2024 23:59:59", "01/01/0001 00:00:00"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(run("check " + q(withTime(good))).status, 0);
    }
    EXPECT_EQ(run("check " + q(withTime(nullptr))).status, 0) << "never set is fine";
    // Near misses of the dates above: 30 February, hour 24 and year 0. The text with a line break
    // also shows that the message stays on one line whatever the save contains.
    for (const char* bad : {"01/27/-219246473 16:29:54", "02/30/2026 10:00:00", "12/23/2026 24:00:00",
                            "01/01/0000 00:00:00", "yesterday", "12/23/2026 01:02:03\nsecond line", ""}) {
        SCOPED_TRACE(bad);
        const ToolRun r = run("check " + q(withTime(bad)));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is not a date and time"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A farm carried from one data folder to another: export, then import over a farm already there.
TEST_F(SaveTool, ExportAndImportCarryAFarmAndKeepTheOneItReplaces) {
    nftest::installCatalogueDouble();
    const fs::path from = dir_ / "from", to = dir_ / "to";
    fs::create_directories(from);
    fs::create_directories(to);
    // The odd sum of coins marks this farm, so the import's report can be recognised further down.
    auto player = nftest::largePlayer();
    player->coin = 12345;
    std::ofstream(from / "save.t", std::ios::binary) << nightfold::EncodeSave(*player);
    std::ofstream(from / "settings.json") << R"({"floats":{},"ints":{"Music":1},"strings":{}})";
    // The target has a save but no settings, so a settings.json found there later can only have
    // come from an import.
    std::ofstream(to / "save.t", std::ios::binary) << nightfold::EncodeSave(*nftest::newPlayer());

    const ToolRun exported = run("export " + q(from) + " " + q(dir_ / "farm.nightfold"));
    ASSERT_EQ(exported.status, 0) << exported.err;
    // With "-" as the target the farm is printed as a code, which is kept in code.out for the
    // second import.
    const ToolRun code = run("export " + q(from) + " -");
    ASSERT_EQ(code.status, 0) << code.err;

    // Refused: nothing of the farm there changes.
    const std::string before = nftest::readBytes(to / "save.t");
    put("bad.nightfold", nftest::readBytes(dir_ / "farm.nightfold").substr(0, 300));
    const ToolRun refused = run("import " + q(dir_ / "bad.nightfold") + " " + q(to));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cut short"), std::string::npos) << refused.err;
    EXPECT_TRUE(nftest::readBytes(to / "save.t") == before);
    {
        std::string error;
        // Held to the end of the block; the lock has to be gone before the imports below, which
        // must succeed. The refusal gives 1 and not 2, as the farm file itself is sound.
        const auto held = nf::files::FolderLock::acquire(to, &error);
        ASSERT_TRUE(held) << error;
        const ToolRun busy = run("import " + q(dir_ / "farm.nightfold") + " " + q(to));
        EXPECT_EQ(busy.status, 1);
        EXPECT_NE(busy.err.find("close the game first"), std::string::npos) << busy.err;
        EXPECT_TRUE(nftest::readBytes(to / "save.t") == before);
    }

    // The file is imported first and the code second, into the same folder. The code comes in on
    // stdin through the shell's redirection.
    for (const auto& [what, source] : {std::pair{"file", q(dir_ / "farm.nightfold")},
                                       std::pair{"code", "- < " + q(put("code.txt", code.out))}}) {
        SCOPED_TRACE(what);
        const ToolRun imported = run("import " + source + " " + q(to));
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_NE(imported.out.find("12345 coins, 1000 animals"), std::string::npos) << imported.out;
        for (const char* name : {"save.t", "settings.json"})
            EXPECT_TRUE(nftest::readBytes(to / name) == nftest::readBytes(from / name)) << name;
    }
    // The farm that was there went into a farm file first, which imports back to it.
    std::vector<fs::path> kept;
    // rfind with position 0 matches only at the start of the name, so this picks files by prefix.
    for (const auto& e : fs::directory_iterator(to))
        if (e.path().filename().string().rfind("nightfold-farm-before-import-", 0) == 0)
            kept.push_back(e.path());
    // One per import, none written over the other (both may be made in the same minute).
    ASSERT_EQ(kept.size(), 2u);
    // The first import sets aside the original farm and the second sets aside the farm the first
    // brought in, so just one of the two kept files equals the save from before.
    std::size_t holdingTheOldFarm = 0;
    for (const fs::path& file : kept) {
        const auto old = nightfold::ReadFarmArchive(nftest::readBytes(file));
        ASSERT_TRUE(old.ok()) << old.reason;
        holdingTheOldFarm += old.parts.save() == before;
    }
    EXPECT_EQ(holdingTheOldFarm, 1u);
    nightfold::PlayerDataCatalogue::Install({});
}

} // namespace

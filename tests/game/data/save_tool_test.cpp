// nightfold-save as a player or maintainer runs it: exit codes, the one-line reason, and that
// dump, write and copy give back what went in.

#include "../../nrbf/GraphTesting.h"
#include "../../nrbf/MonoPeer.h"
#include "Scenarios.h"
#include "game/data/SaveJson.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class SaveTool : public ::testing::Test {
protected:
    void SetUp() override { dir_ = nftest::scratchFolder("save-tool"); }
    void TearDown() override { fs::remove_all(dir_); }

    ToolRun run(const std::string& arguments) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = std::string("'") + NIGHTFOLD_SAVE_TOOL + "' " + arguments + " > '" +
                                    out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, nftest::readBytes(out), nftest::readBytes(err)};
    }
    fs::path put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path dir_;
};

TEST_F(SaveTool, DumpThenWriteGivesTheSameRecordForEveryKind) {
    nftest::installCatalogueDouble();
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
        const auto json = put("in.json", dumped.out);
        const ToolRun written = run("write " + kind + " " + q(json) + " " + q(dir_ / "out.t"));
        ASSERT_EQ(written.status, 0) << written.err;
        auto back = nightfold::DecodeAnySave(nftest::readBytes(dir_ / "out.t"));
        ASSERT_TRUE(back.save) << back.error.describe();
        // Lists are rebuilt from their entries, so only capacities and counters may differ.
        EXPECT_EQ(nightfold::SaveToJson(*back.save), nightfold::SaveToJson(save));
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
        EXPECT_TRUE(nftest::readBytes(dir_ / name) == nftest::readBytes(mono / name));
    }
}

TEST_F(SaveTool, CopyKeepsTheLibraryNameTheFileCarries) {
    nftest::installCatalogueDouble();
    const std::string other = "Farm, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string bytes = nightfold::EncodeAnySave(nftest::recordScenarios()["operations"](), other);
    ASSERT_NE(bytes.find(other), std::string::npos);
    const auto in = put("other.t", bytes);
    const ToolRun copied = run("copy " + q(in) + " " + q(dir_ / "copy.t"));
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_TRUE(nftest::readBytes(dir_ / "copy.t") == bytes);
    nightfold::PlayerDataCatalogue::Install({});
}

TEST_F(SaveTool, BadInputExitsTwoWithOneLineNamingOffsetAndReason) {
    const std::string good = nightfold::EncodeSave(nightfold::TutorialData{});
    struct Case {
        const char* what;
        std::string arguments;
        const char* reason;
    };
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "never.t"));
    }
    EXPECT_EQ(run("dump").status, 1);
    EXPECT_EQ(run("write pets " + q(put("f.json", "{}")) + " " + q(dir_ / "never.t")).status, 1);
    EXPECT_EQ(run("check " + q(dir_ / "absent.t")).status, 1);
}

} // namespace

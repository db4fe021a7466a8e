// The save records against Mono's BinaryFormatter: its files load with every member equal, it
// reads ours with every member equal, and for the same records our bytes are its bytes.

#include "../../nrbf/GraphTesting.h"
#include "../../nrbf/MonoPeer.h"
#include "Scenarios.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace nightfold;

// Compares saves in both directions with files written by Mono. SetUp installs the catalogue
// double before a test builds its records and finds the folder of Mono files; TearDown empties the
// catalogue again, because it is static state that outlives the test. The tests walk the same
// scenarios, whose names double as file names, so the scenario operations is matched with
// operations.t.
class SaveInterop : public ::testing::Test {
protected:
    void SetUp() override {
        nftest::installCatalogueDouble();
        NFTEST_MONO_FIXTURES(folder);
        mono_ = folder;
    }
    void TearDown() override { PlayerDataCatalogue::Install({}); }
    std::filesystem::path mono_;
};

TEST_F(SaveInterop, MonoFilesLoadWithEveryMemberEqualAndCopyByteForByte) {
    for (const auto& [name, make] : nftest::recordScenarios()) {
        SCOPED_TRACE(name);
        const std::string bytes = nftest::readBytes(mono_ / (name + ".t"));
        auto loaded = DecodeAnySave(bytes);
        ASSERT_TRUE(loaded.save) << loaded.error.describe();
        EXPECT_EQ(nftest::compare(make(), *loaded.save), "");
        EXPECT_TRUE(EncodeAnySave(*loaded.save) == bytes) << "a copy differs from the file";
    }
}

TEST_F(SaveInterop, OurBytesEqualMonosForTheSameRecords) {
    for (const auto& [name, make] : nftest::recordScenarios()) {
        SCOPED_TRACE(name);
        const std::string ours = EncodeAnySave(make());
        const std::string theirs = nftest::readBytes(mono_ / (name + ".t"));
        ASSERT_EQ(ours.size(), theirs.size());
        // The size check above must stay an ASSERT: it makes indexing both strings with one
        // counter valid. If all bytes agree, the counter stops at the size itself.
        std::size_t first = 0;
        while (first < ours.size() && ours[first] == theirs[first])
            ++first;
        EXPECT_EQ(first, ours.size()) << "first difference at offset " << first;
    }
}

TEST_F(SaveInterop, MonoReadsOurFilesWithEveryMemberEqual) {
    const auto dir = nftest::scratchFolder("ours-for-mono");
    for (const auto& [name, make] : nftest::recordScenarios()) {
        // The stream lives for one round of the loop, so its destructor has flushed and closed the
        // file before the peer starts.
        std::ofstream out(dir / (name + ".t"), std::ios::binary);
        out << EncodeAnySave(make());
    }
    const auto run = nftest::runPeer("verify '" + dir.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // Exit status 0 alone would not show that the peer looked at every file, so its OK lines are
    // counted against the number of scenarios.
    std::size_t ok = 0;
    for (std::size_t at = run.output.find("OK "); at != std::string::npos;
         at = run.output.find("OK ", at + 1))
        ++ok;
    EXPECT_EQ(ok, nftest::recordScenarios().size()) << run.output;
    std::filesystem::remove_all(dir);
}

} // namespace

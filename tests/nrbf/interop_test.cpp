// The generic reader and writer against files written by Mono's BinaryFormatter: every file reads,
// and writing the graph read back gives the very same bytes.

#include "GraphTesting.h"
#include "MonoPeer.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <gtest/gtest.h>

namespace {

// Walks the fixture directory, reads each file, writes the resulting graph and compares bytes. A
// failed ASSERT leaves the test at the first bad file, while a byte mismatch lets the loop go on
// to the next.
TEST(NrbfMonoInterop, EveryMonoFileReadsAndWritesBackByteForByte) {
    NFTEST_MONO_FIXTURES(dir);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = nftest::readBytes(entry.path());
        auto result = nrbf::read(bytes);
        ASSERT_TRUE(result) << result.error.describe();
        const std::string again = nrbf::write(*result.graph);
        // Equal sizes must be settled first, because the loop below bounds its index by bytes
        // alone.
        ASSERT_EQ(again.size(), bytes.size());
        std::size_t first = 0;
        while (first < bytes.size() && again[first] == bytes[first])
            ++first;
        EXPECT_EQ(first, bytes.size()) << "first difference at offset " << first;
        ++files;
    }
    // Without this floor an empty directory would pass, since the loop body would not run.
    EXPECT_GE(files, 10);
}

TEST(NrbfMonoInterop, SharedAndNullStringsAreKept) {
    NFTEST_MONO_FIXTURES(dir);
    auto result = nrbf::read(nftest::readBytes(dir / "strings.t"));
    ASSERT_TRUE(result) << result.error.describe();
    const auto& g = *result.graph;
    const auto* trio = g.objects[g.root].object();
    ASSERT_NE(trio, nullptr);
    EXPECT_EQ(trio->name, "StringTrio");
    EXPECT_EQ(trio->library, "Nightfold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // std::get throws if the member is not a reference, so a null here fails the test.
    const auto& first = std::get<nrbf::Ref>(trio->find("first")->value);
    const auto& second = std::get<nrbf::Ref>(trio->find("second")->value);
    // Equal indices show one shared string object; two separate strings with equal text would
    // differ here.
    EXPECT_EQ(first.index, second.index);
    EXPECT_EQ(g.objects[first.index].string()->value, "eeegg \xC3\xA9\xE4\xB8\xAD");
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(trio->find("third")->value));
    EXPECT_EQ(std::get<nrbf::Primitive>(trio->find("count")->value).asInt64(), 3);
}

} // namespace

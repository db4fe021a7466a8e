// The writer: the record forms it picks for null runs and array kinds, and graphs it must refuse.

#include "GraphTesting.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <gtest/gtest.h>

namespace {

using nrbf::RecordType;

TEST(NrbfWriter, NullRunsUseTheShortestRecordLikeBinaryFormatter) {
    struct Case {
        std::uint32_t nulls;
        std::string expected; // the bytes of the run
    };
    const std::vector<Case> cases = {
        {1, nftest::Bytes().rec(RecordType::ObjectNull).str()},
        {2, nftest::Bytes().rec(RecordType::ObjectNullMultiple256).u8(2).str()},
        {255, nftest::Bytes().rec(RecordType::ObjectNullMultiple256).u8(255).str()},
        {256, nftest::Bytes().rec(RecordType::ObjectNullMultiple).i32(256).str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nulls);
        nrbf::Graph g;
        nrbf::ArrayObject a;
        a.element = nrbf::TypeInfo::ofObject();
        a.lengths = {static_cast<std::int32_t>(c.nulls + 1)};
        a.elements.assign(c.nulls, nrbf::Null{});
        a.elements.push_back(nrbf::Primitive::int32(9));
        g.root = g.addArray(std::move(a)).index;
        const std::string bytes = nrbf::write(g);
        // header (17) + ArraySingleObject id and length (9), then the run, then the boxed 9.
        EXPECT_EQ(bytes.substr(26, c.expected.size()), c.expected);
        auto back = nrbf::read(bytes);
        ASSERT_TRUE(back) << back.error.describe();
        EXPECT_EQ(nftest::GraphMatcher(g, *back.graph).compare(), "");
    }
}

TEST(NrbfWriter, SharedObjectsAreWrittenOnceAndValueTypesInPlace) {
    nrbf::Graph g;
    const auto text = g.addString("shared");
    nrbf::ClassObject point{
        "Point",
        "Lib",
        true,
        {{"x", nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32), nrbf::Primitive::int32(4)}}};
    const auto p = g.addClass(point);
    nrbf::ClassObject holder{"Holder", "Lib", false, {}};
    holder.members.push_back({"a", nrbf::TypeInfo::ofString(), text});
    holder.members.push_back({"b", nrbf::TypeInfo::ofString(), text});
    holder.members.push_back({"p", nrbf::TypeInfo::ofClass("Point", "Lib"), p});
    holder.members.push_back({"q", nrbf::TypeInfo::ofClass("Point", "Lib"), p});
    g.root = g.addClass(std::move(holder)).index;
    const std::string bytes = nrbf::write(g);
    EXPECT_EQ(bytes.find("shared"), bytes.rfind("shared"));
    auto back = nrbf::read(bytes);
    ASSERT_TRUE(back) << back.error.describe();
    const auto& root = *back.graph->objects[back.graph->root].object();
    EXPECT_EQ(std::get<nrbf::Ref>(root.find("a")->value), std::get<nrbf::Ref>(root.find("b")->value));
    // A value type has no identity: each holder slot gets its own copy.
    EXPECT_NE(std::get<nrbf::Ref>(root.find("p")->value), std::get<nrbf::Ref>(root.find("q")->value));
    EXPECT_TRUE(back.graph->objects[std::get<nrbf::Ref>(root.find("q")->value).index].object()->valueType);
}

TEST(NrbfWriter, RefusesGraphsThatDoNotFitTheirTypes) {
    auto withMember = [](nrbf::Member m) {
        nrbf::Graph g;
        g.root = g.addClass({"C", "Lib", false, {std::move(m)}}).index;
        return g;
    };
    const std::vector<std::pair<const char*, nrbf::Graph>> cases = {
        {"Int32 member holding a Boolean",
         withMember(
             {"m", nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32), nrbf::Primitive::boolean(true)})},
        {"primitive member holding null",
         withMember({"m", nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32), nrbf::Null{}})},
        {"reference outside the graph", withMember({"m", nrbf::TypeInfo::ofObject(), nrbf::Ref{42}})},
    };
    for (const auto& [name, g] : cases)
        EXPECT_THROW(nrbf::write(g), nrbf::WriteError) << name;
}

} // namespace

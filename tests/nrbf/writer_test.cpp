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

// Two classes of one name and library may still differ in their members (a graph read from records
// without member types, a boxed Int32 in one and a string in the other, say): the second may not
// borrow the first one's layout, and the one after it may borrow the layout that matches.
TEST(NrbfWriter, SameNamedClassesWithOtherMembersGetTheirOwnLayout) {
    using nrbf::PrimitiveType;
    using nrbf::TypeInfo;
    nrbf::Graph g;
    nrbf::ArrayObject items;
    items.element = TypeInfo::ofObject();
    const std::vector<std::vector<nrbf::Member>> layouts = {
        {{"a", TypeInfo::ofPrimitive(PrimitiveType::Int32), nrbf::Primitive::int32(1)}},
        {{"a", TypeInfo::ofPrimitive(PrimitiveType::Int32), nrbf::Primitive::int32(2)},
         {"b", TypeInfo::ofPrimitive(PrimitiveType::Boolean), nrbf::Primitive::boolean(true)}},
        {{"a", TypeInfo::ofPrimitive(PrimitiveType::Int64), nrbf::Primitive::int64(3)}},
        {{"z", TypeInfo::ofPrimitive(PrimitiveType::Int32), nrbf::Primitive::int32(4)}},
        {{"a", TypeInfo::ofPrimitive(PrimitiveType::Int32), nrbf::Primitive::int32(5)},
         {"b", TypeInfo::ofPrimitive(PrimitiveType::Boolean), nrbf::Primitive::boolean(false)}},
    };
    for (const auto& members : layouts)
        items.elements.push_back(g.addClass({"Same", "Lib", false, members}));
    items.lengths = {static_cast<std::int32_t>(items.elements.size())};
    g.root = g.addArray(std::move(items)).index;
    const std::string bytes = nrbf::write(g);
    auto back = nrbf::read(bytes);
    ASSERT_TRUE(back) << back.error.describe();
    EXPECT_EQ(nftest::GraphMatcher(g, *back.graph).compare(), "");
    // Four layouts, four class records; the fifth object reuses the second's.
    std::size_t full = 0;
    for (std::size_t at = bytes.find("Same"); at != std::string::npos; at = bytes.find("Same", at + 1))
        ++full;
    EXPECT_EQ(full, 4u);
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

// The reader: arrangements of records BinaryFormatter does not make but the format allows, and
// every kind of malformed input, which must fail with the offset and the reason and never crash.

#include "GraphTesting.h"
#include "MonoPeer.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using nftest::Bytes;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// g.root is an index into g.objects, not an id from the stream. The result of object() is
// dereferenced unchecked, so call this only on a graph whose root is a class object.
const nrbf::ClassObject& rootClass(const nrbf::Graph& g) {
    return *g.objects[g.root].object();
}

// Follows a reference held in a member or element. std::get throws std::bad_variant_access when
// the value is a null or a primitive, which fails the test at that point.
const nrbf::Object& target(const nrbf::Graph& g, const nrbf::Value& v) {
    return g.objects[std::get<nrbf::Ref>(v).index];
}

// A class "Node" with members typed (Int32 id, Object next), library 2.
Bytes& nodeClass(Bytes& b, std::int32_t id) {
    // The 0 and 2 are the binary types of the two members; only the primitive one carries extra
    // information, the 8 for Int32. The final 2 is the library id. The record stops before the
    // member values, so the caller must append an Int32 and then a record for next, and must have
    // declared library 2 earlier.
    return b.rec(RecordType::ClassWithMembersAndTypes)
        .i32(id)
        .str("Node")
        .i32(2)
        .str("id")
        .str("next")
        .u8(0)
        .u8(2)
        .u8(8)
        .i32(2);
}

TEST(NrbfReader, AcceptsUntypedRecordsClassWithIdBackwardReferencesAndLateLibraries) {
    Bytes b;
    b.header(1);
    // Root: untyped class of library 5 declared right before it; members are all records.
    b.library(5, "Other, Version=2.0.0.0");
    // This record names its members but gives no types, so each value has to come as a full
    // record, even the Int32.
    b.rec(RecordType::ClassWithMembers).i32(1).str("Box").i32(3).str("a").str("b").str("c").i32(5);
    b.rec(RecordType::MemberPrimitiveTyped).u8(8).i32(-42); // a: boxed Int32
    b.rec(RecordType::MemberReference).i32(7);              // b: forward reference
    b.rec(RecordType::BinaryObjectString).i32(6).str("hi"); // c: inline string
    // 7: system class without types, one member referring back to the string 6.
    b.rec(RecordType::SystemClassWithMembers).i32(7).str("Sys").i32(1).str("s");
    // Object 6 was defined inline inside Box, so by now this reference points backward, while the
    // one in member b pointed forward.
    b.rec(RecordType::MemberReference).i32(6);
    b.end();
    auto r = nrbf::read(b.str());
    ASSERT_TRUE(r) << r.error.describe();
    const auto& g = *r.graph;
    const auto& box = rootClass(g);
    EXPECT_EQ(box.library, "Other, Version=2.0.0.0");
    EXPECT_EQ(std::get<nrbf::Primitive>(box.members[0].value).asInt64(), -42);
    // The stream declared no type for these members, so the types checked here can only come from
    // the records that filled them.
    EXPECT_EQ(box.members[0].type.type, BinaryType::Primitive);
    EXPECT_EQ(box.members[2].type.type, BinaryType::String);
    const auto& sys = *target(g, box.members[1].value).object();
    EXPECT_EQ(sys.name, "Sys");
    EXPECT_TRUE(sys.library.empty());
    // Both members must lead to one shared object; a second copy of the string "hi" would have
    // another index.
    EXPECT_EQ(std::get<nrbf::Ref>(sys.members[0].value).index,
              std::get<nrbf::Ref>(box.members[2].value).index);
}

// Object 1 points forward to object 3, and object 3 points back to object 1. Object 3 is a
// ClassWithId record, which carries no names or types and borrows the layout of object 1.
TEST(NrbfReader, ReadsCyclesClassWithIdAndLibrariesBetweenMembers) {
    Bytes b;
    b.header(1).library(2, "Lib");
    // The 10 is the value of id. The library record then stands where the value of next is due,
    // and the reader has to take it in and still wait for that value.
    nodeClass(b, 1).i32(10).library(9, "Late").rec(RecordType::MemberReference).i32(3); // a library before a
                                                                                        // member
    b.rec(RecordType::ClassWithId).i32(3).i32(1).i32(20).rec(RecordType::MemberReference).i32(1);
    b.end();
    auto r = nrbf::read(b.str());
    ASSERT_TRUE(r) << r.error.describe();
    const auto& g = *r.graph;
    const auto& first = rootClass(g);
    const auto& second = *target(g, first.find("next")->value).object();
    EXPECT_EQ(second.name, "Node");
    EXPECT_EQ(std::get<nrbf::Primitive>(second.find("id")->value).asInt64(), 20);
    // The stream id 1 and the graph index of the root are different numbers, so the closing of the
    // cycle is checked against g.root.
    EXPECT_EQ(std::get<nrbf::Ref>(second.find("next")->value).index, g.root);
    // A cycle writes and reads back unchanged.
    auto again = nrbf::read(nrbf::write(g));
    ASSERT_TRUE(again) << again.error.describe();
    // compare() gives an empty string when the graphs match; otherwise its text describes the
    // difference and shows up in the failure.
    EXPECT_EQ(nftest::GraphMatcher(g, *again.graph).compare(), "");
}

// Small ids index a table and any other id goes to a map: a root, a forward reference and a
// ClassWithId find their objects either way, and mixed.
TEST(NrbfReader, ObjectIdsOfAnySizeAndSign) {
    // The pairs are root id and other id: both small, large with negative, negative with small,
    // and the two ends of the 32-bit range. The lowest value is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const std::pair<std::int32_t, std::int32_t> ids[] = {
        {1, 3}, {1000000, -7}, {-5, 4}, {2147483647, -2147483647 - 1}};
    for (const auto& [rootId, otherId] : ids) {
        SCOPED_TRACE(std::to_string(rootId) + " and " + std::to_string(otherId));
        Bytes b;
        b.header(rootId).library(2, "Lib");
        nodeClass(b, rootId).i32(10).rec(RecordType::MemberReference).i32(otherId);
        // The second id here is the layout to borrow, so the root's id is looked up as a class
        // layout as well as an object.
        b.rec(RecordType::ClassWithId)
            .i32(otherId)
            .i32(rootId)
            .i32(20)
            .rec(RecordType::MemberReference)
            .i32(rootId);
        b.end();
        auto r = nrbf::read(b.str());
        ASSERT_TRUE(r) << r.error.describe();
        const auto& first = rootClass(*r.graph);
        EXPECT_EQ(std::get<nrbf::Primitive>(first.find("id")->value).asInt64(), 10);
        const auto& second = *target(*r.graph, first.find("next")->value).object();
        EXPECT_EQ(second.name, "Node");
        EXPECT_EQ(std::get<nrbf::Primitive>(second.find("id")->value).asInt64(), 20);
        // The reference back to the root must resolve for each pair of ids, after the forward one
        // was resolved above.
        EXPECT_EQ(std::get<nrbf::Ref>(second.find("next")->value).index, r.graph->root);
    }
}

// The 300 elements fall out as follows: 0 to 259 null, 260 the rectangle, 261 to 263 null, 264 the
// string array, 265 the doubles, 266 null, 267 the inline string and 268 to 299 null. The indices
// checked at the end depend on this sum, so changing a run length means moving them.
TEST(NrbfReader, ReadsEveryArrayFormAndNullRuns) {
    Bytes b;
    b.header(1);
    b.rec(RecordType::ArraySingleObject).i32(1).i32(300);
    // A run of 260 does not fit the one-byte count of ObjectNullMultiple256, so it takes the form
    // with a 32-bit count.
    b.rec(RecordType::ObjectNullMultiple).i32(260);
    b.rec(RecordType::MemberReference).i32(2);
    b.rec(RecordType::ObjectNullMultiple256).u8(3);
    b.rec(RecordType::MemberReference).i32(3);
    b.rec(RecordType::MemberReference).i32(4);
    b.rec(RecordType::ObjectNull);
    b.rec(RecordType::BinaryObjectString).i32(9).str("x");
    // 260 + 1 + 3 + 1 + 1 + 1 + 1 leaves 32 elements to fill; one more would overrun the array and
    // one fewer would leave it waiting for a record.
    b.rec(RecordType::ObjectNullMultiple256).u8(32);
    // 2: rectangular 2x3 Int16 with lower bounds.
    b.rec(RecordType::BinaryArray).i32(2).u8(5).i32(2).i32(2).i32(3).i32(1).i32(-1).u8(0).u8(7);
    // Low byte first, each element is 0x8000 + i, which as an Int16 is -32768 + i. The last one,
    // with i = 5, is the -32763 expected below.
    for (int i = 0; i < 6; ++i)
        b.u8(static_cast<std::uint8_t>(i)).u8(0x80);
    // 3: string array with a null.
    b.rec(RecordType::ArraySingleString)
        .i32(3)
        .i32(2)
        .rec(RecordType::ObjectNull)
        .rec(RecordType::BinaryObjectString)
        .i32(8)
        .str("s");
    // 4: primitive doubles.
    b.rec(RecordType::ArraySinglePrimitive).i32(4).i32(1).u8(6);
    // A double is stored low byte first, so seven zero bytes and then 0x40 make
    // 0x4000000000000000.
    for (int i = 0; i < 7; ++i)
        b.u8(0);
    b.u8(0x40); // 2.0
    b.end();
    auto r = nrbf::read(b.str());
    ASSERT_TRUE(r) << r.error.describe();
    const auto& g = *r.graph;
    const auto& top = *g.objects[g.root].array();
    ASSERT_EQ(top.count(), 300u);
    // Index 259 is the last element of the first run, and the reference right after it must land
    // at 260, so a run counted one off shows here.
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(top.elements[259]));
    const auto& rect = *target(g, top.elements[260]).array();
    EXPECT_EQ(rect.kind, nrbf::ArrayKind::RectangularOffset);
    EXPECT_EQ(rect.lowerBounds, (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(std::get<nrbf::Primitive>(rect.elements[5]).asInt64(), -32763);
    EXPECT_EQ(target(g, target(g, top.elements[264]).array()->elements[1]).string()->value, "s");
    EXPECT_EQ(std::get<nrbf::Primitive>(target(g, top.elements[265]).array()->elements[0]).asDouble(), 2.0);
    EXPECT_EQ(target(g, top.elements[267]).string()->value, "x");
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(top.elements[299]));
}

TEST(NrbfReader, EveryPrimitiveTypeRoundTrips) {
    nrbf::Graph g;
    nrbf::ClassObject c{"All", "Lib", false, {}};
    // The declared type is taken from the primitive itself, so a member's type and its value
    // cannot disagree.
    auto add = [&](const char* name, nrbf::Primitive p) {
        c.members.push_back({name, nrbf::TypeInfo::ofPrimitive(p.type), p});
    };
    add("b", nrbf::Primitive::boolean(true));
    add("u8", {PrimitiveType::Byte, 255, {}});
    // One character in three UTF-8 bytes, so a reader that took a Char to be a single byte would
    // lose its place in the rest of the record.
    add("ch", nrbf::Primitive::textual(PrimitiveType::Char, "\xE4\xB8\xAD"));
    add("dec", nrbf::Primitive::textual(PrimitiveType::Decimal, "-12.5"));
    add("d", nrbf::Primitive::float64(-0.25));
    add("i16", nrbf::Primitive::integer(PrimitiveType::Int16, -2));
    // The lowest and highest values of several integer types are used because a wrong width or a
    // wrong sign extension changes them, while a small positive number could survive it.
    add("i32", nrbf::Primitive::int32(-2147483647 - 1));
    add("i64", nrbf::Primitive::int64(-5));
    add("i8", nrbf::Primitive::integer(PrimitiveType::SByte, -128));
    add("f", nrbf::Primitive::single(1.5f));
    add("ts", nrbf::Primitive::integer(PrimitiveType::TimeSpan, 600000000));
    // A DateTime keeps its kind in the top two bits and its ticks in the other 62, so this value
    // has a nonzero kind that must survive along with the ticks.
    add("dt", {PrimitiveType::DateTime, (1ull << 62) | 638000000000000000ull, {}});
    add("u16", {PrimitiveType::UInt16, 65535, {}});
    add("u32", {PrimitiveType::UInt32, 4294967295u, {}});
    add("u64", {PrimitiveType::UInt64, ~0ull, {}});
    // The same values boxed in Object members.
    const std::size_t n = c.members.size();
    // The loop adds to the list it reads from, so it runs to the size taken beforehand; testing
    // c.members.size() here would never end.
    for (std::size_t i = 0; i < n; ++i)
        c.members.push_back({c.members[i].name + "Boxed", nrbf::TypeInfo::ofObject(), c.members[i].value});
    g.root = g.addClass(std::move(c)).index;
    auto r = nrbf::read(nrbf::write(g));
    ASSERT_TRUE(r) << r.error.describe();
    EXPECT_EQ(nftest::GraphMatcher(g, *r.graph).compare(), "");
}

// offset is the exact position the reader must report, and reason is a piece of text its message
// must contain, so the rest of the wording can change freely.
struct BadInput {
    const char* name;
    std::string bytes;
    std::size_t offset;
    const char* reason;
};

// The offsets follow from the layout. The header takes 17 bytes, a type byte and four 32-bit
// fields, so the next record starts at 17, its id at 18 and, for many records, its next field at
// 22.
std::vector<BadInput> badInputs() {
    std::vector<BadInput> cases;
    cases.push_back({"empty", "", 0, "unexpected end of data"});
    cases.push_back({"no header", Bytes().end().str(), 0, "not a serialization stream"});
    // The major version is the third field of the header: 1 type byte, 4 for the root id and 4 for
    // the header id put it at 9.
    cases.push_back({"version 2",
                     Bytes().rec(RecordType::SerializedStreamHeader).i32(1).i32(-1).i32(2).i32(0).str(), 9,
                     "version 2.0"});
    cases.push_back({"no end", Bytes().header().str(), 17, "unexpected end of data"});
    cases.push_back(
        {"remoting record", Bytes().header().rec(RecordType::MethodCall).str(), 17, "MethodCall"});
    cases.push_back({"unknown record", Bytes().header().u8(40).str(), 17, "cannot stand"});
    cases.push_back(
        {"null at top level", Bytes().header().rec(RecordType::ObjectNull).end().str(), 17, "cannot stand"});
    // That the root is missing is known only once the stream has ended, so the offset is the one
    // after the end record: 17 + 7 bytes of string record + 1.
    cases.push_back({"missing root",
                     Bytes().header(1).rec(RecordType::BinaryObjectString).i32(2).str("a").end().str(), 25,
                     "root object 1"});
    // The reference is found to be dangling only at the end of the stream, yet the error must name
    // the place of the reference itself: 17 + 9 bytes of array record = 26.
    cases.push_back({"dangling reference",
                     Bytes()
                         .header()
                         .rec(RecordType::ArraySingleObject)
                         .i32(1)
                         .i32(1)
                         .rec(RecordType::MemberReference)
                         .i32(9)
                         .end()
                         .str(),
                     26, "object 9 is referenced but never defined"});
    // The second string record starts at 24, and the error points at its id, one byte further.
    cases.push_back({"defined twice",
                     Bytes()
                         .header()
                         .rec(RecordType::BinaryObjectString)
                         .i32(1)
                         .str("a")
                         .rec(RecordType::BinaryObjectString)
                         .i32(1)
                         .str("b")
                         .end()
                         .str(),
                     25, "defined twice"});
    cases.push_back(
        {"undeclared library",
         Bytes().header().rec(RecordType::ClassWithMembersAndTypes).i32(1).str("C").i32(0).i32(7).end().str(),
         28, "library 7 is not declared"});
    cases.push_back({"unknown layout",
                     Bytes().header().rec(RecordType::ClassWithId).i32(1).i32(4).end().str(), 22,
                     "unknown class layout 4"});
    cases.push_back({"string longer than data",
                     Bytes().header().rec(RecordType::BinaryObjectString).i32(1).u8(50).str(), 22,
                     "string of 50 bytes"});
    // A length prefix holds seven bits per byte, low bits first. The fifth byte adds bits 28 to
    // 34, so 0x7F there goes past what a 31-bit length can hold. The offset is that of the first
    // prefix byte.
    cases.push_back({"overlong length prefix",
                     Bytes()
                         .header()
                         .rec(RecordType::BinaryObjectString)
                         .i32(1)
                         .u8(0xFF)
                         .u8(0xFF)
                         .u8(0xFF)
                         .u8(0xFF)
                         .u8(0x7F)
                         .str(),
                     22, "31 bits"});
    // 1000 Int32 values need 4000 bytes, but 5 remain after the type byte. The length has to be
    // checked against the data before any memory is set aside for it.
    cases.push_back(
        {"huge primitive array",
         Bytes().header().rec(RecordType::ArraySinglePrimitive).i32(1).i32(1000).u8(8).i32(0).end().str(), 27,
         "exceeds the data"});
    // The stream stops right after the length, so the refusal must come from the length alone and
    // not from running out of elements.
    cases.push_back({"array over the element cap",
                     Bytes().header().rec(RecordType::ArraySingleObject).i32(1).i32(0x7FFFFFFF).str(), 22,
                     "array too large"});
    cases.push_back({"null run overruns",
                     Bytes()
                         .header()
                         .rec(RecordType::ArraySingleObject)
                         .i32(1)
                         .i32(2)
                         .rec(RecordType::ObjectNullMultiple256)
                         .u8(3)
                         .end()
                         .str(),
                     26, "overruns"});
    // A null run may stand for several array elements, but a member takes exactly one value. The
    // run starts at 42: 17 of header, 7 of library and 18 of class record.
    cases.push_back({"null run as a member",
                     Bytes()
                         .header()
                         .library(2, "L")
                         .rec(RecordType::ClassWithMembersAndTypes)
                         .i32(1)
                         .str("C")
                         .i32(1)
                         .str("m")
                         .u8(2)
                         .i32(2)
                         .rec(RecordType::ObjectNullMultiple256)
                         .u8(2)
                         .end()
                         .str(),
                     42, "null run outside an array"});
    // An inline object array stands where the string element is due, and the offset is the start
    // of that inner record.
    cases.push_back({"class where a string is declared",
                     Bytes()
                         .header()
                         .rec(RecordType::ArraySingleString)
                         .i32(1)
                         .i32(1)
                         .rec(RecordType::ArraySingleObject)
                         .i32(2)
                         .i32(0)
                         .end()
                         .str(),
                     26, "where a string is expected"});
    cases.push_back({"boxed primitive between objects",
                     Bytes().header().rec(RecordType::MemberPrimitiveTyped).str(), 17, "cannot stand"});
    cases.push_back(
        {"boolean 2",
         Bytes().header().rec(RecordType::ArraySinglePrimitive).i32(1).i32(1).u8(1).u8(2).end().str(), 27,
         "boolean value 2"});
    cases.push_back(
        {"negative member count",
         Bytes().header().rec(RecordType::SystemClassWithMembers).i32(1).str("C").i32(-1).end().str(), 24,
         "negative member count"});
    cases.push_back({"invalid primitive type",
                     Bytes().header().rec(RecordType::ArraySinglePrimitive).i32(1).i32(1).u8(4).end().str(),
                     26, "invalid primitive type 4"});
    // The end record is at 24, so a single byte at 25 is enough to refuse a stream that is
    // otherwise complete.
    cases.push_back({"trailing bytes",
                     Bytes().header().rec(RecordType::BinaryObjectString).i32(1).str("a").end().u8(0).str(),
                     25, "after the end"});
    return cases;
}

// ASSERT_FALSE leaves the test at the first input that is accepted, while a wrong offset or reason
// is reported and the remaining cases still run.
TEST(NrbfReader, RejectsMalformedInputWithOffsetAndReason) {
    for (const auto& c : badInputs()) {
        SCOPED_TRACE(c.name);
        auto r = nrbf::read(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error.offset, c.offset) << r.error.describe();
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.describe();
    }
}

TEST(NrbfReader, CapsNestingDepthAndObjectCount) {
    // A chain of inline arrays, each holding the next: deep recursion from few bytes.
    Bytes deep;
    deep.header();
    // Each array has one element, and that element is the next array record, so each step costs 9
    // bytes and one more level of nesting.
    for (int i = 1; i <= 200; ++i)
        deep.rec(RecordType::ArraySingleObject).i32(i).i32(1);
    deep.rec(RecordType::ObjectNull).end();
    auto r = nrbf::read(deep.str());
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.reason.find("nested deeper than 16"), std::string::npos) << r.error.describe();

    Bytes many;
    many.header().rec(RecordType::ArraySingleObject).i32(1).i32(50);
    for (int i = 0; i < 50; ++i)
        many.rec(RecordType::BinaryObjectString).i32(i + 2).str("");
    many.end();
    nrbf::ReadOptions few;
    // The stream holds 51 objects, the array and its 50 strings, well over this lowered cap.
    few.limits.maxObjects = 20;
    auto capped = nrbf::read(many.str(), few);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error.reason.find("more than 20 objects"), std::string::npos);
    // The same bytes read under the default limits, which shows that the cap caused the refusal
    // and not a mistake in the stream.
    EXPECT_TRUE(nrbf::read(many.str()));
}

// A null run costs memory that no byte pays for: the default limits (the game's) refuse a 32-byte
// stream that would build millions of elements, and null runs past the free allowance need a byte
// of stream each. A list's unused capacity stays well within.
TEST(NrbfReader, NullRunsCannotBuildMoreThanTheStreamPaysFor) {
    // The size is 17 for the header, 9 for the array record, 5 for each run and 1 for the end, so
    // 32 bytes with one run. The cases below count on that 32. length * runs must fit in 32 bits.
    auto nullRun = [](std::int32_t length, std::int32_t runs) {
        Bytes b;
        b.header().rec(RecordType::ArraySingleObject).i32(1).i32(length * runs);
        for (std::int32_t i = 0; i < runs; ++i)
            b.rec(RecordType::ObjectNullMultiple).i32(length);
        return b.end().str();
    };
    const nrbf::ReadLimits limits;
    const auto free = static_cast<std::int32_t>(limits.freeNulls);
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal; // none: it reads
    };
    // With one run the stream pays for 32 nulls on top of the allowance, so free + 32 reads and
    // free + 33 does not. In the case with two runs of 131072 the message names just one run's
    // worth, so the refusal comes at the first run.
    const std::vector<Case> cases = {
        {"2^22 nulls in 32 bytes", nullRun(1 << 22, 1), "array too large"},
        {"as many as the elements cap", nullRun(1 << 17, 2), "null runs of 131072 elements"},
        {"just past the allowance", nullRun(free + 33, 1), "null runs of"},
        {"at the allowance (32 bytes)", nullRun(free + 32, 1), nullptr},
        {"a large list's unused capacity", nullRun(4000, 1), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = nrbf::read(c.bytes);
        if (!c.refusal) {
            EXPECT_TRUE(r) << r.error.describe();
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.reason.find(c.refusal), std::string::npos) << r.error.describe();
    }
}

// A class member costs far more memory than the one byte a null member takes in the stream: past
// a free allowance the members must be paid for, so objects of a wide class with null members are
// refused before they cost a hundred times their bytes. A real save is well within.
TEST(NrbfReader, ClassMembersCannotCostMoreThanTheStreamPaysFor) {
    // Builds an array of count objects that share one layout. The first object spells out the
    // member names; each later one costs 9 bytes plus one byte for each null member.
    auto wide = [](std::int32_t members, std::int32_t count) {
        Bytes b;
        b.header().rec(RecordType::ArraySingleObject).i32(1).i32(count);
        for (std::int32_t i = 0; i < count; ++i) {
            if (i == 0) {
                b.rec(RecordType::SystemClassWithMembers).i32(2).str("Wide").i32(members);
                for (std::int32_t m = 0; m < members; ++m)
                    b.str("m" + std::to_string(m));
            } else {
                // Ids start at 2 because the array is object 1. The second id is the layout of the
                // first object, so the names are not repeated.
                b.rec(RecordType::ClassWithId).i32(i + 2).i32(2);
            }
            for (std::int32_t m = 0; m < members; ++m)
                b.rec(RecordType::ObjectNull);
        }
        return b.end().str();
    };
    const nrbf::ReadLimits limits;
    // The division rounds down, so the total number of members stays at or under the allowance
    // whatever its value is.
    EXPECT_TRUE(nrbf::read(wide(1000, static_cast<std::int32_t>(limits.freeMembers / 1000))))
        << "the allowance";
    // This asks for 200,000 members in a stream of about 207,000 bytes, roughly one byte for each
    // member.
    auto r = nrbf::read(wide(1000, 200));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.reason.find("class members in a stream of"), std::string::npos) << r.error.describe();
    // One member for four bytes is paid for: four-byte members (Int32) of any number read.
    Bytes ints;
    ints.header().rec(RecordType::ArraySingleObject).i32(1).i32(20000);
    for (std::int32_t i = 0; i < 20000; ++i) {
        if (i == 0)
            ints.rec(RecordType::SystemClassWithMembersAndTypes)
                .i32(2)
                .str("Cell")
                .i32(1)
                .str("v")
                .u8(0)
                .u8(8);
        else
            ints.rec(RecordType::ClassWithId).i32(i + 2).i32(2);
        // The declared type is Int32, so the value follows as four bare bytes with no record type.
        // Each later object takes 13 bytes for its one member.
        ints.i32(i);
    }
    EXPECT_TRUE(nrbf::read(ints.end().str()));
}

// A reference may point anywhere in the stream, but from a member or element typed String it must
// reach a string. Found by fuzzing: a String member referring to an inline value object read fine,
// and the writer then put the value object where a string must stand.
TEST(NrbfReader, StringSlotsReferToStringsOnly) {
    // Member s is read before object 5 exists, so its target can be checked only after v has
    // defined that object inline. v is typed Object and may hold either kind, which leaves the
    // reference in s as the one thing that differs in validity.
    auto holder = [](Bytes& b, RecordType element) {
        // Root 1: class "H" (String s, Object v) of library 2; s refers to object 5.
        b.header(1).library(2, "Lib");
        b.rec(RecordType::ClassWithMembersAndTypes)
            .i32(1)
            .str("H")
            .i32(2)
            .str("s")
            .str("v")
            .u8(1)
            .u8(2)
            .i32(2);
        b.rec(RecordType::MemberReference).i32(5);
        if (element == RecordType::BinaryObjectString)
            b.rec(RecordType::BinaryObjectString).i32(5).str("text");
        else // an inline value object with a single Int32
            b.rec(RecordType::ClassWithMembersAndTypes)
                .i32(5)
                .str("V")
                .i32(1)
                .str("x")
                .u8(0)
                .u8(8)
                .i32(2)
                .i32(7);
        return b.end().str();
    };
    // holder appends to the buffer it is given, so each stream needs an empty one of its own.
    Bytes good, bad;
    EXPECT_TRUE(nrbf::read(holder(good, RecordType::BinaryObjectString)));
    auto r = nrbf::read(holder(bad, RecordType::ClassWithMembersAndTypes));
    ASSERT_FALSE(r);
    // 17 bytes of header and 9 of library record put the class record at 26. The error names the
    // holder, not the reference or the object it reaches.
    EXPECT_EQ(r.error.offset, 26u) << r.error.describe(); // the holder's record
    EXPECT_NE(r.error.reason.find("refers to an object that is not a string"), std::string::npos);

    // The same rule for an element of a string array: its target is a primitive array defined
    // later, at the top level.
    Bytes array;
    array.header(1).rec(RecordType::ArraySingleString).i32(1).i32(2);
    array.rec(RecordType::MemberReference).i32(3).rec(RecordType::ObjectNull);
    array.rec(RecordType::ArraySinglePrimitive).i32(3).i32(1).u8(8).i32(5).end();
    EXPECT_FALSE(nrbf::read(array.str()));
}

TEST(NrbfReader, MaterialisesOnlyClassesTheCallerAllows) {
    Bytes b;
    b.header().library(2, "Lib");
    nodeClass(b, 1).i32(1).rec(RecordType::ObjectNull);
    b.end();
    nrbf::ReadOptions only;
    // The filter gets the class name and the library name as the stream declares them, so "Lib"
    // here has to match the library record above.
    only.allowClass = [](std::string_view name, std::string_view library) {
        return name == "Node" && library == "Lib";
    };
    EXPECT_TRUE(nrbf::read(b.str(), only));
    only.allowClass = [](std::string_view name, std::string_view) { return name == "Other"; };
    auto r = nrbf::read(b.str(), only);
    ASSERT_FALSE(r);
    // The refusal is placed at the start of the class record, again 17 + 9 bytes in.
    EXPECT_EQ(r.error.offset, 26u);
    EXPECT_NE(r.error.reason.find("class Node is not expected"), std::string::npos);
}

// Damaged copies of real files: every truncation fails, and random bit flips never crash (the
// sanitizer build and the fuzz target make the second half sharp).
TEST(NrbfReader, TruncationsAndBitFlipsOfRealFilesFailCleanly) {
    // Declares dir, and returns from the test when Mono is not installed or its peer failed, so it
    // has to stand directly in the test body.
    NFTEST_MONO_FIXTURES(dir);
    const std::string bytes = nftest::readBytes(dir / "operations.t");
    // The undamaged file must read first; otherwise the failures of its prefixes below would prove
    // nothing.
    ASSERT_TRUE(nrbf::read(bytes));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto r = nrbf::read(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(r) << "a prefix of " << n << " bytes was accepted";
        // An offset equal to n is allowed, since data that runs out is noticed at the end of the
        // prefix, but nothing past the bytes given may be named.
        ASSERT_LE(r.error.offset, n);
    }
    // The fixed seed makes each run flip the same bits of a given file, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = bytes;
        // One to three flips, by turns. Two of them may hit the same bit and undo each other,
        // which is why an accepted result is not an error.
        for (int k = 0; k < 1 + i % 3; ++k)
            damaged[random() % damaged.size()] ^= static_cast<char>(1u << (random() % 8));
        auto r = nrbf::read(damaged);
        if (r) {
            // A flip inside a number or a text can leave a valid stream with other contents. A
            // graph the reader accepts must then also be one the writer takes without throwing.
            EXPECT_NO_THROW(nrbf::write(*r.graph));
        }
    }
}

} // namespace

// The save records as file bytes: what a file carries, what loading restores, and what makes a file
// unreadable as its record.

#include "../../nrbf/GraphTesting.h"
#include "Scenarios.h"
#include "game/data/SaveReader.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <gtest/gtest.h>

namespace {

using namespace nightfold;
using nftest::Bytes;
using nrbf::RecordType;

// Drives the save codec from both ends. Records are encoded and decoded again, and the bytes are
// also opened with the general stream reader to inspect names, order and layout below the level of
// records. Refused input is made in two ways: byte by byte with the Bytes builder, or by reading a
// good save as a graph, changing it and writing it back. The catalogue double is installed for
// each test because the record setters consult it.
class SaveFormat : public ::testing::Test {
protected:
    void SetUp() override { nftest::installCatalogueDouble(); }
    void TearDown() override { PlayerDataCatalogue::Install({}); }
};

TEST_F(SaveFormat, EveryRecordComesBackExactlyWithoutRunningSetters) {
    for (const auto& [name, make] : nftest::recordScenarios()) {
        SCOPED_TRACE(name);
        const AnySave original = make();
        const std::string bytes = EncodeAnySave(original);
        auto back = DecodeAnySave(bytes);
        ASSERT_TRUE(back.save) << back.error.describe();
        EXPECT_EQ(nftest::compare(original, *back.save), "");
        // Encoding the loaded record again must give the same bytes, which also covers layout that
        // a comparison of members does not look at.
        EXPECT_EQ(EncodeAnySave(*back.save), bytes);
    }
    // The values only a setter would change survive a load.
    auto back = DecodeSave<PlayerData>(EncodeSave(*nftest::questAboveTarget()));
    // Each value lies outside what its setter allows: 500 is above the quest's target of 20, -7 is
    // below 0, 1 is under the catalogue price and 150 is over the top level of 100. Loading
    // through constructors or setters would change them.
    ASSERT_TRUE(back.record);
    EXPECT_EQ((*back.record->questList)[0]->CurrentValue(), 500);
    EXPECT_EQ((*back.record->archivementList)[0]->CurrentValue(), -7);
    EXPECT_EQ((*back.record->animalPriceData)[0]->CurrentPrice(), 1);
    EXPECT_EQ((*back.record->petList)[0]->Level(), 150);
    // …and the next set clamps.
    (*back.record->questList)[0]->SetCurrentValue((*back.record->questList)[0]->CurrentValue());
    EXPECT_EQ((*back.record->questList)[0]->CurrentValue(), 20);
}

TEST_F(SaveFormat, FilesCarryMergeCoutingAndANullSavetime) {
    // Uses the general reader instead of DecodeSave, so the names and values seen are those in the
    // stream, before any mapping to record fields.
    auto player = nrbf::read(EncodeSave(PlayerData{}));
    ASSERT_TRUE(player);
    const auto& root = *player.graph->objects[player.graph->root].object();
    ASSERT_NE(root.find("mergeCouting"), nullptr);
    EXPECT_EQ(std::get<nrbf::Primitive>(root.find("mergeCouting")->value), nrbf::Primitive::int32(0));
    std::vector<std::string> names;
    for (const auto& m : root.members)
        names.push_back(m.name);
    // Comparing whole vectors fixes the order as well as the set of names. Adding, renaming or
    // moving a member changes the file format and fails here.
    EXPECT_EQ(names,
              (std::vector<std::string>{"coin", "diamond", "egg", "wool", "milk", "houseLevel", "dayCounting",
                                        "mergeCouting", "questList", "petList", "animalList",
                                        "animalCatchedList", "archivementList", "animalPriceData"}));

    auto time = nrbf::read(EncodeSave(OfflineTime{}));
    ASSERT_TRUE(time);
    // A log-out time that was never set is written as a null, not as empty text, and has to come
    // back as an optional without a value.
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(
        time.graph->objects[time.graph->root].object()->find("savetime")->value));
    auto decoded = DecodeSave<OfflineTime>(EncodeSave(OfflineTime{}));
    ASSERT_TRUE(decoded.record);
    EXPECT_FALSE(decoded.record->savetime.has_value());
}

TEST_F(SaveFormat, SharedEntriesStayShared) {
    PlayerData p;
    auto entry = std::make_shared<PlayerAnimal>(3);
    // The same object fills two slots. Comparing the pointers after loading shows that it came
    // back as one object; two equal copies would fail.
    p.animalList->Add(entry);
    p.animalList->Add(entry);
    auto back = DecodeSave<PlayerData>(EncodeSave(p));
    ASSERT_TRUE(back.record);
    EXPECT_EQ((*back.record->animalList)[0], (*back.record->animalList)[1]);
}

// Saves are written straight from the records; the library's graph writer lays out any graph as
// BinaryFormatter does, so the graph a save reads as must write back to the save's very bytes. The
// cases are the arrangements the Mono files do not show: an entry held twice, null runs in each of
// their three forms, a list missing, a text, another library.
TEST_F(SaveFormat, SavesAreLaidOutAsTheGraphWriterLaysOutTheirGraph) {
    // The unused slots of a list's array are written as nulls, so the number of entries picks the
    // form of the null run. Starting from an empty list, 3 entries leave 1 of 4 slots, 300 leave
    // 212 of 512 and 600 leave 424 of 1024. The format has a record for a single null, one with a
    // byte count up to 255 and one with a 32-bit count.
    auto withAnimals = [](int n) {
        auto p = nftest::newPlayer();
        for (int i = 0; i < n; ++i)
            p->animalList->Add(std::make_shared<PlayerAnimal>(i % 7));
        return p;
    };
    auto shared = nftest::operations();
    // Takes a shared pointer by value, so it stays valid when Add moves the list to a larger
    // array. With its own slot and the two added ones, the entry is held three times.
    auto entry = (*shared->animalList)[1];
    shared->animalList->Add(entry);
    shared->animalList->Add(entry);
    shared->animalCatchedList->Add(std::make_shared<PlayerCatchedAnimal>(5));
    auto missing = nftest::largePlayer();
    // A null list can be encoded and read as a graph, although decoding it as a record is refused
    // in a later test. That is why this case goes through the reader and not through
    // DecodeAnySave.
    missing->petList = nullptr;
    missing->questList->RemoveAll([](const PlayerQuestData& q) { return q.QuestID() == 2; });
    auto text = std::make_shared<OfflineTime>();
    text->savetime = "01/02/2027 03:04:05";
    const struct {
        const char* name;
        AnySave save;
        std::string library;
    } cases[] = {
        {"an entry held three times", shared, {}},
        {"one null after the entries", withAnimals(3), {}},
        {"a short null run", withAnimals(300), {}},
        {"a long null run", withAnimals(600), {}},
        {"a list missing and one with an entry removed", missing, {}},
        {"a text", text, {}},
        {"another library", nftest::largePlayer(),
         "Farm, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = EncodeAnySave(c.save, c.library);
        auto graph = nrbf::read(bytes);
        ASSERT_TRUE(graph) << graph.error.describe();
        // Equality is tested inside EXPECT_TRUE so that a failure does not print both binary
        // strings.
        EXPECT_TRUE(nrbf::write(*graph.graph) == bytes) << "the save is not laid out as its graph";
    }
}

// Another writer may lay a record out differently and name another library; it reads the same.
TEST_F(SaveFormat, ReadsTheRecordFromAnyArrangementAndLibrary) {
    // The root has ID 7 and the library ID 3, so the decoder cannot rely on fixed numbers.
    // ClassWithMembers lists names without types; the value therefore comes in a record of its
    // own, where type code 8 means Int32 and 6 is the value.
    Bytes b;
    b.header(7).library(3, "Farm, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    b.rec(RecordType::ClassWithMembers).i32(7).str("TutorialData").i32(1).str("tutorialIndex").i32(3);
    b.rec(RecordType::MemberPrimitiveTyped).u8(8).i32(6);
    b.end();
    auto decoded = DecodeSave<TutorialData>(b.str());
    ASSERT_TRUE(decoded.record) << decoded.error.describe();
    EXPECT_EQ(decoded.record->tutorialIndex, 6);
}

// Files that read as streams but not as the record: each names the reason and the object's offset.
TEST_F(SaveFormat, RejectsGraphsThatAreNotTheRecord) {
    const std::string lib = "Nightfold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Builds a TutorialData up to its library ID and leaves the value to the caller. Member type 0
    // is a primitive and needs one more byte to say which; other member types get no such byte
    // here.
    auto tutorial = [&](std::uint8_t memberType, std::uint8_t extra) {
        Bytes b;
        b.header().library(2, lib);
        b.rec(RecordType::ClassWithMembersAndTypes)
            .i32(1)
            .str("TutorialData")
            .i32(1)
            .str("tutorialIndex")
            .u8(memberType);
        if (memberType == 0)
            b.u8(extra);
        b.i32(2);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
        // The root record begins at 87: 17 bytes of header, then 1 for the record type, 4 for the
        // library ID, 1 for the text length and 64 for the library name. A 0 here means that the
        // error belongs to a later object, so only an offset beyond 87 is required.
        std::size_t offset;
    };
    std::vector<Case> cases;
    {
        // The value is two bytes long, to match the declared Int16. The stream itself is therefore
        // well formed and the refusal comes from the record's type check.
        Bytes b = tutorial(0, 7); // Int16 instead of Int32
        b.u8(1).u8(0).end();
        cases.push_back({"member of the wrong type", b.str(), "tutorialIndex is not an Int32", 87});
    }
    {
        Bytes b;
        b.header()
            .library(2, lib)
            .rec(RecordType::ClassWithMembersAndTypes)
            .i32(1)
            .str("Wallet")
            .i32(0)
            .i32(2)
            .end();
        cases.push_back({"a class that is no save record", b.str(), "class Wallet is not expected", 87});
    }
    {
        Bytes b;
        b.header()
            .library(2, lib)
            .rec(RecordType::ClassWithMembersAndTypes)
            .i32(1)
            .str("TutorialData")
            .i32(0)
            .i32(2)
            .end();
        cases.push_back({"a missing member", b.str(), "has no member tutorialIndex", 87});
    }
    auto player = nrbf::read(EncodeSave(*nftest::atCapacity()));
    ASSERT_TRUE(player);
    // Copies the graph before changing it, so a change made for one case does not carry over into
    // the next.
    auto rewrite = [&](auto change) {
        nrbf::Graph g = *player.graph;
        change(g);
        return nrbf::write(g);
    };
    // A list is a separate object: the member of the root holds only a reference, whose index
    // leads to it in the graph's object table.
    auto listNamed = [](nrbf::Graph& g, const std::string& member) -> nrbf::ClassObject& {
        const auto& root = *g.objects[g.root].object();
        return *g.objects[std::get<nrbf::Ref>(root.find(member)->value).index].object();
    };
    // Only the count is raised; the array keeps its 4 slots. Without this check a loader would
    // read a fifth slot that does not exist.
    cases.push_back({"a count past the capacity", rewrite([&](nrbf::Graph& g) {
                         listNamed(g, "animalList").find("_size")->value = nrbf::Primitive::int32(5);
                     }),
                     "animalList._size 5 does not fit its array of 4", 0});
    // Follows two references, from the root to the list and from the list to its array. The count
    // is left alone, so slot 1 still lies within it and must hold an entry.
    cases.push_back({"an empty slot within the count", rewrite([&](nrbf::Graph& g) {
                         auto& list = listNamed(g, "questList");
                         auto& array =
                             *g.objects[std::get<nrbf::Ref>(list.find("_items")->value).index].array();
                         array.elements[1] = nrbf::Null{};
                     }),
                     "questList[1] is empty", 0});
    // The error carries the root's own offset, 87, because there is no list object it could point
    // to.
    cases.push_back({"a null list", rewrite([&](nrbf::Graph& g) {
                         g.objects[g.root].object()->find("petList")->value = nrbf::Null{};
                     }),
                     "petList is not a list", 87});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAny any = DecodeAnySave(c.bytes);
        ASSERT_FALSE(any.save);
        EXPECT_NE(any.error.reason.find(c.reason), std::string::npos) << any.error.describe();
        if (c.offset)
            EXPECT_EQ(any.error.offset, c.offset) << any.error.describe();
        else
            EXPECT_GT(any.error.offset, 87u) << any.error.describe(); // the list's own record, after the root
    }
    // These bytes are a valid save, and DecodeAnySave would accept them. Asking for one particular
    // record must still refuse a root of another class.
    auto wrongRoot = DecodeSave<PlayerData>(EncodeSave(TutorialData{}));
    ASSERT_FALSE(wrongRoot.record);
    EXPECT_NE(wrongRoot.error.reason.find("is not a PlayerData"), std::string::npos)
        << wrongRoot.error.describe();
}

// Files as the game writes them go straight into the records (SaveReader); the graph reader takes
// every other arrangement and names what is wrong with a broken file. The direct reader must take
// the game's own files, and whatever it takes the graph reader must read to the same records: here
// on every scenario, on other arrangements the direct reader either takes or leaves, and on every
// truncation and a spread of byte changes of each file.
TEST_F(SaveFormat, TheDirectReaderTakesTheGamesFilesAndReadsWhatItTakesAsTheGraphReaderDoes) {
    auto sameAsGraph = [](const std::string& bytes, const char* what, std::size_t at) {
        const auto direct = ReadSaveDirectly(bytes);
        if (!direct)
            return false;
        const DecodedAny graph = DecodeAnySaveThroughGraph(bytes);
        EXPECT_TRUE(graph.save) << what << " at " << at << ": the graph reader refuses it ("
                                << graph.error.describe() << ")";
        if (graph.save) {
            EXPECT_EQ(direct->library, graph.library) << what << " at " << at;
            EXPECT_EQ(nftest::compare(*graph.save, direct->save), "") << what << " at " << at;
            EXPECT_TRUE(EncodeAnySave(direct->save, direct->library) ==
                        EncodeAnySave(*graph.save, graph.library))
                << what << " at " << at;
        }
        return true;
    };
    std::vector<std::string> files;
    std::string everyByte; // the one file changed at every byte: it has every kind of record and member
    for (const auto& [name, make] : nftest::recordScenarios()) {
        files.push_back(EncodeAnySave(make()));
        if (name == "operations")
            everyByte = files.back();
    }
    {
        // Shared entries and another library; a text by reference.
        auto shared = nftest::operations();
        shared->animalList->Add((*shared->animalList)[0]);
        files.push_back(EncodeAnySave(shared, "Farm, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"));
        Bytes b; // the text by reference to a string that comes after the record
        b.header().library(2, "Nightfold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
        b.rec(RecordType::ClassWithMembersAndTypes)
            .i32(1)
            .str("OfflineTime")
            .i32(1)
            .str("savetime")
            .u8(1)
            .i32(2);
        b.rec(RecordType::MemberReference).i32(3);
        b.rec(RecordType::BinaryObjectString).i32(3).str("01/02/2027 03:04:05");
        b.end();
        files.push_back(b.str());
    }
    for (const std::string& file : files)
        EXPECT_TRUE(sameAsGraph(file, "the whole file", 0))
            << "the direct reader leaves a file the game wrote";

    // Damaged copies: whatever the direct reader still takes must read the same through the graph.
    std::size_t taken = 0, tried = 0;
    for (const std::string& file : files) {
        for (std::size_t cut = 0; cut < file.size(); cut += 1 + file.size() / 256, ++tried)
            taken += sameAsGraph(file.substr(0, cut), "cut", cut);
        for (std::size_t at = 0; at < file.size();
             at += file == everyByte || file.size() < 256 ? 1 : file.size() / 256)
            for (const unsigned char to : {0x00, 0x02, 0x09, 0x0d, 0xff}) {
                std::string changed = file;
                changed[at] = char(to);
                ++tried;
                taken += sameAsGraph(changed, "byte changed", at);
            }
    }
    EXPECT_GT(taken, tried / 4) << "few changes the direct reader takes: the comparison hardly ran";
    EXPECT_LT(taken, tried);
}

} // namespace

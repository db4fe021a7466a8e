/*
 * Pins the game's catalogue layer from the bottom up: enum values and their name tables, the JSON
 * reader with its error texts, then the bundle loader with DataHolder's lookups on top. The early
 * tests work on plain values and strings. The Catalogue tests write a small package to disk, start
 * a runtime whose scene creates the loader, and hand that loader a recording resolver, so a lookup
 * can be judged both by what it returns and by the name it asked for. The loader is reached
 * through one shared instance, so a runtime has to be gone before a test that expects no loader.
 */
#include "ContentFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/CatalogueJson.h"
#include "game/content/ContentRegistration.h"
#include "game/data/DataHolder.h"

#include <gtest/gtest.h>

#include <set>

using namespace nightfold;
using nightfold::testing::ContentFixture;
using nlohmann::json;

namespace {

// ---- enumerations and name tables

TEST(Enums, ValuesThatSavesAndTheCatalogueStore) {
    // None is not the last item value: real members follow it, from GoldenWool at 10 to PetItem at
    // 23. TagType does the same, with None at 16 and Sheep1 at 17. A range check that treats None
    // as the end would drop those members.
    EXPECT_EQ(static_cast<int>(ItemType::None), 9);
    EXPECT_EQ(static_cast<int>(ItemType::GoldenWool), 10);
    EXPECT_EQ(static_cast<int>(ItemType::PetItem), 23);
    EXPECT_EQ(static_cast<int>(TagType::None), 16);
    EXPECT_EQ(static_cast<int>(TagType::Sheep1), 17);
    EXPECT_EQ(static_cast<int>(TagType::Unicorn), 24);
    // The digits in sound names are not their values: CollectCoin19 is 2, while AnimalAppear18
    // happens to be 18. Stored numbers have to go by position in the enum.
    EXPECT_EQ(static_cast<int>(SoundType::ButtonClick2), 0);
    EXPECT_EQ(static_cast<int>(SoundType::AnimalTap1), 1);
    EXPECT_EQ(static_cast<int>(SoundType::CollectCoin19), 2);
    EXPECT_EQ(static_cast<int>(SoundType::AnimalAppear18), 18);
    EXPECT_EQ(static_cast<int>(AnimalState::SpawnItem), 11);
    EXPECT_EQ(static_cast<int>(ActionType::Complete), 8);
    EXPECT_EQ(static_cast<int>(ShopName::MarketAdPanel), 11);
    EXPECT_EQ(static_cast<int>(AssetName::DeleteDataWarning_UI), 72);
    EXPECT_EQ(static_cast<int>(ShopName::NoticePanel), 12) << "the game's own, after every other";
    EXPECT_EQ(static_cast<int>(AssetName::Notice_UI), 73);
    EXPECT_EQ(static_cast<int>(BundleName::tooltip), 5);
}

// Every name table lists each member once, by its own name, in value order: a gap or a typo would
// make the catalogue's JSON and the templates read the wrong value.
template <class E> void expectDenseTable(int count) {
    // The size is asserted before the loop so that a short table is not indexed past its end. A
    // failed ASSERT returns from this helper alone, so the caller still checks its remaining
    // tables.
    const auto& entries = EnumInfo<E>::entries;
    ASSERT_EQ(static_cast<int>(entries.size()), count) << EnumInfo<E>::typeName;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(static_cast<int>(entries[static_cast<size_t>(i)].second), i) << EnumInfo<E>::typeName;
        // The name is looked up again to catch duplicates. If two rows shared a name, the lookup
        // could give back one value for it, and the row with the other value would fail here.
        EXPECT_EQ(enumFromName<E>(entries[static_cast<size_t>(i)].first),
                  entries[static_cast<size_t>(i)].second);
    }
}

TEST(Enums, NameTablesAreCompleteAndInValueOrder) {
    // A count is the highest value plus one: ItemType ends at PetItem = 23, so 24, and AssetName
    // ends at Notice_UI = 73, so 74. Adding a member to one of these enums means raising its count
    // here too.
    expectDenseTable<ItemType>(24);
    expectDenseTable<TagType>(25);
    expectDenseTable<SoundType>(19);
    expectDenseTable<AnimalState>(12);
    expectDenseTable<ObjectType>(11);
    expectDenseTable<ActionType>(9);
    expectDenseTable<ShopName>(13);
    expectDenseTable<AssetName>(74);
    expectDenseTable<BundleName>(6);
    EXPECT_EQ(enumName(PetType::Rabit), std::optional<std::string_view>("Rabit"));
    EXPECT_FALSE(enumFromName<PetType>("Rabbit")) << "the pet kind is spelt Rabit; the tag is Rabbit";
    // 24 is the first value past PetItem, so it has no name, and the lookup answers with an empty
    // optional instead of reading beyond the table.
    EXPECT_FALSE(enumName(static_cast<ItemType>(24)));
}

TEST(NameTables, RowsThatDifferFromTheirNames) {
    // The first three rows give a text unlike the member's name, and the last three are controls
    // whose text equals it. The text is what a bundle is asked for, so "correcting" Cow_3 to read
    // "Cow_3" would request a different template.
    const std::pair<AssetName, const char*> rows[] = {
        {AssetName::Cow_3, "Cow_4"},
        {AssetName::Fox_2, "Fox_1"},
        {AssetName::DeleteDataWarning_UI, "Reset_Warning"},
        {AssetName::Cow_2, "Cow_2"},
        {AssetName::Animal_slot, "Animal_slot"},
        {AssetName::FXPoolManager, "FXPoolManager"},
    };
    for (const auto& [name, text] : rows)
        EXPECT_EQ(DataHolder::GetStringFromAssetName(name), std::optional<std::string>(text));
    EXPECT_EQ(DataHolder::assetName.size(), 74u);
    // The table covers 0 to 73. The values just outside either end, 74 and -1, must both come back
    // empty, which also covers a negative value cast to an index.
    EXPECT_FALSE(DataHolder::GetStringFromAssetName(static_cast<AssetName>(74)));
    EXPECT_FALSE(DataHolder::GetStringFromAssetName(static_cast<AssetName>(-1)));
    EXPECT_EQ(DataHolder::GetStringFromBundleName(BundleName::beastchallenge),
              std::optional<std::string>("beastchallenge"));
    EXPECT_FALSE(DataHolder::GetStringFromBundleName(static_cast<BundleName>(6)));
}

// Templates name enum members and the bundle loader by name through the component registry.
TEST(ContentRegistration, EnumsAndTheLoaderAreKnownByName) {
    nf::ComponentRegistry registry;
    registerContentTypes(registry);
    // Starts at -1, which is none of the expected values, so a lookup that reports success without
    // writing its result still fails the comparison.
    long long value = -1;
    std::string error;
    ASSERT_TRUE(registry.enumValue(std::type_index(typeid(ItemType)), "None", value, error)) << error;
    EXPECT_EQ(value, 9);
    ASSERT_TRUE(registry.enumValue(std::type_index(typeid(SoundType)), "CollectCoin19", value, error))
        << error;
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(registry.enumValue(std::type_index(typeid(AssetName)), "DeleteDataWarning_UI", value, error))
        << error;
    EXPECT_EQ(value, 72);
    EXPECT_FALSE(registry.enumValue(std::type_index(typeid(PetType)), "Rabbit", value, error));
    EXPECT_TRUE(registry.find("AssetBundleManager"));
}

// ---- editing operations of the two holders that have them

TEST(CatalogueAssets, EditingOperations) {
    PetPoolManager pets;
    // The constructor takes its numbers by position, and several are of types that convert
    // silently. The price is 500, the level required is the 2 after the currency and the attack
    // damage is 5, so the reads below fail if two of those parameters trade places.
    pets.AddPetToPoolItems(Pet(0, "Husky", TagType::Husky, AssetName::Husky, 2.0f, 500, CurrencyType::Coin, 2,
                               true, 5, PetType::Husky, SpriteRef{"Husky"}));
    ASSERT_EQ(pets.petPoolItems.size(), 1u);
    EXPECT_EQ(pets.petPoolItems[0].damageAttack, 5);
    EXPECT_EQ(pets.petPoolItems[0].petPrice, 500);
    EXPECT_EQ(pets.petPoolItems[0].levelRequired, 2);

    ArchivementPoolManager pool;
    auto& list = pool.AddArchivementToPool(Archivement(1, "Keeper", ObjectType::Chickens, ActionType::Buy,
                                                       ActiveType::Actived, CurrencyType::Coin, {2}, {50}));
    // Addresses are compared, not contents: the call must return the pool's own list, because a
    // caller that edits a copy would leave the pool unchanged.
    EXPECT_EQ(&list, &pool.archivementPoolItems);
    // The first argument is a position in the list, not the achievement's id. The one entry has id
    // 1 but stands at position 0, so 0 finds it and the later call with 1 gets null. The value is
    // appended, turning {50} into {50, 150}.
    auto* rewards = pool.AddRewardArchivementLevel(0, 150);
    ASSERT_TRUE(rewards);
    EXPECT_EQ(*rewards, (std::vector<int32_t>{50, 150}));
    auto* targets = pool.AddMaxValueArchivementLevel(0, 10);
    ASSERT_TRUE(targets);
    EXPECT_EQ(*targets, (std::vector<int32_t>{2, 10}));
    EXPECT_EQ(pool.AddRewardArchivementLevel(1, 5), nullptr) << "no achievement at position 1";
    EXPECT_EQ(pool.AddMaxValueArchivementLevel(-1, 5), nullptr);
}

// ---- reading catalogue JSON

TEST(CatalogueJson, ReadsEnumsByNameOrValue) {
    std::vector<std::string> problems;
    // Both spellings of an enum appear in one record: objectType is given by name, actionType by
    // the number 0, which reads as Collect. The second argument is the path used in problem texts;
    // the JSON itself comes from the string.
    auto asset = readCatalogueAsset<QuestLogManager>(R"({"questPoolItems": [
        {"questId": 4, "questName": "Sell", "objectType": "Eggs", "questValue": 10, "actionType": 0,
         "currencyType": "Diamond", "rewardValue": 2, "minDaySpawn": 1, "maxDaySpawn": 4}]})",
                                                     "assets/quest/QuestLogManager.json", problems);
    ASSERT_TRUE(asset) << (problems.empty() ? "" : problems[0]);
    ASSERT_EQ(asset->questPoolItems.size(), 1u);
    const Quest& q = asset->questPoolItems[0];
    EXPECT_EQ(q.objectType, ObjectType::Eggs);
    EXPECT_EQ(q.actionType, ActionType::Collect);
    EXPECT_EQ(q.currencyType, CurrencyType::Diamond);
    EXPECT_EQ(q.maxDaySpawn, 4);
}

TEST(CatalogueJson, BadInputNamesTheFileAndTheField) {
    const std::string file = "assets/characterpool/BeastPoolManager.json";
    const std::string good =
        R"({"beastId": 0, "beastName": "Fox", "beastTagType": "Fox1", "beastType": "Fox1",
        "assetName": "Fox_1", "beastHP": 5, "dayRequire": 1, "moveSpeed": 1.2, "countAnimal": 1})";
    // Puts an untouched record in front of the altered one, so the expected paths say
    // beastPoolItems[1]: a reader that reported a fixed index 0 would fail. The value is parsed as
    // JSON text, which is why a string has to arrive with its own quotes, as in R"("five")".
    auto withField = [&](const std::string& key, const std::string& value) {
        json j = json::parse(good);
        j[key] = json::parse(value);
        return R"({"beastPoolItems": [)" + json::parse(good).dump() + "," + j.dump() + "]}";
    };
    // A field can't be removed through withField, so this record is built by hand and stands alone
    // in its list. That is why its expected path has index 0 where the others have 1.
    json missing = json::parse(good);
    missing.erase("beastHP");
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"malformed", R"({"beastPoolItems": [ {"beastId": 0,, } ]})", file + ": malformed JSON"},
        {"not an object", "[]", file + ": expected an object"},
        {"wrong type", withField("beastHP", R"("five")"),
         file + ": beastPoolItems[1].beastHP: expected a whole number"},
        {"fraction", withField("countAnimal", "1.5"),
         file + ": beastPoolItems[1].countAnimal: expected a whole number"},
        {"out of range", withField("beastHP", "3000000000"),
         file + ": beastPoolItems[1].beastHP: the number 3000000000 is outside"},
        {"unknown enum", withField("beastType", R"("Bear")"),
         file + ": beastPoolItems[1].beastType: unknown BeastType \"Bear\""},
        {"bad enum value", withField("beastType", "6"),
         file + ": beastPoolItems[1].beastType: 6 is not a value of BeastType"},
        {"unknown field", withField("beastHp", "5"), file + ": beastPoolItems[1].beastHp: unknown field"},
        {"missing field", R"({"beastPoolItems": [)" + missing.dump() + "]}",
         file + ": beastPoolItems[0].beastHP: missing field"},
        {"list is not a list", R"({"beastPoolItems": {}})", file + ": beastPoolItems: expected a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        EXPECT_FALSE(readCatalogueAsset<BeastPoolManager>(c.text, file, problems));
        ASSERT_FALSE(problems.empty());
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // It leaves the tail free, such as the parser's detail after "malformed JSON" or the
        // limits after "is outside".
        EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
    }
    // Every problem of a file is reported, not only the first.
    std::vector<std::string> problems;
    // One record with two bad fields must give exactly two problems: reading carries on after the
    // first, and neither error drags a further one along.
    json two = json::parse(good);
    two["beastHP"] = "x";
    two["beastType"] = "Bear";
    readCatalogueAsset<BeastPoolManager>(R"({"beastPoolItems": [)" + two.dump() + "]}", file, problems);
    EXPECT_EQ(problems.size(), 2u);
}

// ---- the bundle loader and DataHolder's lookups over a small fixture catalogue

json animal(int id, ObjectType type, int level, CurrencyType currency, TagType tag, const char* name) {
    // The parameters are the keys the lookups match on, plus a name that tells which record came
    // back. The other fields are fixed but must all stay, since the reader reports an absent
    // required field as a problem. Enums are written by name, so each argument must be a member
    // that has one.
    return {{"animalId", id},
            {"animalName", name},
            {"animalIcon", "Chicken_1"},
            {"currencyType", *enumName(currency)},
            {"animalPrice", 10},
            {"isActiveAddPrice", true},
            {"animalTagType", *enumName(tag)},
            {"objectType", *enumName(type)},
            {"assetName", "Chicken_1"},
            {"animalLevel", level},
            {"levelRequired", 1},
            {"canMerge", true},
            {"spawnItemType", "NormalEgg"},
            {"extraItem", 1},
            {"timeItemSpawn", 10.0},
            {"timeAnimalSpawn", 0}};
}

json tip(int index, const char* type, const std::string& text) {
    return {{"indexOrder", index}, {"toolTipType", type}, {"toolTipText", text}};
}

// Records what the loader asks the engine's asset resolver for.
class RecordingResolver : public nf::AssetResolver {
public:
    std::vector<std::string> sprites, templates;
    // Succeeds for whatever name it is given, so a missing icon in a test means the request did
    // not get this far. Templates below behave the other way round: the name is recorded and the
    // result is null, so tests on them compare requests, not objects.
    std::shared_ptr<const nf::render::Sprite> sprite(std::string_view name, std::string&) override {
        sprites.emplace_back(name);
        auto s = std::make_shared<nf::render::Sprite>();
        s->name = std::string(name);
        return s;
    }
    std::shared_ptr<const nf::AudioClip> clip(std::string_view, std::string& error) override {
        error = "no clips here";
        return nullptr;
    }
    std::shared_ptr<const nf::AnimatorController> controller(std::string_view, std::string& error) override {
        error = "no controllers here";
        return nullptr;
    }
    nf::Object* templateRoot(std::string_view name, std::string& error) override {
        templates.emplace_back(name);
        error = "not built in this test";
        return nullptr;
    }
    // What a bundle is asked for is recorded as "<bundle>/<name>".
    nf::Object* bundleTemplateRoot(std::string_view bundle, std::string_view name,
                                   std::string& error) override {
        // Forwards to the plain lookup under the joined name, so a bundle request is recorded once
        // and in the same list, for example "characterpool" and "Cow_4" as "characterpool/Cow_4".
        return templateRoot(std::string(bundle) + "/" + std::string(name), error);
    }
    std::shared_ptr<const nf::render::Sprite> bundleSprite(std::string_view bundle, std::string_view name,
                                                           std::string& error) override {
        return sprite(std::string(bundle) + "/" + std::string(name), error);
    }
};

// Members are destroyed in reverse order, and the runtime is dropped first in TearDown: its loader
// was given a raw pointer to the resolver and opened a package inside the fixture's folder, so
// both must outlive it.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        using T = TagType;
        using O = ObjectType;
        using C = CurrencyType;
        // The oddities serve the lookup tests: two hens share id 0, and two tier 2 hens differ in
        // currency, with the diamond one listed first. The sheep is at position 4 with id 3, so
        // mixing up position and id shows.
        fixture.writeJson("assets/characterpool/AnimalPoolManager.json",
                          json{{"animalPoolItems",
                                {animal(0, O::Chickens, 1, C::Coin, T::Chicken1, "Hen"),
                                 animal(0, O::Chickens, 9, C::Coin, T::Chicken4, "second with id 0"),
                                 animal(1, O::Chickens, 2, C::Diamond, T::Chicken2, "diamond hen"),
                                 animal(2, O::Chickens, 2, C::Coin, T::Chicken3, "coin hen"),
                                 animal(3, O::Sheeps, 1, C::Coin, T::Sheep1, "Sheep")}}});
        json challenges = json::array();
        for (int d = 1; d <= 31; ++d)
            challenges.push_back(
                {{"DayCount", d}, {"TotalSpawnTimesCount", d}, {"beastSpawnList", json::array()}});
        fixture.writeJson("assets/beastchallenge/BeastChallengeManager.json",
                          json{{"beastChallengeList", challenges}});
        // Two tips share index 2 and stand before the tip with index 1, so a lookup by list
        // position, or one that keeps the last match, gives the wrong text.
        fixture.writeJson("assets/tooltip/TutorialToolTipManager.json",
                          json{{"TutorialToolTipList",
                                {tip(2, "Tutorial", "first two"), tip(2, "Tutorial", "second two"),
                                 tip(1, "Tutorial", "one")}}});
        // Leaves brightness out on purpose; the grey material test checks that it then reads as 1.
        fixture.writeJson("assets/item/Grayscale.json", json{{"shader", "grayscale"}, {"saturation", 0}});
        // pack() copies files, so a folder needs at least one to show up in the archive. This one
        // lets the quest bundle open while its catalogue asset is absent, a different case from
        // audio, which has no folder at all.
        fixture.write("assets/quest/notes.txt", "a bundle folder with no catalogue assets in it");
        fixture.write("assets/characterpool/PetPoolManager.json", "{ broken");
    }

    // Starts a runtime whose loading scene holds the bundle loader, opened on `package`.
    void start(const std::filesystem::path& package) {
        AssetBundleManager::SetApplicationDataPath(package);
        // Assigning to the pointer builds the new runtime before the old one is destroyed. A test
        // that starts twice must reset the runtime in between, or two would exist at once around
        // the one shared loader instance.
        runtime = std::make_unique<nf::Runtime>(7);
        runtime->registerScene(0, "Loading", [](nf::Runtime&, nf::Scene& s) {
            s.createObject("AssetBundleManager").addComponent<AssetBundleManager>();
        });
        runtime->loadScene(0);
        runtime->step(1.0 / 60);
        ASSERT_TRUE(AssetBundleManager::Instance());
        AssetBundleManager::Instance()->SetAssetResolver(&resolver);
    }
    void TearDown() override { runtime.reset(); }

    ContentFixture fixture;
    RecordingResolver resolver;
    std::unique_ptr<nf::Runtime> runtime;
};

TEST_F(Catalogue, LoaderOpensEveryBundleInBothPackageForms) {
    // Both packages are made before the first pass, the folder itself and an archive of it, and
    // must give identical results.
    for (const auto& package : {fixture.root(), fixture.pack()}) {
        SCOPED_TRACE(package.string());
        start(package);
        auto* loader = AssetBundleManager::Instance();
        std::set<std::string> open;
        for (const auto& [name, bundle] : loader->bundles)
            open.insert(name);
        // The fixture has no "audio" folder: that bundle fails to open and stays out.
        EXPECT_EQ(open,
                  (std::set<std::string>{"beastchallenge", "characterpool", "item", "quest", "tooltip"}));
        EXPECT_TRUE(DataHolder::GetAnimalFromAnimalPoolData());
        EXPECT_FALSE(DataHolder::GetSoundData()) << "an unopened bundle yields none";
        EXPECT_FALSE(loader->LoadAsset<AnimalPoolManager>("nosuchbundle", "AnimalPoolManager"));
        EXPECT_FALSE(DataHolder::GetQuestLogPoolData()) << "an absent asset yields none";
        EXPECT_FALSE(DataHolder::GetPetFromPetPoolData()) << "a broken asset yields none";
        runtime.reset();
    }
}

TEST_F(Catalogue, TheSameNameGivesTheSameObject) {
    start(fixture.root());
    auto first = DataHolder::GetAnimalFromAnimalPoolData();
    auto again = DataHolder::GetAnimalFromAnimalPoolData();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), again.get());
    // The record pointers match as well, so a lookup hands out a record that is shared between
    // callers, not a fresh copy per call.
    EXPECT_EQ(DataHolder::GetAnimalAtId(3).get(), DataHolder::GetAnimalAtId(3).get());
    // Nothing is cached by the lookups themselves: an edit of the loaded asset shows at once.
    first->animalPoolItems[4].animalId = 40;
    EXPECT_FALSE(DataHolder::GetAnimalAtId(3));
    EXPECT_TRUE(DataHolder::GetAnimalAtId(40));
}

TEST_F(Catalogue, LookupsTakeTheFirstMatchOrNone) {
    start(fixture.root());
    ASSERT_TRUE(DataHolder::GetAnimalAtId(0));
    EXPECT_EQ(DataHolder::GetAnimalAtId(0)->animalName, "Hen");
    EXPECT_FALSE(DataHolder::GetAnimalAtId(99));
    EXPECT_EQ(DataHolder::GetAnimalAtType(ObjectType::Chickens, 2)->animalName, "diamond hen");
    EXPECT_FALSE(DataHolder::GetAnimalAtType(ObjectType::Cows, 1));
    // The merge lookup skips an animal of the right species and tier in another currency.
    EXPECT_EQ(DataHolder::GetMergeAbleAnimalAtType(ObjectType::Chickens, 2, CurrencyType::Coin)->animalName,
              "coin hen");
    EXPECT_EQ(
        DataHolder::GetMergeAbleAnimalAtType(ObjectType::Chickens, 2, CurrencyType::Diamond)->animalName,
        "diamond hen");
    EXPECT_FALSE(DataHolder::GetMergeAbleAnimalAtType(ObjectType::Sheeps, 2, CurrencyType::Coin));
    // Sheep1 is carried by a single record, while no record has the tag None, so asking for it
    // finds nothing instead of falling back to some default animal.
    EXPECT_EQ(DataHolder::GetAnimalAtTagType(TagType::Sheep1)->animalId, 3);
    EXPECT_FALSE(DataHolder::GetAnimalAtTagType(TagType::None));
    EXPECT_EQ(DataHolder::GetTutorialToolTipAtIndex(2)->toolTipText, "first two");
    EXPECT_FALSE(DataHolder::GetTutorialToolTipAtIndex(3));
    EXPECT_FALSE(DataHolder::GetBeastAtType(BeastType::Fox1)) << "no beast catalogue in the fixture";
    EXPECT_FALSE(DataHolder::GetPetData(0)) << "the pet catalogue is broken";
    EXPECT_FALSE(DataHolder::GetMusicAtType(MusicType::Day1));
}

TEST_F(Catalogue, ChallengesPastTheListRepeatDays26To31) {
    start(fixture.root());
    // The argument counts from 0 and DayCount from 1: position 0 is day 1, and position 30 is day
    // 31, the last one listed. Repeats begin at position 31.
    EXPECT_EQ(DataHolder::GetBeastChallengeData(0)->DayCount, 1);
    EXPECT_EQ(DataHolder::GetBeastChallengeData(30)->DayCount, 31);
    EXPECT_FALSE(DataHolder::GetBeastChallengeData(-1)) << "a day before day 1 has no challenge";
    std::set<int> seen;
    // Alternates between 31, the first position past the list, and 1000, far past it. The day
    // picked varies between calls, so many draws are gathered: with even odds, the chance that 400
    // of them miss one of the six days is below 1e-30.
    for (int i = 0; i < 400; ++i) {
        auto c = DataHolder::GetBeastChallengeData(i % 2 ? 31 : 1000);
        ASSERT_TRUE(c);
        seen.insert(c->DayCount);
    }
    EXPECT_EQ(seen, (std::set<int>{26, 27, 28, 29, 30, 31})) << "positions 25 to 30, each of them";
}

TEST_F(Catalogue, CurrencyIconsTemplatesAndTheGreyMaterial) {
    start(fixture.root());
    ASSERT_TRUE(DataHolder::GetCurrencyIcon(CurrencyType::Diamond));
    ASSERT_TRUE(DataHolder::GetCurrencyIcon(CurrencyType::Coin));
    EXPECT_EQ(resolver.sprites, (std::vector<std::string>{"item/DiamondSprite", "item/CoinSprite"}));
    // A value outside the enum falls back to the diamond icon's name instead of failing.
    EXPECT_EQ(DataHolder::CurrencyIconName(static_cast<CurrencyType>(7)), AssetName::DiamondSprite);

    DataHolder::GetCharacterPrefabAtAssetName(AssetName::Cow_3);
    DataHolder::GetItemPrefabAtAssetName(AssetName::DeleteDataWarning_UI);
    DataHolder::GetAgenPrefab();
    EXPECT_EQ(resolver.templates,
              (std::vector<std::string>{"characterpool/Cow_4", "item/Reset_Warning", "characterpool/Agent"}));

    // A closed bundle is asked nothing: only the other bundle's requests reach the resolver.
    auto* loader = AssetBundleManager::Instance();
    // Clears both records first, so each round shows its own requests alone. The return values are
    // ignored, as the resolver builds no templates.
    auto askAll = [&] {
        resolver.templates.clear();
        resolver.sprites.clear();
        DataHolder::GetCharacterPrefabAtAssetName(AssetName::Cow_3);
        DataHolder::GetItemPrefabAtAssetName(AssetName::DeleteDataWarning_UI);
        DataHolder::GetAgenPrefab();
        DataHolder::GetCurrencyIcon(CurrencyType::Coin);
    };
    // extract takes the entry out of the map without destroying the bundle, so it can be put back
    // unchanged. It goes back before the character bundle is taken out, which keeps exactly one
    // bundle closed in each round.
    auto items = loader->bundles.extract("item");
    askAll();
    EXPECT_EQ(resolver.templates, (std::vector<std::string>{"characterpool/Cow_4", "characterpool/Agent"}))
        << "the item bundle is closed";
    EXPECT_TRUE(resolver.sprites.empty()) << "the currency icons live in the item bundle";
    EXPECT_FALSE(DataHolder::GetGreyMaterial());
    loader->bundles.insert(std::move(items));
    auto characters = loader->bundles.extract("characterpool");
    askAll();
    EXPECT_EQ(resolver.templates, (std::vector<std::string>{"item/Reset_Warning"}))
        << "the character bundle is closed";
    EXPECT_EQ(resolver.sprites, (std::vector<std::string>{"item/CoinSprite"}));
    loader->bundles.insert(std::move(characters));

    auto grey = DataHolder::GetGreyMaterial();
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->saturation, 0.0f);
    EXPECT_EQ(grey->brightness, 1.0f) << "an optional field keeps its default";
}

TEST(CatalogueWithoutLoader, EverythingIsNone) {
    // A precondition, not the point of the test: a loader left over from an earlier runtime would
    // make the checks below meaningless. Position 40 is past any listed day, so the repeat rule
    // must also cope with having no list to pick from.
    ASSERT_FALSE(AssetBundleManager::Instance());
    EXPECT_FALSE(DataHolder::GetAnimalFromAnimalPoolData());
    EXPECT_FALSE(DataHolder::GetAnimalAtId(0));
    EXPECT_FALSE(DataHolder::GetBeastChallengeData(40));
    EXPECT_FALSE(DataHolder::GetCurrencyIcon(CurrencyType::Coin));
}

} // namespace

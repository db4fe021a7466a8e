/*
 * Runs checkContent over copies of the shipped catalogue and holds the resulting ContentReport
 * against expected error texts. A typical test builds a ContentFixture, calls
 * copyShippedCatalogue, writes, edits or removes files under its root, and then checks that root;
 * the copy has to come before the edits, because they rely on its files. Messages are matched as
 * substrings, and where a test also fixes the number of errors, the edits must cause no others.
 * One test checks a packed archive instead of a folder, and another compares the component
 * registry's names with the components it creates.
 */
#include "ContentFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "game/content/ContentCheck.h"
#include "game/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nightfold;
using nightfold::testing::ContentFixture;
using nlohmann::json;

namespace {

// Gives the failure messages their text: one error per line, so a failed expectation prints what
// the check did report. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Matches a plain substring of an error and does not look at warnings. A short text is therefore a
// loose test under EXPECT_TRUE but a strict one under EXPECT_FALSE, where it rules out every error
// containing it.
bool mentions(const ContentReport& report, const std::string& text) {
    for (const auto& e : report.errors)
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(ShippedCatalogue, PassesTheCheck) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    // The braces fill ContentCheckOptions by position, here and in the bare {true} used further
    // down. Another bool placed ahead of the first member would silently change what these calls
    // ask for.
    ContentReport report = checkContent(fixture.root(), {/*missingFilesAreWarnings=*/true});
    EXPECT_TRUE(report.ok()) << joined(report.errors);
    EXPECT_EQ(report.assetsLoaded, 16);
    // Without pictures, sounds and templates in this copy, each reference is listed as missing.
    ContentReport strict = checkContent(fixture.root());
    EXPECT_FALSE(strict.ok());
    EXPECT_TRUE(mentions(strict,
                         "assets/characterpool/AnimalPoolManager.json: animalPoolItems[10].assetName: "
                         "template \"Cow_4\" is not in the package"));
    EXPECT_TRUE(mentions(strict, "assets/audio/SoundAudioClip.json: soundAudioClip[18].audioClip: sound "
                                 "\"CollectCoin19.wav\" is not in the package"));
    // Allows no other kind of error, so a real fault in the shipped data cannot hide among the
    // long list of missing files.
    for (const auto& e : strict.errors)
        EXPECT_NE(e.find("is not in the package"), std::string::npos) << e;
}

TEST(ShippedCatalogue, ReferencedFilesThatExistAreNotReported) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    // The contents are placeholders, since the expectations below depend on whether the name is
    // found and not on a picture or sound that can be decoded.
    fixture.write("assets/characterpool/Chicken_1.png", "png");
    fixture.write("assets/audio/AnimalTap1.wav", "wav");
    fixture.write("assets/characterpool/templates/Cow_4.json", "{}");
    ContentReport strict = checkContent(fixture.root());
    EXPECT_FALSE(mentions(strict, "\"Chicken_1.png\""));
    EXPECT_FALSE(mentions(strict, "\"AnimalTap1.wav\""));
    EXPECT_FALSE(mentions(strict, "template \"Cow_4\" is not in the package"));
    // Cow_2 was not written, so its error must still be there. Without this line the three
    // expectations above would also pass if references were not looked up at all.
    EXPECT_TRUE(mentions(strict, "template \"Cow_2\""));

    // Templates alone may be let off: a missing picture still fails.
    ContentCheckOptions templatesOnly;
    templatesOnly.missingTemplatesAreWarnings = true;
    ContentReport lenient = checkContent(fixture.root(), templatesOnly);
    EXPECT_FALSE(mentions(lenient, "template \"Cow_2\""));
    EXPECT_TRUE(mentions(lenient, "picture \"Chicken_2.png\" is not in the package"));
    // The warnings are searched by hand because mentions reads errors alone. This shows that the
    // message moved to the other list and was not simply dropped.
    bool warned = false;
    for (const auto& w : lenient.warnings)
        warned = warned || w.find("template \"Cow_2\"") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A merge reads the species and tier from the animal's template, so they must match the record.
TEST(ContentCheck, AnimalTemplatesAgreeWithTheirRecords) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    // Puts the NPCAnimal on a child called Body, behind a SpriteRenderer, so the check has to look
    // below the root and past the first component. The number of braces matters: nlohmann::json
    // turns a list of pairs that start with a string into an object, and other lists into an
    // array.
    auto animalTemplate = [](const std::string& name, const json& npc) {
        return json{{"name", name},
                    {"children", {{{"name", "Body"}, {"components", {{{"type", "SpriteRenderer"}}, npc}}}}}};
    };
    // Agrees with its record in both level and objectType, and serves as the control that must
    // stay silent.
    fixture.writeJson(
        "assets/characterpool/templates/creatures/Chicken_2.json",
        animalTemplate("Chicken_2", {{"type", "NPCAnimal"}, {"level", 2}, {"objectType", "Chickens"}}));
    fixture.writeJson("assets/characterpool/templates/creatures/Cow_4.json",
                      animalTemplate("Cow_4", {{"type", "NPCAnimal"}, {"level", 4}, {"objectType", "Cows"}}));
    // Only the species is wrong here. The total of three errors below confirms that level 1 raises
    // no complaint of its own.
    fixture.writeJson(
        "assets/characterpool/templates/creatures/Sheep_1.json",
        animalTemplate("Sheep_1", {{"type", "NPCAnimal"}, {"level", 1}, {"objectType", "Chickens"}}));
    fixture.writeJson("assets/characterpool/templates/creatures/Sheep_2.json", json{{"name", "Sheep_2"}});
    // Most animals have no template in this copy. With missing files reduced to warnings, what
    // remains as errors comes from the templates written above.
    ContentReport report = checkContent(fixture.root(), {true});
    const std::string file = "assets/characterpool/AnimalPoolManager.json: ";
    // Stops at the word "sets", which the messages for a wrong level and for a wrong objectType
    // share, so one expectation covers both.
    EXPECT_FALSE(mentions(report, "template \"Chicken_2\" sets")) << joined(report.errors);
    EXPECT_TRUE(
        mentions(report, file + "animalPoolItems[10].assetName: template \"Cow_4\" sets NPCAnimal.level 4, "
                                "the record's animalLevel is 3"))
        << joined(report.errors);
    EXPECT_TRUE(mentions(report, "template \"Sheep_1\" sets NPCAnimal.objectType \"Chickens\", the record's "
                                 "objectType is Sheeps"));
    EXPECT_TRUE(mentions(
        report,
        "template \"Sheep_2\" (assets/characterpool/templates/creatures/Sheep_2.json) has no NPCAnimal"));
    EXPECT_EQ(report.errors.size(), 3u) << joined(report.errors);
}

// The game asks each bundle for its own templates and icons, so one in another bundle's folder is
// as good as missing: the check names where it lies.
TEST(ContentCheck, TemplatesAndIconsOutsideTheirBundleAreErrors) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    fixture.write("assets/item/templates/creatures/Cow_4.json", "{}");     // an animal in the item bundle
    fixture.write("assets/characterpool/templates/ui/Shop_UI.json", "{}"); // a panel among the creatures
    fixture.write("assets/item/templates/ui/Quest_UI.json", "{}");         // where it belongs
    fixture.write("assets/characterpool/CoinSprite.png", "png");           // the icon in the wrong bundle
    fixture.write("assets/item/DiamondSprite.png", "png");
    ContentReport report = checkContent(fixture.root(), {true});
    // Missing files are only warnings in this call, yet a template in the wrong folder is still an
    // error.
    EXPECT_TRUE(mentions(report,
                         "assets/characterpool/AnimalPoolManager.json: animalPoolItems[10].assetName: "
                         "template \"Cow_4\" is assets/item/templates/creatures/Cow_4.json, outside "
                         "assets/characterpool/templates/"))
        << joined(report.errors);
    EXPECT_TRUE(mentions(report,
                         "assets/item: panel: template \"Shop_UI\" is "
                         "assets/characterpool/templates/ui/Shop_UI.json, outside assets/item/templates/"))
        << joined(report.errors);
    EXPECT_TRUE(mentions(report, "assets/item: currency icon: picture \"CoinSprite.png\" is "
                                 "assets/characterpool/CoinSprite.png, outside its bundle assets/item/"))
        << joined(report.errors);
    EXPECT_FALSE(mentions(report, "\"Quest_UI\"")) << joined(report.errors);
    EXPECT_FALSE(mentions(report, "\"DiamondSprite.png\"")) << joined(report.errors);
    // One error each for Cow_4, Shop_UI and CoinSprite. The misplaced Cow_4 is an empty object,
    // and the count shows that it is not reported a second time for having no NPCAnimal.
    EXPECT_EQ(report.errors.size(), 3u) << joined(report.errors);
}

// The tutorial's purchase step ends only after two chicken purchases, made with the 50 coins of a
// new player while the game is frozen: the starter's price and its rise must allow that.
TEST(ShippedCatalogue, ANewPlayerCanAffordTheTutorialsTwoChickens) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    // Copied by value because readJson's result is gone after this statement. The starter pointer
    // below points into this copy and needs it to live until the end of the test.
    const json animals = fixture.readJson("assets/characterpool/AnimalPoolManager.json")["animalPoolItems"];
    const json* starter = nullptr;
    for (const auto& a : animals)
        if (a["animalId"] == 0)
            starter = &a;
    ASSERT_TRUE(starter);
    EXPECT_EQ((*starter)["objectType"], "Chickens");
    EXPECT_EQ((*starter)["currencyType"], "Coin");
    EXPECT_EQ((*starter)["levelRequired"], 1);
    const int first = (*starter)["animalPrice"];
    // The second chicken costs a fifth more when the rise is active, cut down to a whole number. A
    // first price of 23 gives 27.6, so 27, and a sum of exactly 50; 24 gives 28 and a sum of 52,
    // which fails. Without the rise the highest price that passes is 25.
    const int second = (*starter)["isActiveAddPrice"]
                           ? static_cast<int>(static_cast<float>(first) + static_cast<float>(first) * 0.2f)
                           : first;
    EXPECT_LE(first + second, 50);
}

// Each case breaks one thing in a copy of the shipped catalogue; the check must name it.
struct Breakage {
    // Shown through SCOPED_TRACE when the case fails.
    const char* name;
    std::function<void(ContentFixture&)> edit;
    // A fragment of one error, so it may leave out the file name at the front or the end of the
    // message.
    const char* expected;
};

// Reads the whole file, lets edit change one list in place and writes everything back. The list
// name must match the file's key exactly, capitals included: on a mutable json, operator[] adds an
// absent key as null instead of failing.
void editList(ContentFixture& f, const std::string& file, const std::string& list,
              const std::function<void(json&)>& edit) {
    json j = f.readJson(file);
    edit(j[list]);
    f.writeJson(file, j);
}

// Paths relative to the fixture's root, in the same form the check prints at the start of its
// messages. Being at namespace scope, they can be used in the case lambdas without a capture.
const std::string kAnimals = "assets/characterpool/AnimalPoolManager.json";
const std::string kBeasts = "assets/characterpool/BeastPoolManager.json";
const std::string kPets = "assets/characterpool/PetPoolManager.json";
const std::string kQuests = "assets/quest/QuestLogManager.json";
const std::string kAchievements = "assets/quest/ArchivementPoolManager.json";
const std::string kChallenges = "assets/beastchallenge/BeastChallengeManager.json";
const std::string kSounds = "assets/audio/SoundAudioClip.json";
const std::string kItems = "assets/item/ItemPoolManager.json";

// Returns a pointer into the list, good until the list changes, or null when nothing matches. The
// cases below dereference it at once, so the value they look for must exist in the shipped
// catalogue.
json* findBy(json& list, const char* key, const json& value) {
    for (auto& e : list)
        if (e[key] == value)
            return &e;
    return nullptr;
}

TEST(ContentCheck, NamesEachProblemOfABrokenCopy) {
    const Breakage cases[] = {
        {"malformed JSON", [](ContentFixture& f) { f.write(kPets, "{\"petPoolItems\": [ {,] }"); },
         "assets/characterpool/PetPoolManager.json: malformed JSON"},
        {"unknown enum name",
         [](ContentFixture& f) {
             // The index chosen here appears again in the expected message, so the two must be
             // changed together. The same holds for the other cases that name a position.
             editList(f, kAnimals, "animalPoolItems", [](json& l) { l[2]["spawnItemType"] = "Truffle"; });
         },
         "assets/characterpool/AnimalPoolManager.json: animalPoolItems[2].spawnItemType: unknown ItemType "
         "\"Truffle\""},
        {"bundle missing",
         [](ContentFixture& f) { std::filesystem::remove_all(f.root() / "assets/tooltip"); },
         "assets/tooltip: bundle \"tooltip\" is missing"},
        {"asset missing", [](ContentFixture& f) { std::filesystem::remove(f.root() / kBeasts); },
         "assets/characterpool/BeastPoolManager.json: missing"},
        {"duplicate animal id",
         [](ContentFixture& f) {
             // The error is placed on the later record and points back to the earlier one with the
             // same id.
             editList(f, kAnimals, "animalPoolItems", [](json& l) { l[3]["animalId"] = 1; });
         },
         "animalPoolItems[3].animalId: id 1 is also used by animalPoolItems[1]"},
        {"merge target priced in diamonds",
         [](ContentFixture& f) {
             // A merge target must match in species, tier and currency. Chicken4 stays in the list
             // at tier 4, but once it is priced in diamonds the Coin chickens have nothing to
             // merge into.
             editList(f, kAnimals, "animalPoolItems",
                      [](json& l) { (*findBy(l, "animalTagType", "Chicken4"))["currencyType"] = "Diamond"; });
         },
         "canMerge: no Chickens of tier 4 priced in Coin to merge into"},
        {"no starter",
         [](ContentFixture& f) {
             // Uses an id that is not 0 and leaves the record in place, so the list keeps its
             // length and only the starter's id disappears.
             editList(f, kAnimals, "animalPoolItems", [](json& l) { l[0]["animalId"] = 99; });
         },
         "no animal with id 0"},
        {"challenge beast absent",
         [](ContentFixture& f) {
             editList(f, kBeasts, "beastPoolItems", [](json& l) {
                 // The break is required: erasing from the array invalidates the iterator, and the
                 // loop must not advance it afterwards.
                 for (auto it = l.begin(); it != l.end(); ++it)
                     if ((*it)["beastType"] == "Wolf1") {
                         l.erase(it);
                         break;
                     }
             });
         },
         "beastType: no beast of type Wolf1 in assets/characterpool/BeastPoolManager.json"},
        {"too few nights",
         [](ContentFixture& f) {
             // Dropping one night triggers the error only while the shipped list has exactly 31.
             // With 32, the remaining 31 would be enough and this case would fail.
             editList(f, kChallenges, "beastChallengeList", [](json& l) { l.erase(l.size() - 1); });
         },
         "needs at least 31 nights"},
        {"pet out of position",
         [](ContentFixture& f) {
             editList(f, kPets, "petPoolItems", [](json& l) { std::swap(l[0], l[1]); });
         },
         "petPoolItems[0].petId: must equal the pet's position 0"},
        {"animal without a tool-tip",
         [](ContentFixture& f) {
             editList(f, "assets/tooltip/AnimalHouseToolTipManager.json", "animalHouseToolTipList",
                      [](json& l) { l.erase(l.size() - 1); });
         },
         "assets/tooltip/AnimalHouseToolTipManager.json: animalHouseToolTipList: no text for animal id 10"},
        {"tutorial step without a tip",
         [](ContentFixture& f) {
             // The entry at index 5 holds the text of step 6. Renumbering it to 7 leaves a gap at
             // 6 while the number of entries stays the same, so counting them would not reveal it.
             editList(f, "assets/tooltip/TutorialToolTipManager.json", "TutorialToolTipList",
                      [](json& l) { l[5]["indexOrder"] = 7; });
         },
         "no text for tutorial step 6"},
        {"sounds out of order",
         [](ContentFixture& f) {
             // Sounds are identified by their place in the list. After the swap the message names
             // first the sound found at position 0, then the one that belongs there.
             editList(f, kSounds, "soundAudioClip", [](json& l) { std::swap(l[0], l[1]); });
         },
         "soundAudioClip[0].soundType: position 0 plays AnimalTap1, not ButtonClick2"},
        {"a sound short",
         [](ContentFixture& f) {
             editList(f, kSounds, "soundAudioClip", [](json& l) { l.erase(l.size() - 1); });
         },
         "soundAudioClip: needs 19 sounds, has 18"},
        {"achievement 1 counts something else",
         [](ContentFixture& f) {
             // Looked up by id, since the rule is tied to achievement 1 wherever it stands in the
             // list.
             editList(f, kAchievements, "archivementPoolItems",
                      [](json& l) { (*findBy(l, "archivementID", 1))["actionType"] = "Merge"; });
         },
         "achievement 1 must count (Chickens, Buy)"},
        {"levels without rewards",
         [](ContentFixture& f) {
             editList(f, kAchievements, "archivementPoolItems",
                      [](json& l) { l[1]["rewardValue"].erase(0); });
         },
         "archivementPoolItems[1].rewardValue: needs one reward per level (5), has 4"},
        {"quest nobody counts",
         [](ContentFixture& f) {
             // The complaint is about the pair: Eggs combined with Earn is refused, not either
             // name by itself.
             editList(f, kQuests, "questPoolItems", [](json& l) { l[0]["actionType"] = "Earn"; });
         },
         "questPoolItems[0]: the game never counts (Eggs, Earn)"},
        {"too few pairs on the first days",
         [](ContentFixture& f) {
             // Holding one quest back until day 2 leaves day 1 with five pairs instead of six.
             // From day 2 it is on offer again, which is why the reported range is "1 to 1".
             editList(f, kQuests, "questPoolItems", [](json& l) { l[4]["minDaySpawn"] = 2; });
         },
         "questPoolItems: days 1 to 1 offer 5 different (object, action) pairs; at least 6 are needed"},
        {"item type the game spawns has no pool",
         [](ContentFixture& f) { editList(f, kItems, "itemPoolItems", [](json& l) { l.erase(0); }); },
         "itemPoolItems: no entry for NormalEgg, which the game spawns"},
        {"house level needed that does not exist",
         [](ContentFixture& f) {
             editList(f, kPets, "petPoolItems", [](json& l) { l[2]["levelRequired"] = 11; });
         },
         "petPoolItems[2].levelRequired: house level 11 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that one breakage cannot carry over into the next.
        ContentFixture fixture;
        fixture.copyShippedCatalogue();
        c.edit(fixture);
        ContentReport report = checkContent(fixture.root(), {true});
        EXPECT_FALSE(report.ok());
        // One edit may break several rules, so other errors are accepted as long as the expected
        // one is among them.
        EXPECT_TRUE(mentions(report, c.expected)) << joined(report.errors);
    }
}

TEST(ContentCheck, CorruptOrPartialArchives) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    const auto pak = fixture.pack();
    // The intact archive must pass first; otherwise the failure of the shortened one would prove
    // nothing about the cut.
    EXPECT_TRUE(checkContent(pak, {true}).ok());

    std::string bytes;
    {
        // Binary mode keeps the bytes and their count unchanged on platforms that translate line
        // endings.
        std::ifstream in(pak, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto broken = pak.string() + ".cut";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before checkContent opens it.
    std::ofstream(broken, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    ContentReport report = checkContent(std::filesystem::path(broken), {true});
    // Removed before the assertion, because a failed ASSERT leaves the test at once and the cut
    // file would stay behind.
    std::filesystem::remove(broken);
    ASSERT_FALSE(report.ok());
    EXPECT_NE(report.errors[0].find("truncated"), std::string::npos) << report.errors[0];

    ContentReport none = checkContent(fixture.root() / "missing.pak", {true});
    // A package that does not exist gives a single error, not one for each asset it would have
    // held. ASSERT is needed because the next line reads errors[0].
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_NE(none.errors[0].find("missing.pak: no such package"), std::string::npos);
}

// Templates, messages and snapshots name a component alike: each one's typeName() is the name it is
// registered under.
TEST(GameComponents, EachCallsItselfByItsRegisteredName) {
    nf::ComponentRegistry registry;
    registerGameComponents(registry);
    // With an empty registry the loop below would pass without comparing anything.
    ASSERT_FALSE(registry.typeNames().empty());
    for (const std::string& name : registry.typeNames())
        EXPECT_EQ(registry.find(name)->create()->typeName(), name);
}

TEST(ContentCheck, ExtraChecksRunAfterTheCatalogues) {
    ContentFixture fixture;
    fixture.copyShippedCatalogue();
    int runs = 0;
    // The lambda refers to the local variable runs, so it may be called only while this test is
    // running.
    addContentCheck("test: templates",
                    [&](const nf::assets::Package& package, const ContentCheckOptions&, ContentReport& r) {
                        ++runs;
                        if (!package.contains("assets/item/templates/Egg.json"))
                            r.error("assets/item/templates/Egg.json: missing");
                    });
    ContentReport report = checkContent(fixture.root(), {true});
    // Registers the same name again with a lambda that captures nothing and reports nothing,
    // because the check list outlives this test and runs does not. It has to follow the
    // checkContent call above, which needs the counting version.
    addContentCheck("test: templates",
                    [](const nf::assets::Package&, const ContentCheckOptions&, ContentReport&) {});
    EXPECT_EQ(runs, 1);
    // Comparing the whole list shows that the added check's error arrives in the report and that
    // the catalogue contributes none of its own.
    EXPECT_EQ(report.errors, (std::vector<std::string>{"assets/item/templates/Egg.json: missing"}));
}

} // namespace

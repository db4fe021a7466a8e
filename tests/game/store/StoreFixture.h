/*
 * Turns catalogues kept as JSON strings into real package files and lets the game's own bundle
 * manager load them. SetUp depends on its order: folders and log sink first, then the runtime, the
 * save folder and the package, then the manager that reads the package, and last the player
 * records. Those records are static and outlive a runtime, so they are replaced for each test. A
 * test can swap the catalogue while it runs by calling writeCatalogue again.
 */
#pragma once
// A runtime with a tiny content package (animals, pets, quests, achievements) and an empty data
// folder of its own, and the player store reset to its empty records.

#include "engine/assets/Package.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/content/AssetBundleManager.h"
#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"
#include "game/data/SaveObjectBinaryF.h"
#include "game/services/CallbackSystemHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace storetest {

using namespace nightfold;
// The store as game code reaches it: the catalogue front and the player side in one.
using Store = DataHolder;
namespace fs = std::filesystem;

// Animals: 0 the starter hen (coins 10, price rises), 1 a second hen (diamonds 3), 4 a cow (coins 250).
inline const char* kAnimals = R"({"animalPoolItems": [
  {"animalId": 0, "animalName": "Hen", "animalIcon": "Chicken_1", "currencyType": "Coin", "animalPrice": 10,
   "isActiveAddPrice": true, "animalTagType": "Chicken1", "objectType": "Chickens", "assetName": "Chicken_1",
   "animalLevel": 1, "levelRequired": 1, "canMerge": true, "spawnItemType": "NormalEgg", "extraItem": 1,
   "timeItemSpawn": 10, "timeAnimalSpawn": 5},
  {"animalId": 1, "animalName": "Fancy hen", "animalIcon": "Chicken_2", "currencyType": "Diamond", "animalPrice": 3,
   "isActiveAddPrice": false, "animalTagType": "Chicken2", "objectType": "Chickens", "assetName": "Chicken_2",
   "animalLevel": 2, "levelRequired": 2, "canMerge": true, "spawnItemType": "EasterEgg", "extraItem": 1,
   "timeItemSpawn": 20, "timeAnimalSpawn": 5},
  {"animalId": 4, "animalName": "Cow", "animalIcon": "Cow_1", "currencyType": "Coin", "animalPrice": 250,
   "isActiveAddPrice": true, "animalTagType": "Cow1", "objectType": "Cows", "assetName": "Cow_1",
   "animalLevel": 1, "levelRequired": 3, "canMerge": true, "spawnItemType": "Milk", "extraItem": 1,
   "timeItemSpawn": 15, "timeAnimalSpawn": 5}
]})";

// The same catalogue without the starter animal.
inline const char* kAnimalsWithoutStarter = R"({"animalPoolItems": [
  {"animalId": 4, "animalName": "Cow", "animalIcon": "Cow_1", "currencyType": "Coin", "animalPrice": 250,
   "isActiveAddPrice": true, "animalTagType": "Cow1", "objectType": "Cows", "assetName": "Cow_1",
   "animalLevel": 1, "levelRequired": 3, "canMerge": true, "spawnItemType": "Milk", "extraItem": 1,
   "timeItemSpawn": 15, "timeAnimalSpawn": 5}
]})";

// Being in the catalogue does not mean being owned: a new player's pet list is still empty.
inline const char* kPets = R"({"petPoolItems": [
  {"petId": 0, "petName": "Husky", "petTagType": "Husky", "petType": "Husky", "assetName": "Husky", "moveSpeed": 2,
   "currencyType": "Coin", "petPrice": 500, "isActiveLevelUp": true, "levelRequired": 2, "damageAttack": 10,
   "petIcon": "Husky"}
]})";

// Quests 10 and 12 share the pair (Eggs, Collect); 14 only comes from day 2 on; 13 leaves after day 2.
inline const char* kQuests = R"({"questPoolItems": [
  {"questId": 10, "questName": "Collect 10 eggs", "objectType": "Eggs", "questValue": 10, "actionType": "Collect",
   "currencyType": "Coin", "rewardValue": 50, "minDaySpawn": 1, "maxDaySpawn": 9},
  {"questId": 11, "questName": "Chase away 3 beasts", "objectType": "Beasts", "questValue": 3, "actionType": "ChaseAway",
   "currencyType": "Diamond", "rewardValue": 2, "minDaySpawn": 1, "maxDaySpawn": 9},
  {"questId": 12, "questName": "Collect 20 eggs", "objectType": "Eggs", "questValue": 20, "actionType": "Collect",
   "currencyType": "Coin", "rewardValue": 80, "minDaySpawn": 1, "maxDaySpawn": 9},
  {"questId": 13, "questName": "Collect 5 milk", "objectType": "Milks", "questValue": 5, "actionType": "Collect",
   "currencyType": "Coin", "rewardValue": 30, "minDaySpawn": 1, "maxDaySpawn": 3},
  {"questId": 14, "questName": "Level up the house", "objectType": "House", "questValue": 1, "actionType": "LevelUp",
   "currencyType": "Diamond", "rewardValue": 1, "minDaySpawn": 2, "maxDaySpawn": 9}
]})";

// Achievements 20 and 21 share the pair (Eggs, Collect): only 20 ever advances.
inline const char* kArchivements = R"({"archivementPoolItems": [
  {"archivementID": 20, "archivementName": "Egg collector", "objectType": "Eggs", "actionType": "Collect",
   "currencyType": "Diamond", "maxValue": [100, 500], "rewardValue": [5, 10]},
  {"archivementID": 21, "archivementName": "Egg hoarder", "objectType": "Eggs", "actionType": "Collect",
   "currencyType": "Coin", "maxValue": [1], "rewardValue": [1]},
  {"archivementID": 22, "archivementName": "Beast buster", "objectType": "Beasts", "actionType": "ChaseAway",
   "currencyType": "Coin", "maxValue": [10], "rewardValue": [100]}
]})";

// Base of the store tests. A derived fixture that overrides SetUp has to call this one first,
// because the store, the catalogue and the save folder are only ready after it.
struct StoreFixture : ::testing::Test {
    // Holds the packages and the data folder, so removing it cleans up both.
    fs::path root;
    fs::path data;
    // A pointer, so that TearDown can end the runtime before the sink and the folder go.
    std::unique_ptr<nf::Runtime> rt;
    // Log lines of every level but Info, kept as the explanation when loading the bundles fails.
    std::vector<std::string> warnings;
    nf::log::Sink previousSink;
    // Numbers the package files, content0.pak, content1.pak and so on, so a later catalogue does
    // not overwrite one written earlier in the test.
    int packages = 0;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nightfold-store-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why the pattern is a mutable string;
        // afterwards it holds the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        fs::create_directories(data);
        // The sink captures this fixture, so the previous one has to be put back before the
        // fixture dies.
        previousSink = nf::log::setSink([this](nf::log::Level level, std::string_view line) {
            if (level != nf::log::Level::Info)
                warnings.emplace_back(line);
        });
        rt = std::make_unique<nf::Runtime>();
        rt->settings().open(data / "settings.json");
        SaveObjectBinaryF::SetFolder(data);
        // No bundle manager has been made for this runtime yet: this call writes the file and sets
        // the path that the manager reads once it is activated.
        writeCatalogue({});
        nf::Object& holder = rt->createObject("Bundles");
        // The object stays inactive until bundleNames is filled in, so the manager does not start
        // with an empty list. Both bundles are expected right after activation.
        holder.setActive(false);
        holder.addComponent<AssetBundleManager>().bundleNames = {"characterpool", "quest"};
        holder.setActive(true);
        ASSERT_NE(AssetBundleManager::Instance(), nullptr);
        ASSERT_EQ(AssetBundleManager::Instance()->bundles.size(), 2u) << joinedWarnings();
        resetStore();
    }

    void TearDown() override {
        // The runtime goes first, while the sink and the data folder it may still use exist.
        rt.reset();
        nf::log::setSink(previousSink);
        std::error_code ec;
        // With an error code a failed removal does not throw out of TearDown.
        fs::remove_all(root, ec);
    }

    // Gives empty records, which is not the same as a new player: the starting coins, animals and
    // quests come from the store's load calls. The records are new objects, so pointers taken
    // before a reset still refer to the old ones.
    static void resetStore() {
        DataHolderPlayer::playerData = std::make_shared<PlayerData>();
        DataHolderPlayer::offlineTime = std::make_shared<OfflineTime>();
        DataHolderPlayer::tutorialData = std::make_shared<TutorialData>();
        DataHolderPlayer::InstallCatalogueLookups();
    }

    // Writes a package with the default catalogue, files in `replace` taking the place of theirs,
    // and points the bundles at it.
    void writeCatalogue(const std::map<std::string, std::string>& replace) {
        std::map<std::string, std::string> files = {
            {"assets/characterpool/AnimalPoolManager.json", kAnimals},
            {"assets/characterpool/PetPoolManager.json", kPets},
            {"assets/quest/QuestLogManager.json", kQuests},
            {"assets/quest/ArchivementPoolManager.json", kArchivements},
        };
        // A path already in the map gets the new text, and an unknown path is added as a further
        // file.
        for (const auto& [path, text] : replace)
            files[path] = text;
        std::vector<nf::assets::PackedFile> packed;
        for (const auto& [path, text] : files)
            packed.push_back({path, text});
        const fs::path pak = root / ("content" + std::to_string(packages++) + ".pak");
        // The temporary stream closes at the end of this statement, so the archive is complete on
        // disk before the path is handed over.
        std::ofstream(pak, std::ios::binary) << nf::assets::writeTarArchive(packed);
        AssetBundleManager::SetApplicationDataPath(pak);
        // When a manager is already running, both bundles are loaded again, so lookups that follow
        // see the new catalogue.
        if (auto* bundles = AssetBundleManager::Instance()) {
            bundles->preload("characterpool");
            bundles->preload("quest");
        }
    }

    // Expects a leading slash: "/save.t" becomes data/save.t. Joined as it is, an absolute path
    // would replace data altogether. An empty name makes substr throw.
    bool fileExists(const std::string& name) const { return fs::exists(data / name.substr(1)); }

    std::string joinedWarnings() const {
        std::string all;
        for (const auto& w : warnings)
            all += w + "\n";
        return all;
    }

    // The held entries in stored order, without any filter, so entries that are done or missing
    // from the catalogue show up too. Reading them changes nothing, unlike LoadPlayerActiveQuest,
    // which prunes the list.
    static std::vector<int32_t> questIds() {
        std::vector<int32_t> ids;
        for (const auto& entry : *Store::LoadPlayerQuestData())
            ids.push_back(entry->QuestID());
        return ids;
    }
};

} // namespace storetest

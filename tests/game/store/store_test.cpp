/*
 * Exercises the player store from a first start to damaged files, comparing the records held in
 * memory with what lies in the data folder. The two are separate states: counter calls change only
 * the live record, SaveDataPlayer writes it out, and LoadPlayerData replaces it with the file's
 * content or makes a new player when the progress file is absent or unreadable. Tests therefore
 * prepare files or the catalogue first, then load or fill a list, then change it through Store and
 * read it back. The expected animal ids and prices come from the fixture's catalogue, so changing
 * that catalogue means changing the numbers here.
 */
#include "StoreFixture.h"

#include "game/data/SaveFormat.h"

#include <iterator>

// DataHolder's header is included all over the game, so it must not bring the JSON parser along.
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "the store's headers include nlohmann/json.hpp"
#endif

using namespace storetest;

namespace {

// Reads the live list in stored order and keeps repeats, so three starters of the same kind show
// up as {0, 0, 0} and a missing or extra one changes the result. An empty list gives an empty
// vector.
std::vector<int32_t> animalIds() {
    std::vector<int32_t> ids;
    for (const auto& a : *Store::LoadPlayerAnimal())
        ids.push_back(a->AnimalID());
    return ids;
}

} // namespace

TEST_F(StoreFixture, NewPlayerHasTheStartingContentsAndWritesTutorialAndProgressFiles) {
    Store::LoadPlayerData();

    const auto p = Store::GetPlayerData();
    EXPECT_EQ(p->coin, 50);
    EXPECT_EQ(p->diamond, 5);
    EXPECT_EQ(p->egg, 0);
    EXPECT_EQ(p->wool, 0);
    EXPECT_EQ(p->milk, 0);
    EXPECT_EQ(p->dayCounting, 1);
    EXPECT_EQ(p->houseLevel, 1);
    EXPECT_EQ(p->mergeCouting, 0);
    EXPECT_EQ(animalIds(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(p->petList->Count(), 0);
    EXPECT_EQ(p->animalCatchedList->Count(), 0);

    // A fatal check, because the loop below indexes entries 0 to 2 and a shorter list would be
    // read past its end.
    ASSERT_EQ(p->archivementList->Count(), 3);
    const int32_t expectedArchivements[] = {20, 21, 22};
    for (int i = 0; i < 3; ++i) {
        const auto& a = (*p->archivementList)[i];
        EXPECT_EQ(a->ArchivementID(), expectedArchivements[i]);
        EXPECT_EQ(a->level, 0);
        EXPECT_EQ(a->CurrentValue(), 0);
    }
    // The first three quests offered on day 1, active, with no progress.
    EXPECT_EQ(questIds(), (std::vector<int32_t>{10, 11, 12}));
    for (const auto& q : *p->questList) {
        EXPECT_EQ(q->activeType, ActiveType::Actived);
        EXPECT_EQ(q->CurrentValue(), 0);
    }
    // One price per catalogue animal, in catalogue order, at the catalogue price.
    ASSERT_EQ(p->animalPriceData->Count(), 3);
    // Each row is id, isActiveAddPrice, price. The ids have a gap (0, 1, 4), so a price list
    // filled by position instead of by catalogue id would fail on the third row.
    const std::tuple<int32_t, bool, int32_t> expectedPrices[] = {
        {0, true, 10}, {1, false, 3}, {4, true, 250}};
    for (int i = 0; i < 3; ++i) {
        const auto& price = (*p->animalPriceData)[i];
        EXPECT_EQ(std::make_tuple(price->AnimalID(), price->isActiveAddPrice, price->CurrentPrice()),
                  expectedPrices[i]);
    }
    EXPECT_EQ(Store::LoadPlayerTutorialIndex(), 0);

    EXPECT_TRUE(fileExists(DataPlayer::pathNamePlayerData));
    EXPECT_TRUE(fileExists(SaveTutorialData::pathNamePlayerData));
    EXPECT_FALSE(fileExists(SaveTimeData::pathNamePlayerData));

    // The files hold the same player.
    const auto onDisk = DataPlayer::LoadDataPlayer();
    ASSERT_TRUE(onDisk);
    // Comparing the encoded forms covers each field the save format writes in one step, including
    // those not listed above.
    EXPECT_EQ(EncodeSave(*onDisk), EncodeSave(*p));
    const auto tutorial = SaveTutorialData::LoadDataPlayer();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->tutorialIndex, 0);
}

TEST_F(StoreFixture, LoadingTwiceOnAFirstStartCreatesOnePlayerAndThenReadsItBack) {
    Store::LoadPlayerData();
    const auto first = Store::GetPlayerData();
    // This value exists only in memory, so finding 50 coins after the second load shows that the
    // record came from the file.
    first->coin = 999; // a change that was never saved

    Store::LoadPlayerData();
    EXPECT_NE(Store::GetPlayerData(), first) << "the second call replaces the live record by the file's";
    EXPECT_EQ(Store::LoadPlayerCoin(), 50);
    EXPECT_EQ(animalIds(), (std::vector<int32_t>{0, 0, 0}));
    // A second new player would have written both files again, leaving the first as a backup.
    EXPECT_FALSE(fs::exists(data / "save.t.bak"));
    EXPECT_FALSE(fs::exists(data / "saveTutorial.t.bak"));
}

TEST_F(StoreFixture, LoadingReadsEveryPresentFileAndKeepsTheRecordOfAnAbsentOne) {
    Store::LoadPlayerData();
    Store::AddPlayerCoin(70);
    // The added coins reach the disk only through this call: 50 + 70 gives the 120 expected after
    // the reload. The tutorial index and log-out time need no such step, as their own save calls
    // write them.
    ASSERT_TRUE(Store::SaveDataPlayer());
    Store::SavePlayerTutorialIndex(4);
    Store::SavePlayerLogoutTime("12/23/2026 01:02:03");

    // Drops the live records, so the values checked after the next load can have come only from
    // the files. The empty log-out time confirms that the reset took effect.
    resetStore();
    EXPECT_EQ(Store::LoadPlayerLogOutTime(), std::nullopt);
    Store::LoadPlayerData();
    EXPECT_EQ(Store::LoadPlayerCoin(), 120);
    EXPECT_EQ(Store::LoadPlayerTutorialIndex(), 4);
    EXPECT_EQ(Store::LoadPlayerLogOutTime(), std::optional<std::string>("12/23/2026 01:02:03"));

    // Without a log-out file the live record stays what it was.
    SaveTimeData::DeleteSaveTimeData();
    // Deliberately different from the time saved earlier, so a record filled from an old copy of
    // the file would be noticed.
    Store::GetOfflineTime()->savetime = "kept";
    Store::LoadPlayerData();
    EXPECT_EQ(Store::LoadPlayerLogOutTime(), std::optional<std::string>("kept"));
}

TEST_F(StoreFixture, DeleteAllRemovesTheFilesAndSettingsButNotTheLiveRecordsThenLoadGivesANewPlayer) {
    Store::LoadPlayerData();
    Store::AddPlayerCoin(400);
    Store::SaveDataPlayer(); // leaves a backup too
    Store::SavePlayerTutorialIndex(8);
    Store::SavePlayerLogoutTime("12/23/2026 01:02:03");
    rt->settings().setInt("MutedMusic", 1);
    rt->settings().setFloat("x", 2.5f);
    ASSERT_TRUE(rt->settings().save());

    Store::DeleteAllData();
    // The log-out time was saved just once in this test, so only the other two files have a backup
    // to look for.
    for (const char* name : {"save.t", "saveTutorial.t", "savetime.t", "save.t.bak", "saveTutorial.t.bak"})
        EXPECT_FALSE(fs::exists(data / name)) << name;
    EXPECT_FALSE(rt->settings().hasKey("MutedMusic"));
    EXPECT_FALSE(rt->settings().hasKey("x"));
    // A second settings object reads the file afresh; asking the first one again would show only
    // its state in memory.
    nf::Settings reopened;
    reopened.open(data / "settings.json");
    EXPECT_FALSE(reopened.hasKey("MutedMusic")) << "the cleared store is on disk at once";
    EXPECT_EQ(Store::LoadPlayerCoin(), 450) << "live records are left as they are";
    EXPECT_EQ(Store::LoadPlayerTutorialIndex(), 8);

    Store::LoadPlayerData();
    EXPECT_EQ(Store::LoadPlayerCoin(), 50);
    EXPECT_EQ(Store::LoadPlayerTutorialIndex(), 0) << "the new player resets the tutorial";
    EXPECT_EQ(Store::LoadPlayerLogOutTime(), std::optional<std::string>("12/23/2026 01:02:03"))
        << "no log-out file: the live one stays";
}

TEST_F(StoreFixture, CountersAddWhatTheyAreGivenNegativeAmountsIncluded) {
    Store::LoadPlayerData(); // a new player: the progress and tutorial files are written
    // Every file of the data folder, with its bytes: the counters must leave them all as they are.
    auto folderContents = [this] {
        // Keyed by file name because directory iteration has no guaranteed order; two snapshots of
        // an unchanged folder must compare equal.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    };
    const auto before = folderContents();
    // Guards the comparison at the end: two empty snapshots would also be equal and would prove
    // nothing.
    ASSERT_TRUE(before.count("save.t") && before.count("saveTutorial.t"));
    // Each row changes a different counter, so the expected values start from a new player's:
    // coins 50 - 80 = -30, which shows that there is no floor at zero, and day 1 + 1 = 2.
    struct Case {
        void (*add)(int32_t);
        int32_t (*load)();
        int32_t amount;
        int32_t expected;
    } cases[] = {
        {Store::AddPlayerCoin, Store::LoadPlayerCoin, -80, -30},
        {Store::AddPlayerDiamond, Store::LoadPlayerDiamond, -5, 0},
        {Store::AddPlayerEgg, Store::LoadPlayerEgg, 10, 10},
        {Store::AddPlayerWool, Store::LoadPlayerWool, -3, -3},
        {Store::AddPlayerMilk, Store::LoadPlayerMilk, 7, 7},
        {Store::AddPlayerDayCounting, Store::LoadPlayerDayCounting, 1, 2},
        {Store::UpgradeHouseLevel, Store::LoadPlayerHouseLevel, 1, 2},
    };
    for (const auto& c : cases) {
        c.add(c.amount);
        EXPECT_EQ(c.load(), c.expected);
    }
    // Past the 32-bit range a counter stops at the limit instead of turning negative.
    Store::AddPlayerCoin(std::numeric_limits<int32_t>::max());
    // The coins stood at -30, so the previous call brought them to 2147483617, still in range.
    // Adding 100 would make 2147483717, above the limit of 2147483647, so this is the call that
    // has to stop at the limit.
    Store::AddPlayerCoin(100);
    EXPECT_EQ(Store::LoadPlayerCoin(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(folderContents(), before) << "counters write nothing";
}

TEST_F(StoreFixture, ACatalogueAssetThatNoLongerReadsGivesNoneNotTheLastGoodCopy) {
    // A successful read must come first; otherwise there would be no earlier good copy that could
    // wrongly be returned below.
    ASSERT_NE(Store::GetAnimalAtId(0), nullptr);
    writeCatalogue({{"assets/characterpool/AnimalPoolManager.json", "{ not a catalogue"}});
    EXPECT_EQ(Store::GetAnimalFromAnimalPoolData(), nullptr);
    EXPECT_EQ(Store::GetAnimalAtId(0), nullptr);
    writeCatalogue({});
    EXPECT_NE(Store::GetAnimalAtId(0), nullptr) << "and the mended asset is read again";
}

TEST_F(StoreFixture, PetLevelDamageAndPriceFollowTheStoredArithmetic) {
    auto husky = DataHolder::GetPetData(0);
    ASSERT_TRUE(husky);
    Store::AddPlayerPet(*husky);
    // The pointer reaches the live entry: values written through it are the starting points of the
    // Store calls below, and their results are read back through it.
    auto pet = Store::LoadPlayerPetDataAtID(0);
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->Level(), 1);
    EXPECT_EQ(pet->price, 500);
    EXPECT_EQ(pet->damageAttack, 10);
    EXPECT_TRUE(pet->isActiveLevelUp);

    // The sum is formed first and then cut towards zero. 10 - 4.8 = 5.2 gives 5, where cutting the
    // addend first would give 6; 10 - 14.8 = -4.8 gives -4, where rounding down would give -5.
    struct Case {
        float add;
        int32_t from, expected;
    } sums[] = {{4.8f, 10, 14}, {-4.8f, 10, 5}, {-14.8f, 10, -4}, {0.99f, 0, 0}, {100.0f, 500, 600}};
    for (const auto& c : sums) {
        // Sets the starting value anew for each row, so rows do not build on one another and the
        // same row can serve damage and price.
        pet->damageAttack = c.from;
        Store::AddDamagePlayerPet(0, c.add);
        EXPECT_EQ(pet->damageAttack, c.expected) << c.from << " + " << c.add;
        pet->price = c.from;
        Store::AddPricePlayerPet(0, c.add);
        EXPECT_EQ(pet->price, c.expected) << c.from << " + " << c.add;
    }
    // Single precision: 16777216 + 1 is still 16777216 as a float.
    pet->price = 16777216;
    Store::AddPricePlayerPet(0, 1.0f);
    // Whole-number or double arithmetic would give 16777217 here, so a change of type in the price
    // sum shows up in this check.
    EXPECT_EQ(pet->price, 16777216);

    pet->level = 98;
    Store::AddLevelPlayerPet(0, 5);
    // 98 + 5 would be 103; the level stops at 100.
    EXPECT_EQ(pet->Level(), 100);

    // Unknown ids change nothing.
    Store::AddLevelPlayerPet(7, 1);
    Store::AddDamagePlayerPet(7, 1);
    Store::AddPricePlayerPet(7, 1);
    EXPECT_EQ(Store::LoadPlayerPetData()->Count(), 1);
    EXPECT_EQ(Store::LoadPlayerPetDataAtID(7), nullptr);
}

TEST_F(StoreFixture, AnimalPricesRiseByTruncatedSumsAndNeverFallBelowTheCataloguePrice) {
    // No player is loaded in this test: this call alone fills the price list from the catalogue,
    // and the entry for id 0 starts at 10.
    Store::AddPlayerAnimalPriceData();
    auto hen = Store::LoadPlayerAnimalPriceDataAtID(0);
    ASSERT_TRUE(hen);
    // The steps build on one another, so their order matters. 10 + 0.4 is cut to 10 and the
    // fraction is lost, 10 + 2 = 12, 12 + 2.4 = 14.4 is cut to 14, and 14 - 100 = -86 is raised to
    // the catalogue price of 10.
    struct Case {
        float add;
        int32_t expected;
    } steps[] = {{0.4f, 10}, {2.0f, 12}, {12 / 5.0f, 14}, {-100.0f, 10}};
    for (const auto& s : steps) {
        Store::AddPlayerAnimalNewPrice(0, s.add);
        EXPECT_EQ(hen->CurrentPrice(), s.expected) << "+" << s.add;
    }
    Store::AddPlayerAnimalNewPrice(99, 5.0f); // no entry: nothing happens
    EXPECT_EQ(Store::LoadPlayerAnimalPriceDataAtID(99), nullptr);
}

TEST_F(StoreFixture, CaughtAnimalsAreFoundByIdAndOneIsBoughtBackAtATime) {
    auto hen = DataHolder::GetAnimalAtId(0);
    auto cow = DataHolder::GetAnimalAtId(4);
    ASSERT_TRUE(hen && cow);
    Store::AddPlayerAnimalCatched(*hen);
    Store::AddPlayerAnimalCatched(*cow);
    Store::AddPlayerAnimalCatched(*hen);
    auto caught = Store::LoadPlayerCatchedAnimalAtID(0);
    ASSERT_TRUE(caught);
    // Compares the entries' identity, since the two hens would look alike by content.
    EXPECT_EQ(caught, (*Store::LoadPlayerAnimalCatched())[0]) << "the first entry of that id";
    Store::GetPlayerData()->RemovePlayerCatchedAnimalData(*caught);
    std::vector<int32_t> left;
    for (const auto& c : *Store::LoadPlayerAnimalCatched())
        left.push_back(c->AnimalCatchedID());
    // The order tells the outcomes apart: removing the last hen would leave {0, 4}, and removing
    // both would leave {4}.
    EXPECT_EQ(left, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(Store::LoadPlayerCatchedAnimalAtID(1), nullptr);
}

TEST_F(StoreFixture, WithoutAStarterAnimalTheNewPlayerStartsWithNoneAndTheLogSaysWhy) {
    // The catalogue has to be replaced before loading, because the new player's animals and prices
    // are taken from it at that moment.
    writeCatalogue({{"assets/characterpool/AnimalPoolManager.json", kAnimalsWithoutStarter}});
    Store::LoadPlayerData();
    EXPECT_EQ(Store::LoadPlayerAnimal()->Count(), 0);
    EXPECT_NE(joinedWarnings().find("no animal with id 0"), std::string::npos) << joinedWarnings();
    // The rest of the new player is made and written as usual.
    EXPECT_EQ(Store::LoadPlayerCoin(), 50);
    EXPECT_EQ(Store::GetPlayerData()->animalPriceData->Count(), 1);
    EXPECT_TRUE(fileExists(DataPlayer::pathNamePlayerData));
}

TEST_F(StoreFixture, AnUnreadableProgressFileIsSetAsideAndANewPlayerTakesItsPlace) {
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the load below sees its full content.
    std::ofstream(data / "save.t", std::ios::binary) << "not a save";
    Store::LoadPlayerData();
    EXPECT_EQ(Store::LoadPlayerCoin(), 50);
    // The loop accepts a file whose name starts with the given prefix and leaves the rest open, so
    // the test does not depend on how the suffix is formed.
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(data))
        keptAside = keptAside || entry.path().filename().string().rfind("save.t.unreadable-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the damaged file is kept, not written over";
}

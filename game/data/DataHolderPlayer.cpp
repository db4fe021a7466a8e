// DataHolderPlayer: the live records, the save files and the counters of the player.

#include "game/data/DataHolderPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/data/PlayerDataCatalogue.h"
#include "game/data/SaveObjectBinaryF.h"

namespace nightfold {

namespace {

// The starter animal: a new player gets three of it.
constexpr int32_t kStarterAnimalId = 0;
// Used as a number of entries: the player gets three separate records with the same id, not one
// record with a quantity.
constexpr int kStarterAnimalCount = 3;

using store_lists::firstEntry;

} // namespace

void DataHolderPlayer::InstallCatalogueLookups() {
    PlayerDataCatalogue lookups;
    // Captures nothing and asks the catalogue on each call, so it can be installed before any
    // catalogue has loaded. An unknown id gives nullopt, not a made-up target.
    lookups.questValue = [](int32_t questId) -> std::optional<int32_t> {
        if (auto quest = DataHolder::GetQuestDataAtID(questId))
            return quest->questValue;
        return std::nullopt;
    };
    // This is the catalogue's base price, not the player's current one, which lives in
    // PlayerAnimalPriceData.
    lookups.animalPrice = [](int32_t animalId) -> std::optional<int32_t> {
        if (auto animal = DataHolder::GetAnimalAtId(animalId))
            return animal->animalPrice;
        return std::nullopt;
    };
    PlayerDataCatalogue::Install(std::move(lookups));
}

// ---- whole state

void DataHolderPlayer::LoadPlayerData() {
    // Goes first because the records read below clamp their values through these lookups.
    InstallCatalogueLookups();
    // These two files are read whatever happens to the progress file. If a new player is then
    // created, the tutorial step read here is reset to 0, but the log-out time stays.
    LoadFileLogoutTime();
    LoadFileTutorialData();
    if (auto loaded = DataPlayer::LoadDataPlayer()) {
        // The pointer is swapped, not the contents, so code still holding an earlier GetPlayerData
        // result keeps the old record.
        playerData = std::move(loaded);
        return;
    }
    // An unreadable file has been set aside by now (or replaced by its backup, which then read). One
    // that is still there could not be moved: it is never written over, and the current record stays.
    if (SaveObjectBinaryF::Exists(DataPlayer::pathNamePlayerData)) {
        nf::log::error(
            "the progress file cannot be read and is left as it is; no new player is created over it");
        return;
    }
    LoadNewDataPlayer();
}

void DataHolderPlayer::LoadNewDataPlayer() {
    // Repeated here so that a new player can also be created without going through LoadPlayerData.
    InstallCatalogueLookups();
    // The Add calls below are sums, so they need a fresh record; on a used one, 50 coins would be
    // added to the old balance.
    playerData = std::make_shared<PlayerData>();
    AddPlayerCoin(50);
    // Must come before LoadNewPlayerQuestData, which picks quests by this counter. On day 1 a
    // quest with minDaySpawn 1 and maxDaySpawn 3 is offered; one with minDaySpawn 2 is not.
    AddPlayerDayCounting(1);
    AddPlayerDiamond(5);
    AddPlayerEgg(0);
    AddPlayerMilk(0);
    AddPlayerWool(0);
    if (auto starter = DataHolder::GetAnimalAtId(kStarterAnimalId))
        AddPlayerAnimal(*starter, kStarterAnimalCount);
    else
        nf::log::warning("the animal catalogue has no animal with id ", kStarterAnimalId,
                         ", so the new player starts without animals");
    UpgradeHouseLevel(1);
    LoadNewPlayerArchivementData();
    LoadNewPlayerQuestData();
    AddPlayerAnimalPriceData();
    // The tutorial step has a file of its own, which SaveDataPlayer does not write.
    SavePlayerTutorialIndex(0);
    // Last, so that the file holds everything added above.
    SaveDataPlayer();
    nf::log::info("a new player was created");
}

bool DataHolderPlayer::SaveDataPlayer() {
    return DataPlayer::SavePlayerData(*playerData);
}

void DataHolderPlayer::DeleteAllData() {
    DataPlayer::DeleteSaveDataPlayer();
    SaveTutorialData::DeleteSaveTutorialData();
    SaveTimeData::DeleteSaveTimeData();
    // The settings are reached through the runtime; without one, only the three files are deleted.
    if (auto* runtime = nf::Runtime::current())
        runtime->settings().deleteAll();
}

// ---- counters

void DataHolderPlayer::AddPlayerCoin(int32_t c) {
    // No floor at zero: 30 coins and c = -50 leave -20. At the top the sum stops: 2147483600 + 100
    // is stored as 2147483647. The counters below behave the same way.
    playerData->coin = store_arithmetic::add(playerData->coin, c);
}
void DataHolderPlayer::AddPlayerDiamond(int32_t d) {
    playerData->diamond = store_arithmetic::add(playerData->diamond, d);
}
void DataHolderPlayer::AddPlayerEgg(int32_t e) {
    playerData->egg = store_arithmetic::add(playerData->egg, e);
}
void DataHolderPlayer::AddPlayerWool(int32_t w) {
    playerData->wool = store_arithmetic::add(playerData->wool, w);
}
void DataHolderPlayer::AddPlayerMilk(int32_t m) {
    playerData->milk = store_arithmetic::add(playerData->milk, m);
}
void DataHolderPlayer::AddPlayerDayCounting(int32_t d) {
    playerData->dayCounting = store_arithmetic::add(playerData->dayCounting, d);
}
void DataHolderPlayer::UpgradeHouseLevel(int32_t i) {
    // Adds levels and does not set one: i = 1 at level 2 gives 3. Whether the catalogue has a
    // house for the result is not checked here.
    playerData->houseLevel = store_arithmetic::add(playerData->houseLevel, i);
}

// ---- animals, pets, caught animals, prices

void DataHolderPlayer::AddPlayerAnimal(const Animal& animal, int count) {
    // Each pass creates its own object, so the entries can later change or be removed
    // independently.
    for (int i = 0; i < count; ++i)
        playerData->AddNewPlayerAnimalData(std::make_shared<PlayerAnimal>(animal.animalId));
}

void DataHolderPlayer::AddPlayerPet(const Pet& pet) {
    // Price and damage are copied from the catalogue, so later upgrades change the player's pet
    // and leave the catalogue record alone.
    playerData->AddNewPlayerPetData(
        std::make_shared<PlayerPetData>(pet.petId, pet.petPrice, pet.damageAttack, pet.isActiveLevelUp, 1));
}

std::shared_ptr<PlayerPetData> DataHolderPlayer::LoadPlayerPetDataAtID(int32_t id) {
    return firstEntry(playerData->petList, [id](const PlayerPetData& p) { return p.PetID() == id; });
}

void DataHolderPlayer::AddLevelPlayerPet(int32_t id, int32_t c) {
    if (auto pet = LoadPlayerPetDataAtID(id))
        pet->SetLevel(store_arithmetic::add(pet->Level(), c));
}

void DataHolderPlayer::AddDamagePlayerPet(int32_t id, float c) {
    if (auto pet = LoadPlayerPetDataAtID(id))
        pet->damageAttack = store_arithmetic::truncatedSum(pet->damageAttack, c);
}

void DataHolderPlayer::AddPricePlayerPet(int32_t id, float c) {
    if (auto pet = LoadPlayerPetDataAtID(id))
        pet->price = store_arithmetic::truncatedSum(pet->price, c);
}

void DataHolderPlayer::AddPlayerAnimalCatched(const Animal& animal) {
    playerData->AddNewPlayerCatchedAnimal(std::make_shared<PlayerCatchedAnimal>(animal.animalId));
}

std::shared_ptr<PlayerCatchedAnimal> DataHolderPlayer::LoadPlayerCatchedAnimalAtID(int32_t id) {
    return firstEntry(playerData->animalCatchedList,
                      [id](const PlayerCatchedAnimal& a) { return a.AnimalCatchedID() == id; });
}

void DataHolderPlayer::AddPlayerAnimalPriceData() {
    auto animals = DataHolder::GetAnimalFromAnimalPoolData();
    // Without the catalogue no price entries are made, and AddPlayerAnimalNewPrice then finds
    // nothing to change.
    if (!animals)
        return;
    // Existing entries are not looked for here, unlike in LoadNewPlayerArchivementData;
    // LoadNewDataPlayer calls this on a fresh record.
    for (const Animal& animal : animals->animalPoolItems)
        playerData->AddNewAnimalPriceData(std::make_shared<PlayerAnimalPriceData>(
            animal.animalId, animal.isActiveAddPrice, animal.animalPrice));
}

std::shared_ptr<PlayerAnimalPriceData> DataHolderPlayer::LoadPlayerAnimalPriceDataAtID(int32_t id) {
    return firstEntry(playerData->animalPriceData,
                      [id](const PlayerAnimalPriceData& p) { return p.AnimalID() == id; });
}

void DataHolderPlayer::AddPlayerAnimalNewPrice(int32_t id, float c) {
    if (auto price = LoadPlayerAnimalPriceDataAtID(id))
        price->SetCurrentPrice(store_arithmetic::truncatedSum(price->CurrentPrice(), c));
}

// ---- tutorial and log-out time

void DataHolderPlayer::SavePlayerTutorialIndex(int32_t c) {
    tutorialData->tutorialIndex = c;
    SaveFileTutorialData();
}

bool DataHolderPlayer::SaveFileTutorialData() {
    return SaveTutorialData::SavePlayerData(*tutorialData);
}

void DataHolderPlayer::LoadFileTutorialData() {
    // When nothing could be loaded, the step already in memory stays.
    if (auto loaded = SaveTutorialData::LoadDataPlayer())
        tutorialData = std::move(loaded);
}

void DataHolderPlayer::SavePlayerLogoutTime(const std::string& c) {
    // The text is kept as given; its format is not checked here.
    offlineTime->savetime = c;
    SaveFileLogoutTime();
}

bool DataHolderPlayer::SaveFileLogoutTime() {
    return SaveTimeData::SavePlayerData(*offlineTime);
}

void DataHolderPlayer::LoadFileLogoutTime() {
    if (auto loaded = SaveTimeData::LoadDataPlayer())
        offlineTime = std::move(loaded);
}

} // namespace nightfold

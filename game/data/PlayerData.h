#pragma once
// PlayerData: the player's whole progress — stock counters, house level, day count and six lists —
// as one record, saved to and loaded from the progress file. The live record belongs to the player
// state store; everything else reaches it through the store.
//
// Lists are shared objects: the removals that hand back a new list replace the member, and code
// that still holds the old list keeps the old contents.

#include "game/data/List.h"
#include "game/data/PlayerRecords.h"

#include <cstdint>
#include <memory>

namespace nightfold {

struct Quest;

class PlayerData {
public:
    static constexpr std::string_view ClassName = "PlayerData";

    template <class T> using ListPtr = std::shared_ptr<List<T>>;

    int32_t coin = 0;
    int32_t diamond = 0;
    int32_t egg = 0;
    int32_t wool = 0;
    int32_t milk = 0;
    int32_t houseLevel = 0;
    int32_t dayCounting = 0;
    int32_t mergeCouting = 0; // carried in the file; nothing reads or changes it
    ListPtr<PlayerQuestData> questList = std::make_shared<List<PlayerQuestData>>();
    ListPtr<PlayerPetData> petList = std::make_shared<List<PlayerPetData>>();
    ListPtr<PlayerAnimal> animalList = std::make_shared<List<PlayerAnimal>>();
    ListPtr<PlayerCatchedAnimal> animalCatchedList = std::make_shared<List<PlayerCatchedAnimal>>();
    ListPtr<PlayerArchivementData> archivementList = std::make_shared<List<PlayerArchivementData>>();
    ListPtr<PlayerAnimalPriceData> animalPriceData = std::make_shared<List<PlayerAnimalPriceData>>();

    ListPtr<PlayerQuestData> AddNewPlayerQuestData(std::shared_ptr<PlayerQuestData> record);
    // A new list holding, in order, every entry whose QuestID differs from the record's.
    ListPtr<PlayerQuestData> RemovePlayerQuestData(const PlayerQuestData& record);
    // The first entry for the catalogue quest, or none.
    std::shared_ptr<PlayerQuestData> GetPlayerQuestAtID(const Quest& quest) const;

    ListPtr<PlayerPetData> AddNewPlayerPetData(std::shared_ptr<PlayerPetData> record);
    // Removes every entry with the record's PetID from the list itself.
    ListPtr<PlayerPetData> RemovePlayerPetData(const PlayerPetData& record);

    ListPtr<PlayerAnimal> AddNewPlayerAnimalData(std::shared_ptr<PlayerAnimal> record);
    // Removes every entry with the record's AnimalID from the list itself.
    ListPtr<PlayerAnimal> RemovePlayerAnimalData(const PlayerAnimal& record);

    ListPtr<PlayerCatchedAnimal> AddNewPlayerCatchedAnimal(std::shared_ptr<PlayerCatchedAnimal> record);
    // A new list without the first entry with the record's AnimalCatchedID; later ones stay.
    ListPtr<PlayerCatchedAnimal> RemovePlayerCatchedAnimalData(const PlayerCatchedAnimal& record);

    ListPtr<PlayerArchivementData> AddNewPlayerArchivementData(std::shared_ptr<PlayerArchivementData> record);
    ListPtr<PlayerAnimalPriceData> AddNewAnimalPriceData(std::shared_ptr<PlayerAnimalPriceData> record);

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("coin", &PlayerData::coin),
                          SaveField("diamond", &PlayerData::diamond),
                          SaveField("egg", &PlayerData::egg),
                          SaveField("wool", &PlayerData::wool),
                          SaveField("milk", &PlayerData::milk),
                          SaveField("houseLevel", &PlayerData::houseLevel),
                          SaveField("dayCounting", &PlayerData::dayCounting),
                          SaveField("mergeCouting", &PlayerData::mergeCouting),
                          SaveField("questList", &PlayerData::questList),
                          SaveField("petList", &PlayerData::petList),
                          SaveField("animalList", &PlayerData::animalList),
                          SaveField("animalCatchedList", &PlayerData::animalCatchedList),
                          SaveField("archivementList", &PlayerData::archivementList),
                          SaveField("animalPriceData", &PlayerData::animalPriceData)};
    }
};

} // namespace nightfold

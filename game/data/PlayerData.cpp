/*
 * Edits the player's lists: additions append to the list object the member holds, and removals
 * match by id value, not by entry object. Quest and caught-animal removals build a second list and
 * swap it into the member, while pet and animal removals work inside the existing object. Each
 * editing method returns the list its member holds afterwards, so a caller that kept an earlier
 * quest or caught-animal list must switch to the returned one.
 */
#include "game/data/PlayerData.h"

#include "game/content/CatalogueRecords.h"

namespace nightfold {

PlayerData::ListPtr<PlayerQuestData>
PlayerData::AddNewPlayerQuestData(std::shared_ptr<PlayerQuestData> record) {
    questList->Add(std::move(record));
    return questList;
}

PlayerData::ListPtr<PlayerQuestData> PlayerData::RemovePlayerQuestData(const PlayerQuestData& record) {
    const int32_t id = record.QuestID(); // read first: the record may be one of the entries
    // The rebuilt list starts its counter and capacity afresh: three kept entries give version 3
    // and capacity 4, whatever the old list had. The swap happens even when nothing matched.
    auto kept = std::make_shared<List<PlayerQuestData>>();
    for (const auto& entry : *questList)
        if (entry && entry->QuestID() != id)
            kept->Add(entry);
    questList = kept;
    return questList;
}

std::shared_ptr<PlayerQuestData> PlayerData::GetPlayerQuestAtID(const Quest& quest) const {
    for (const auto& entry : *questList)
        if (entry && entry->QuestID() == quest.questId)
            return entry;
    return nullptr;
}

PlayerData::ListPtr<PlayerPetData> PlayerData::AddNewPlayerPetData(std::shared_ptr<PlayerPetData> record) {
    petList->Add(std::move(record));
    return petList;
}

PlayerData::ListPtr<PlayerPetData> PlayerData::RemovePlayerPetData(const PlayerPetData& record) {
    // Copied because the record may itself be an entry here, and RemoveAll can overwrite, and so
    // destroy, a matched entry while it is still scanning.
    const int32_t id = record.PetID();
    petList->RemoveAll([id](const PlayerPetData& p) { return p.PetID() == id; });
    return petList;
}

PlayerData::ListPtr<PlayerAnimal> PlayerData::AddNewPlayerAnimalData(std::shared_ptr<PlayerAnimal> record) {
    animalList->Add(std::move(record));
    return animalList;
}

PlayerData::ListPtr<PlayerAnimal> PlayerData::RemovePlayerAnimalData(const PlayerAnimal& record) {
    const int32_t id = record.AnimalID();
    animalList->RemoveAll([id](const PlayerAnimal& a) { return a.AnimalID() == id; });
    return animalList;
}

PlayerData::ListPtr<PlayerCatchedAnimal>
PlayerData::AddNewPlayerCatchedAnimal(std::shared_ptr<PlayerCatchedAnimal> record) {
    animalCatchedList->Add(std::move(record));
    return animalCatchedList;
}

PlayerData::ListPtr<PlayerCatchedAnimal>
PlayerData::RemovePlayerCatchedAnimalData(const PlayerCatchedAnimal& record) {
    const int32_t id = record.AnimalCatchedID();
    auto kept = std::make_shared<List<PlayerCatchedAnimal>>();
    // Limits the removal to one entry when ids repeat: ids 5, 7, 5 with a record of id 5 leave 7,
    // 5. Empty entries are carried over, unlike in the quest removal.
    bool removed = false;
    for (const auto& entry : *animalCatchedList) {
        if (!removed && entry && entry->AnimalCatchedID() == id) {
            removed = true;
            continue;
        }
        kept->Add(entry);
    }
    animalCatchedList = kept;
    return animalCatchedList;
}

PlayerData::ListPtr<PlayerArchivementData>
PlayerData::AddNewPlayerArchivementData(std::shared_ptr<PlayerArchivementData> record) {
    archivementList->Add(std::move(record));
    return archivementList;
}

PlayerData::ListPtr<PlayerAnimalPriceData>
PlayerData::AddNewAnimalPriceData(std::shared_ptr<PlayerAnimalPriceData> record) {
    animalPriceData->Add(std::move(record));
    return animalPriceData;
}

} // namespace nightfold

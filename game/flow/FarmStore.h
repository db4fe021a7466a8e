#pragma once
// What the farm's flow (loading, the game controller, the day/night clock, the pools and the audio
// player) needs of the player state store and the content catalogue, in one narrow interface.
//
// The game runs on the store-backed implementation (FarmStoreDataHolder.cpp), which forwards every
// call to DataHolder. Tests put a small in-memory store in its place, so the controller's timers,
// schedules and handlers can be driven frame by frame without save files or a content package.
// The operation names are the store's own, so a reader can follow a call straight to DataHolder.

#include "game/content/CatalogueRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nf {
class AudioClip;
class Object;
class Random;
} // namespace nf

namespace nightfold {

class FarmStore {
public:
    virtual ~FarmStore() = default;

    // The store the farm uses; set once at start-up (and by tests). None until then.
    static FarmStore* Current();
    static void SetCurrent(FarmStore* store);

    // ---- player state
    virtual void LoadPlayerData() = 0;
    virtual void SaveDataPlayer() = 0;
    virtual int32_t LoadPlayerHouseLevel() const = 0;
    virtual int32_t LoadPlayerDayCounting() const = 0;
    virtual void AddPlayerDayCounting(int32_t days) = 0;
    virtual void AddPlayerCoin(int32_t coins) = 0;
    virtual int32_t LoadPlayerEgg() const = 0;
    // The animal ids of the saved animal list, in order.
    virtual std::vector<int32_t> LoadPlayerAnimalIds() const = 0;
    // Empties the live animal list (the save routine refills it from the farm).
    virtual void ClearPlayerAnimals() = 0;
    virtual void AddPlayerAnimal(const Animal& animal, int count) = 0;
    // The pet ids of the saved pet list, in order.
    virtual std::vector<int32_t> LoadPlayerPetIds() const = 0;
    virtual void AddPlayerPet(const Pet& pet) = 0;
    virtual void AddPlayerAnimalCatched(const Animal& animal) = 0;
    virtual size_t LoadPlayerAnimalCatchedCount() const = 0;
    virtual std::optional<std::string> LoadPlayerLogOutTime() const = 0;
    virtual void SavePlayerLogoutTime(const std::string& text) = 0;
    virtual int32_t LoadPlayerTutorialIndex() const = 0;
    virtual void SavePlayerTutorialIndex(int32_t index) = 0;
    // Progress of the player's achievement with that id; 0 when there is none.
    virtual int32_t ArchivementProgressAtId(int32_t id) const = 0;
    virtual void AddPlayerQuestValueAtType(ObjectType objectType, ActionType actionType, int32_t value) = 0;
    virtual void AddPlayerArchivementValueAtType(ObjectType objectType, ActionType actionType,
                                                 int32_t value) = 0;

    // ---- catalogue lists
    virtual const std::vector<Animal>& AnimalList() const = 0;
    virtual const std::vector<Beast>& BeastList() const = 0;
    virtual const std::vector<Pet>& PetList() const = 0;
    virtual const std::vector<ItemPoolInfo>& ItemPoolList() const = 0;
    virtual const std::vector<FxPoolInfo>& FxPoolList() const = 0;
    virtual const std::vector<AnimalHouse>& HouseList() const = 0;
    virtual const std::vector<RewardNewDay>& RewardNewDayList() const = 0;
    virtual const std::vector<BeastChallenge>& BeastChallengeList() const = 0;
    virtual const std::vector<SoundAudioClipData>& SoundList() const = 0;
    virtual const std::vector<MusicAudioClipData>& MusicList() const = 0;

    // ---- templates and clips; none when absent
    virtual nf::Object* GetCharacterPrefabAtAssetName(AssetName name) = 0;
    virtual nf::Object* GetItemPrefabAtAssetName(AssetName name) = 0;
    virtual nf::Object* GetAgenPrefab() = 0;
    virtual std::shared_ptr<const nf::AudioClip> GetClip(const ClipRef& clip) = 0;

    // ---- lookups over the lists, by the catalogue's rules (first match; none when missing)
    const Animal* GetAnimalAtId(int32_t id) const;
    const Animal* GetAnimalAtType(ObjectType type, int32_t level) const;
    const Animal* GetMergeAbleAnimalAtType(ObjectType type, int32_t level, CurrencyType currency) const;
    const Animal* GetAnimalAtTagType(TagType type) const;
    const Beast* GetBeastAtType(BeastType type) const;
    const AnimalHouse* GetAnimalHouseAtLevel(int32_t level) const;
    const MusicAudioClipData* GetMusicAtType(MusicType type) const;
    // The pet at that position of the pet list; none outside the list.
    const Pet* GetPetData(int32_t index) const;
    // The challenge at that position; at or past the end of the list one drawn from positions 25
    // to 30 (both included). None for a negative position or a list too short for the draw, as
    // the catalogue front has it.
    const BeastChallenge* GetBeastChallengeData(int32_t index, nf::Random& random) const;
};

} // namespace nightfold

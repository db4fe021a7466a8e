/*
 * Declares the store the game runs on: an adapter that keeps no player state of its own and
 * overrides each pure call of FarmStore. Its only data are shared pointers to catalogue assets,
 * one for each list getter, filled when that getter is called. The lookups inherited from
 * FarmStore call these getters, so they also refresh the held assets.
 */
#pragma once
// The farm's store in the game: every call goes to DataHolder (player state and catalogue) and
// to the bundle loader (templates, clips).

#include "game/content/CatalogueAssets.h"
#include "game/flow/FarmStore.h"

namespace nightfold {

// Two instances would see the same player state, since that lives behind DataHolder, but each
// would hold its own asset pointers.
class FarmStoreDataHolder : public FarmStore {
public:
    void LoadPlayerData() override;
    void SaveDataPlayer() override;
    int32_t LoadPlayerHouseLevel() const override;
    int32_t LoadPlayerDayCounting() const override;
    void AddPlayerDayCounting(int32_t days) override;
    void AddPlayerCoin(int32_t coins) override;
    int32_t LoadPlayerEgg() const override;
    // Returned by value, so the caller may add or remove animals while walking through the ids.
    std::vector<int32_t> LoadPlayerAnimalIds() const override;
    void ClearPlayerAnimals() override;
    void AddPlayerAnimal(const Animal& animal, int count) override;
    // Also a copy, independent of later changes to the saved pets.
    std::vector<int32_t> LoadPlayerPetIds() const override;
    void AddPlayerPet(const Pet& pet) override;
    void AddPlayerAnimalCatched(const Animal& animal) override;
    size_t LoadPlayerAnimalCatchedCount() const override;
    std::optional<std::string> LoadPlayerLogOutTime() const override;
    void SavePlayerLogoutTime(const std::string& text) override;
    int32_t LoadPlayerTutorialIndex() const override;
    void SavePlayerTutorialIndex(int32_t index) override;
    int32_t ArchivementProgressAtId(int32_t id) const override;
    void AddPlayerQuestValueAtType(ObjectType objectType, ActionType actionType, int32_t value) override;
    void AddPlayerArchivementValueAtType(ObjectType objectType, ActionType actionType,
                                         int32_t value) override;

    // These getters return references into the assets held below. The reference, and any record
    // pointer taken from it by a lookup, must not outlive this store.
    const std::vector<Animal>& AnimalList() const override;
    const std::vector<Beast>& BeastList() const override;
    const std::vector<Pet>& PetList() const override;
    const std::vector<ItemPoolInfo>& ItemPoolList() const override;
    const std::vector<FxPoolInfo>& FxPoolList() const override;
    const std::vector<AnimalHouse>& HouseList() const override;
    const std::vector<RewardNewDay>& RewardNewDayList() const override;
    const std::vector<BeastChallenge>& BeastChallengeList() const override;
    const std::vector<SoundAudioClipData>& SoundList() const override;
    const std::vector<MusicAudioClipData>& MusicList() const override;

    // Plain pointers to templates; nothing in this class holds on to them or frees them.
    nf::Object* GetCharacterPrefabAtAssetName(AssetName name) override;
    nf::Object* GetItemPrefabAtAssetName(AssetName name) override;
    nf::Object* GetAgenPrefab() override;
    // The caller shares ownership of the clip, so it stays valid for as long as the caller keeps
    // the pointer.
    std::shared_ptr<const nf::AudioClip> GetClip(const ClipRef& clip) override;

private:
    // The catalogue assets stay loaded while the bundles are open; holding them here keeps the
    // lists handed out valid even across a reload of a bundle.
    mutable std::shared_ptr<AnimalPoolManager> animals_;
    // The pointers are mutable because the list getters are const in the interface and still have
    // to store what they load. Those const calls therefore write to the object and need outside
    // locking if threads share it.
    mutable std::shared_ptr<BeastPoolManager> beasts_;
    mutable std::shared_ptr<PetPoolManager> pets_;
    mutable std::shared_ptr<ItemPoolManager> items_;
    mutable std::shared_ptr<FXPoolManager> fxs_;
    mutable std::shared_ptr<AnimalHouseManager> houses_;
    mutable std::shared_ptr<RewardNewDayManager> rewards_;
    mutable std::shared_ptr<BeastChallengeManager> challenges_;
    mutable std::shared_ptr<SoundAudioClip> sounds_;
    mutable std::shared_ptr<MusicAudioClip> music_;
};

} // namespace nightfold

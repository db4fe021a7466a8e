/*
 * Forwards the farm's calls to the static functions of DataHolder and DataHolderPlayer, and turns
 * their optional records into plain values. Player calls go straight through, and missing lists or
 * entries become empty vectors or zero. Catalogue getters run through listOf, which asks for the
 * asset on each call and keeps the last one that loaded in a member of this object. Clips take
 * another path, through the resolver of the bundle manager.
 */
#include "game/flow/FarmStoreDataHolder.h"

#include "engine/core/ComponentRegistry.h"
#include "game/content/AssetBundleManager.h"
#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"

namespace nightfold {

namespace {
using Player = DataHolderPlayer;

// Returns a reference into the held asset, never a copy. A load that yields nothing leaves the
// earlier asset in place, so a list that was once available stays available. A load that yields
// another asset lets go of the old one, so callers should ask again and not keep a reference from
// one call to the next.
template <class Asset, class Loader> const auto& listOf(std::shared_ptr<Asset>& held, Loader load) {
    if (auto fresh = load())
        held = std::move(fresh);
    // The return value is a reference, so the fallback has to outlive the call; a local vector
    // would dangle. There is one such empty list for each asset and loader pair, shared by all
    // stores.
    static const std::remove_reference_t<decltype(held->list())> empty;
    return held ? held->list() : empty;
}
} // namespace

void FarmStoreDataHolder::LoadPlayerData() {
    Player::LoadPlayerData();
}
void FarmStoreDataHolder::SaveDataPlayer() {
    Player::SaveDataPlayer();
}
int32_t FarmStoreDataHolder::LoadPlayerHouseLevel() const {
    return Player::LoadPlayerHouseLevel();
}
int32_t FarmStoreDataHolder::LoadPlayerDayCounting() const {
    return Player::LoadPlayerDayCounting();
}
void FarmStoreDataHolder::AddPlayerDayCounting(int32_t days) {
    Player::AddPlayerDayCounting(days);
}
void FarmStoreDataHolder::AddPlayerCoin(int32_t coins) {
    Player::AddPlayerCoin(coins);
}
int32_t FarmStoreDataHolder::LoadPlayerEgg() const {
    return Player::LoadPlayerEgg();
}

// Empty entries are skipped, so a position in the result need not match the position in the saved
// list. Duplicates stay: two saved animals with id 3 give 3 twice, which callers need to place
// both.
std::vector<int32_t> FarmStoreDataHolder::LoadPlayerAnimalIds() const {
    std::vector<int32_t> ids;
    if (auto list = Player::LoadPlayerAnimal())
        for (const auto& entry : *list)
            if (entry)
                ids.push_back(entry->AnimalID());
    return ids;
}

// Empties the list object that the player record hands out, in place. With no list there is
// nothing to clear and none is created.
void FarmStoreDataHolder::ClearPlayerAnimals() {
    if (auto list = Player::LoadPlayerAnimal())
        list->Clear();
}

void FarmStoreDataHolder::AddPlayerAnimal(const Animal& animal, int count) {
    Player::AddPlayerAnimal(animal, count);
}

// Works as the animal ids do: empty entries are dropped, order and duplicates are kept, and a
// missing list gives an empty result.
std::vector<int32_t> FarmStoreDataHolder::LoadPlayerPetIds() const {
    std::vector<int32_t> ids;
    if (auto list = Player::LoadPlayerPetData())
        for (const auto& entry : *list)
            if (entry)
                ids.push_back(entry->PetID());
    return ids;
}

void FarmStoreDataHolder::AddPlayerPet(const Pet& pet) {
    Player::AddPlayerPet(pet);
}
void FarmStoreDataHolder::AddPlayerAnimalCatched(const Animal& animal) {
    Player::AddPlayerAnimalCatched(animal);
}

// A missing list counts as no animals caught, so callers can compare with 0 without a separate
// check.
size_t FarmStoreDataHolder::LoadPlayerAnimalCatchedCount() const {
    auto list = Player::LoadPlayerAnimalCatched();
    return list ? static_cast<size_t>(list->Count()) : 0;
}

std::optional<std::string> FarmStoreDataHolder::LoadPlayerLogOutTime() const {
    return Player::LoadPlayerLogOutTime();
}
void FarmStoreDataHolder::SavePlayerLogoutTime(const std::string& text) {
    Player::SavePlayerLogoutTime(text);
}
int32_t FarmStoreDataHolder::LoadPlayerTutorialIndex() const {
    return Player::LoadPlayerTutorialIndex();
}
void FarmStoreDataHolder::SavePlayerTutorialIndex(int32_t index) {
    Player::SavePlayerTutorialIndex(index);
}

// Reads the entry's current value; an id the player has no entry for looks the same as one with no
// progress yet.
int32_t FarmStoreDataHolder::ArchivementProgressAtId(int32_t id) const {
    auto entry = Player::LoadPlayerArchivemenDataAtID(id);
    return entry ? entry->CurrentValue() : 0;
}

void FarmStoreDataHolder::AddPlayerQuestValueAtType(ObjectType objectType, ActionType actionType,
                                                    int32_t value) {
    Player::AddPlayerQuestValueAtType(objectType, actionType, value);
}
void FarmStoreDataHolder::AddPlayerArchivementValueAtType(ObjectType objectType, ActionType actionType,
                                                          int32_t value) {
    Player::AddPlayerArchivementValueAtType(objectType, actionType, value);
}

// The getters from here to MusicList differ only in the member that holds the asset and in the
// loader. The two must belong together, and each member must serve one getter only, since listOf
// overwrites it.
const std::vector<Animal>& FarmStoreDataHolder::AnimalList() const {
    return listOf(animals_, [] { return DataHolder::GetAnimalFromAnimalPoolData(); });
}
const std::vector<Beast>& FarmStoreDataHolder::BeastList() const {
    return listOf(beasts_, [] { return DataHolder::GetBeastFromBeastPoolData(); });
}
const std::vector<Pet>& FarmStoreDataHolder::PetList() const {
    return listOf(pets_, [] { return DataHolder::GetPetFromPetPoolData(); });
}
const std::vector<ItemPoolInfo>& FarmStoreDataHolder::ItemPoolList() const {
    return listOf(items_, [] { return DataHolder::GetItemFromItemPoolData(); });
}
const std::vector<FxPoolInfo>& FarmStoreDataHolder::FxPoolList() const {
    return listOf(fxs_, [] { return DataHolder::GetFxPoolData(); });
}
const std::vector<AnimalHouse>& FarmStoreDataHolder::HouseList() const {
    return listOf(houses_, [] { return DataHolder::GetHousePoolData(); });
}
const std::vector<RewardNewDay>& FarmStoreDataHolder::RewardNewDayList() const {
    return listOf(rewards_, [] { return DataHolder::GetRewardNewDayData(); });
}
const std::vector<BeastChallenge>& FarmStoreDataHolder::BeastChallengeList() const {
    return listOf(challenges_, [] { return DataHolder::GetBeastChallengePoolData(); });
}
const std::vector<SoundAudioClipData>& FarmStoreDataHolder::SoundList() const {
    return listOf(sounds_, [] { return DataHolder::GetSoundData(); });
}
const std::vector<MusicAudioClipData>& FarmStoreDataHolder::MusicList() const {
    return listOf(music_, [] { return DataHolder::GetMusicData(); });
}

nf::Object* FarmStoreDataHolder::GetCharacterPrefabAtAssetName(AssetName name) {
    return DataHolder::GetCharacterPrefabAtAssetName(name);
}
nf::Object* FarmStoreDataHolder::GetItemPrefabAtAssetName(AssetName name) {
    return DataHolder::GetItemPrefabAtAssetName(name);
}
nf::Object* FarmStoreDataHolder::GetAgenPrefab() {
    return DataHolder::GetAgenPrefab();
}

// The clip is looked up by its name alone. A missing manager, a missing resolver and an empty
// reference all give null before any lookup is tried.
std::shared_ptr<const nf::AudioClip> FarmStoreDataHolder::GetClip(const ClipRef& clip) {
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    nf::AssetResolver* resolver = bundles ? bundles->assetResolver() : nullptr;
    if (!resolver || clip.empty())
        return nullptr;
    // The resolver needs somewhere to write its message, but the text is dropped here, so callers
    // learn only that there is no clip.
    std::string error;
    return resolver->clip(clip.name, error);
}

} // namespace nightfold

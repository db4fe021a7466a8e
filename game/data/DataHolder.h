#pragma once
// DataHolder: the one static store through which the game reads the content catalogue and reads
// and changes the player's progress. It never posts events and never counts progress by itself;
// callers do both.
//
// Sections:
//   1. Catalogue front — the name tables, the catalogue assets and templates, record lookups.
//   2. Player state — the live records, save files, counters, quests and achievements.
//
// Catalogue lookups do not cache: each call asks the bundle for the asset again (the bundle hands
// back the same loaded object) and scans its list from the start, so an asset that can no longer be
// read gives none rather than an older copy. Records come back as shared pointers that keep their
// asset alive; "none" is an empty pointer. The content comes from the bundles, or from the
// catalogue a test puts in their place (game/data/CatalogueSource.h).
//
// This is the one road to the player's state and the catalogue: the farm's flow, the pools, the
// audio player, the creatures, the items and the panels all call these static operations.

#include "game/content/AssetBundleManager.h"
#include "game/content/AssetNames.h"
#include "game/content/CatalogueAssets.h"
#include "game/content/Material.h"
#include "game/data/CatalogueSource.h"
#include "game/data/DataHolderPlayer.h"

#include <memory>
#include <optional>
#include <string>

namespace nf {
class AudioClip;
class Object;
namespace render {
struct Sprite;
}
} // namespace nf

namespace nightfold {

class DataHolder : public DataHolderPlayer {
public:
    DataHolder() = delete;

    // ==== 1. Catalogue front ====================================================================

    // ---- name tables
    static inline const AssetNameTable& assetName = assetNameTexts();
    static inline const BundleNameTable& bundleName = bundleNameTexts();
    // The row's text; none for a value without a row.
    static std::optional<std::string> GetStringFromAssetName(AssetName name);
    static std::optional<std::string> GetStringFromBundleName(BundleName name);

    // ---- catalogue assets (none when the bundle is not open or the asset is absent or broken)
    static std::shared_ptr<AnimalPoolManager> GetAnimalFromAnimalPoolData();
    static std::shared_ptr<PetPoolManager> GetPetFromPetPoolData();
    static std::shared_ptr<BeastPoolManager> GetBeastFromBeastPoolData();
    static std::shared_ptr<ItemPoolManager> GetItemFromItemPoolData();
    static std::shared_ptr<FXPoolManager> GetFxPoolData();
    static std::shared_ptr<AnimalHouseManager> GetHousePoolData();
    static std::shared_ptr<QuestLogManager> GetQuestLogPoolData();
    static std::shared_ptr<ArchivementPoolManager> GetArchivementPoolData();
    static std::shared_ptr<RewardNewDayManager> GetRewardNewDayData();
    static std::shared_ptr<BeastChallengeManager> GetBeastChallengePoolData();
    static std::shared_ptr<SoundAudioClip> GetSoundData();
    static std::shared_ptr<MusicAudioClip> GetMusicData();
    static std::shared_ptr<TutorialToolTipManager> GetTutorialToolTipData();
    static std::shared_ptr<AnimalHouseToolTipManager> GetAnimalHouseToolTipData();
    static std::shared_ptr<PetToolTipManager> GetPetToolTipData();

    // ---- templates, pictures and materials
    static nf::Object* GetAgenPrefab();
    static nf::Object* GetItemPrefabAtAssetName(AssetName name);      // bundle "item"
    static nf::Object* GetCharacterPrefabAtAssetName(AssetName name); // bundle "characterpool"
    // "CoinSprite" for Coin, "DiamondSprite" for any other value.
    static std::shared_ptr<const nf::render::Sprite> GetCurrencyIcon(CurrencyType type);
    static AssetName CurrencyIconName(CurrencyType type);
    static std::shared_ptr<Material> GetGreyMaterial();
    // The clip a sound or music entry names; none when absent or when it names none.
    static std::shared_ptr<const nf::AudioClip> GetAudioClip(const ClipRef& clip);

    // ---- record lookups: the first match in list order, or none
    static std::shared_ptr<const Animal> GetAnimalAtId(int id);
    static std::shared_ptr<const Animal> GetAnimalAtType(ObjectType type, int level);
    static std::shared_ptr<const Animal> GetMergeAbleAnimalAtType(ObjectType type, int level,
                                                                  CurrencyType currencyType);
    static std::shared_ptr<const Animal> GetAnimalAtTagType(TagType type);
    static std::shared_ptr<const Beast> GetBeastAtType(BeastType type);
    static std::shared_ptr<const AnimalHouse> GetAnimalHouseAtLevel(int level);
    static std::shared_ptr<const MusicAudioClipData> GetMusicAtType(MusicType type);
    static std::shared_ptr<const ToolTip> GetTutorialToolTipAtIndex(int index);
    static std::shared_ptr<const ToolTip> GetAnimalHouseToolTipAtIndex(int index); // by animalId
    static std::shared_ptr<const ToolTip> GetPetToolTipAtIndex(int index);         // by petId
    static std::shared_ptr<const Quest> GetQuestDataAtID(int id);
    static std::shared_ptr<const Archivement> GetArchivementDataAtID(int id);
    static std::shared_ptr<const Archivement> GetArchivementDataAtType(ObjectType objectType,
                                                                       ActionType actionType);
    // The pet at that position (the game passes a petId); none outside the list.
    static std::shared_ptr<const Pet> GetPetData(int index);
    // The challenge at that position (day − 1). At or past the end of the list a uniform position
    // from BeastChallengeManager::kLateDaysFirst to kLateDaysLast is used instead, drawn from the
    // running game's random numbers: late days repeat the challenges of days 26 to 31. A list
    // shorter than that gives none for those days. Negative positions give none.
    static std::shared_ptr<const BeastChallenge> GetBeastChallengeData(int index);

    // ---- where the content comes from
    // Puts a catalogue in place of the content bundles (none: the bundles again). For tests; the
    // source must outlive its use.
    static void SetCatalogueSource(CatalogueSource* source);

    // ==== 2. Player state =======================================================================
    // (the player's records, save files, counters, quests and achievements: DataHolderPlayer)

private:
    template <class T> static std::shared_ptr<T> loadCatalogue();
    template <class T> static std::shared_ptr<T> loadAsset(BundleName bundle, AssetName name);
    static nf::Object* loadTemplate(BundleName bundle, AssetName name);
};

} // namespace nightfold

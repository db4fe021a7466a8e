#pragma once
// Catalogue assets: each holds one list of records, empty when created and filled from the
// package's JSON (assets/<bundle>/<asset name>.json, {"<list member>": [ ...records... ]}).
// kAssetName and kBundle say where each one lives.

#include "game/content/CatalogueRecords.h"

#include <vector>

namespace nightfold {

// The animal catalogue.
class AnimalPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::AnimalPoolManager;
    static constexpr BundleName kBundle = BundleName::characterpool;
    static constexpr const char* kListName = "animalPoolItems";
    using Element = Animal;

    std::vector<Animal> animalPoolItems;

    template <class S, class V> static void visit(S& s, V&& v) { v("animalPoolItems", s.animalPoolItems); }
    std::vector<Animal>& list() { return animalPoolItems; }
    const std::vector<Animal>& list() const { return animalPoolItems; }
};

// The beast catalogue.
class BeastPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::BeastPoolManager;
    static constexpr BundleName kBundle = BundleName::characterpool;
    static constexpr const char* kListName = "beastPoolItems";
    using Element = Beast;

    std::vector<Beast> beastPoolItems;

    template <class S, class V> static void visit(S& s, V&& v) { v("beastPoolItems", s.beastPoolItems); }
    std::vector<Beast>& list() { return beastPoolItems; }
    const std::vector<Beast>& list() const { return beastPoolItems; }
};

// The pet catalogue; each pet sits at the position equal to its petId.
class PetPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::PetPoolManager;
    static constexpr BundleName kBundle = BundleName::characterpool;
    static constexpr const char* kListName = "petPoolItems";
    using Element = Pet;

    std::vector<Pet> petPoolItems;

    // Editing aid for content tools; the game never calls it.
    void AddPetToPoolItems(const Pet& pet) { petPoolItems.push_back(pet); }

    template <class S, class V> static void visit(S& s, V&& v) { v("petPoolItems", s.petPoolItems); }
    std::vector<Pet>& list() { return petPoolItems; }
    const std::vector<Pet>& list() const { return petPoolItems; }
};

// Which template serves each item type.
class ItemPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::ItemPoolManager;
    static constexpr BundleName kBundle = BundleName::item;
    static constexpr const char* kListName = "itemPoolItems";
    using Element = ItemPoolInfo;

    std::vector<ItemPoolInfo> itemPoolItems;

    template <class S, class V> static void visit(S& s, V&& v) { v("itemPoolItems", s.itemPoolItems); }
    std::vector<ItemPoolInfo>& list() { return itemPoolItems; }
    const std::vector<ItemPoolInfo>& list() const { return itemPoolItems; }
};

// Which template serves each effect type.
class FXPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::FXPoolManager;
    static constexpr BundleName kBundle = BundleName::item;
    static constexpr const char* kListName = "fxPoolItems";
    using Element = FxPoolInfo;

    std::vector<FxPoolInfo> fxPoolItems;

    template <class S, class V> static void visit(S& s, V&& v) { v("fxPoolItems", s.fxPoolItems); }
    std::vector<FxPoolInfo>& list() { return fxPoolItems; }
    const std::vector<FxPoolInfo>& list() const { return fxPoolItems; }
};

// The animal house levels.
class AnimalHouseManager {
public:
    static constexpr AssetName kAssetName = AssetName::AnimalHouseManager;
    static constexpr BundleName kBundle = BundleName::item;
    static constexpr const char* kListName = "animalHouseList";
    using Element = AnimalHouse;

    std::vector<AnimalHouse> animalHouseList;

    template <class S, class V> static void visit(S& s, V&& v) { v("animalHouseList", s.animalHouseList); }
    std::vector<AnimalHouse>& list() { return animalHouseList; }
    const std::vector<AnimalHouse>& list() const { return animalHouseList; }
};

// The daily quests.
class QuestLogManager {
public:
    static constexpr AssetName kAssetName = AssetName::QuestLogManager;
    static constexpr BundleName kBundle = BundleName::quest;
    static constexpr const char* kListName = "questPoolItems";
    using Element = Quest;

    std::vector<Quest> questPoolItems;

    template <class S, class V> static void visit(S& s, V&& v) { v("questPoolItems", s.questPoolItems); }
    std::vector<Quest>& list() { return questPoolItems; }
    const std::vector<Quest>& list() const { return questPoolItems; }
};

// The achievements.
class ArchivementPoolManager {
public:
    static constexpr AssetName kAssetName = AssetName::ArchivementPoolManager;
    static constexpr BundleName kBundle = BundleName::quest;
    static constexpr const char* kListName = "archivementPoolItems";
    using Element = Archivement;

    std::vector<Archivement> archivementPoolItems;

    // Editing aids for content tools; the game never calls them. The level operations append one
    // value to the list of the achievement at that position and return that list, or none when
    // there is no achievement at that position.
    std::vector<Archivement>& AddArchivementToPool(const Archivement& archivement) {
        archivementPoolItems.push_back(archivement);
        return archivementPoolItems;
    }
    std::vector<int32_t>* AddRewardArchivementLevel(int index, int32_t value) {
        if (index < 0 || index >= static_cast<int>(archivementPoolItems.size()))
            return nullptr;
        auto& list = archivementPoolItems[static_cast<size_t>(index)].rewardValue;
        list.push_back(value);
        return &list;
    }
    std::vector<int32_t>* AddMaxValueArchivementLevel(int index, int32_t value) {
        if (index < 0 || index >= static_cast<int>(archivementPoolItems.size()))
            return nullptr;
        auto& list = archivementPoolItems[static_cast<size_t>(index)].maxValue;
        list.push_back(value);
        return &list;
    }

    template <class S, class V> static void visit(S& s, V&& v) {
        v("archivementPoolItems", s.archivementPoolItems);
    }
    std::vector<Archivement>& list() { return archivementPoolItems; }
    const std::vector<Archivement>& list() const { return archivementPoolItems; }
};

// The new-day diamond rewards.
class RewardNewDayManager {
public:
    static constexpr AssetName kAssetName = AssetName::RewardNewDayManager;
    static constexpr BundleName kBundle = BundleName::quest;
    static constexpr const char* kListName = "rewardNewDayList";
    using Element = RewardNewDay;

    std::vector<RewardNewDay> rewardNewDayList;

    template <class S, class V> static void visit(S& s, V&& v) { v("rewardNewDayList", s.rewardNewDayList); }
    std::vector<RewardNewDay>& list() { return rewardNewDayList; }
    const std::vector<RewardNewDay>& list() const { return rewardNewDayList; }
};

// The nightly challenges, one per day from day 1.
class BeastChallengeManager {
public:
    static constexpr AssetName kAssetName = AssetName::BeastChallengeManager;
    static constexpr BundleName kBundle = BundleName::beastchallenge;
    static constexpr const char* kListName = "beastChallengeList";
    using Element = BeastChallenge;
    // Days past the list repeat the last week: a night drawn from these positions (days 26 to 31),
    // so the list needs at least kLateDaysLast + 1 nights.
    static constexpr int kLateDaysFirst = 25, kLateDaysLast = 30;

    std::vector<BeastChallenge> beastChallengeList;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("beastChallengeList", s.beastChallengeList);
    }
    std::vector<BeastChallenge>& list() { return beastChallengeList; }
    const std::vector<BeastChallenge>& list() const { return beastChallengeList; }
};

// The 19 sound effects in play order.
class SoundAudioClip {
public:
    static constexpr AssetName kAssetName = AssetName::SoundAudioClip;
    static constexpr BundleName kBundle = BundleName::audio;
    static constexpr const char* kListName = "soundAudioClip";
    using Element = SoundAudioClipData;

    std::vector<SoundAudioClipData> soundAudioClip;

    template <class S, class V> static void visit(S& s, V&& v) { v("soundAudioClip", s.soundAudioClip); }
    std::vector<SoundAudioClipData>& list() { return soundAudioClip; }
    const std::vector<SoundAudioClipData>& list() const { return soundAudioClip; }
};

// The music tracks.
class MusicAudioClip {
public:
    static constexpr AssetName kAssetName = AssetName::MusicAudioClip;
    static constexpr BundleName kBundle = BundleName::audio;
    static constexpr const char* kListName = "musicAudioClip";
    using Element = MusicAudioClipData;

    std::vector<MusicAudioClipData> musicAudioClip;

    template <class S, class V> static void visit(S& s, V&& v) { v("musicAudioClip", s.musicAudioClip); }
    std::vector<MusicAudioClipData>& list() { return musicAudioClip; }
    const std::vector<MusicAudioClipData>& list() const { return musicAudioClip; }
};

// Tutorial tips by step.
class TutorialToolTipManager {
public:
    static constexpr AssetName kAssetName = AssetName::TutorialToolTipManager;
    static constexpr BundleName kBundle = BundleName::tooltip;
    static constexpr const char* kListName = "TutorialToolTipList";
    using Element = ToolTip;

    std::vector<ToolTip> TutorialToolTipList;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("TutorialToolTipList", s.TutorialToolTipList);
    }
    std::vector<ToolTip>& list() { return TutorialToolTipList; }
    const std::vector<ToolTip>& list() const { return TutorialToolTipList; }
};

// Animal tool-tip texts by animalId.
class AnimalHouseToolTipManager {
public:
    static constexpr AssetName kAssetName = AssetName::AnimalHouseToolTipManager;
    static constexpr BundleName kBundle = BundleName::tooltip;
    static constexpr const char* kListName = "animalHouseToolTipList";
    using Element = ToolTip;

    std::vector<ToolTip> animalHouseToolTipList;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("animalHouseToolTipList", s.animalHouseToolTipList);
    }
    std::vector<ToolTip>& list() { return animalHouseToolTipList; }
    const std::vector<ToolTip>& list() const { return animalHouseToolTipList; }
};

// Pet tool-tip texts by petId.
class PetToolTipManager {
public:
    static constexpr AssetName kAssetName = AssetName::PetToolTipManager;
    static constexpr BundleName kBundle = BundleName::tooltip;
    static constexpr const char* kListName = "petToolTipList";
    using Element = ToolTip;

    std::vector<ToolTip> petToolTipList;

    template <class S, class V> static void visit(S& s, V&& v) { v("petToolTipList", s.petToolTipList); }
    std::vector<ToolTip>& list() { return petToolTipList; }
    const std::vector<ToolTip>& list() const { return petToolTipList; }
};

// Declared for the pet house; no asset name exists for it and nothing loads it.
class PetHouseManager {
public:
    std::vector<PetHouse> petHouseList;
};

} // namespace nightfold

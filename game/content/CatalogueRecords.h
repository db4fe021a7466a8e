#pragma once
// Catalogue records: the plain read-only rows of the content catalogue (animals, beasts, pets,
// house levels, quests, achievements, rewards, nightly challenges, tool-tips, sounds and music),
// and the pool descriptors the object pools fill from them.
//
// Members are in declaration order. Each record lists its members once, in `visit`, which the JSON
// reader and the content check walk; a member read through `optional` may be left out of the JSON.
// Pictures and sound clips are held by name and loaded by whoever draws or plays them.

#include "engine/core/Handle.h"
#include "game/content/AssetNames.h"
#include "game/content/Enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf {
class Object;
}

namespace nightfold {

// A picture of the package by name: "Chicken_1" is the file Chicken_1.png of the package's assets.
struct SpriteRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// A sound clip of the package by name: "AnimalTap1" is the file AnimalTap1.wav (or .ogg).
struct ClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const ClipRef&) const = default;
};

// One buyable animal tier.
struct Animal {
    int32_t animalId = 0;
    std::string animalName;
    SpriteRef animalIcon;
    CurrencyType currencyType = CurrencyType::Coin;
    int32_t animalPrice = 0;
    bool isActiveAddPrice = false;
    TagType animalTagType = TagType::None;
    ObjectType objectType = ObjectType::Chickens;
    AssetName assetName = AssetName::Chicken_1;
    int32_t animalLevel = 0;
    int32_t levelRequired = 0;
    bool canMerge = false;
    ItemType spawnItemType = ItemType::None;
    int32_t extraItem = 0;
    float timeItemSpawn = 0;
    float timeAnimalSpawn = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("animalId", s.animalId);
        v("animalName", s.animalName);
        v("animalIcon", s.animalIcon);
        v("currencyType", s.currencyType);
        v("animalPrice", s.animalPrice);
        v("isActiveAddPrice", s.isActiveAddPrice);
        v("animalTagType", s.animalTagType);
        v("objectType", s.objectType);
        v("assetName", s.assetName);
        v("animalLevel", s.animalLevel);
        v("levelRequired", s.levelRequired);
        v("canMerge", s.canMerge);
        v("spawnItemType", s.spawnItemType);
        v("extraItem", s.extraItem);
        v("timeItemSpawn", s.timeItemSpawn);
        v("timeAnimalSpawn", s.timeAnimalSpawn);
    }
};

struct Beast {
    int32_t beastId = 0;
    std::string beastName;
    TagType beastTagType = TagType::None;
    BeastType beastType = BeastType::Fox1;
    AssetName assetName = AssetName::Fox_1;
    int32_t beastHP = 0;
    int32_t dayRequire = 0;
    float moveSpeed = 0;
    int32_t countAnimal = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("beastId", s.beastId);
        v("beastName", s.beastName);
        v("beastTagType", s.beastTagType);
        v("beastType", s.beastType);
        v("assetName", s.assetName);
        v("beastHP", s.beastHP);
        v("dayRequire", s.dayRequire);
        v("moveSpeed", s.moveSpeed);
        v("countAnimal", s.countAnimal);
    }
};

struct Pet {
    int32_t petId = 0;
    std::string petName;
    TagType petTagType = TagType::None;
    PetType petType = PetType::Husky;
    AssetName assetName = AssetName::Husky;
    float moveSpeed = 0;
    CurrencyType currencyType = CurrencyType::Coin;
    int32_t petPrice = 0;
    bool isActiveLevelUp = false;
    int32_t levelRequired = 0;
    int32_t damageAttack = 0;
    SpriteRef petIcon;

    Pet() = default;
    Pet(int32_t petId, std::string petName, TagType petTagType, AssetName assetName, float moveSpeed,
        int32_t petPrice, CurrencyType currencyType, int32_t levelRequired, bool isActiveLevelUp,
        int32_t damage, PetType petType, SpriteRef petIcon)
        : petId(petId), petName(std::move(petName)), petTagType(petTagType), petType(petType),
          assetName(assetName), moveSpeed(moveSpeed), currencyType(currencyType), petPrice(petPrice),
          isActiveLevelUp(isActiveLevelUp), levelRequired(levelRequired), damageAttack(damage),
          petIcon(std::move(petIcon)) {}

    template <class S, class V> static void visit(S& s, V&& v) {
        v("petId", s.petId);
        v("petName", s.petName);
        v("petTagType", s.petTagType);
        v("petType", s.petType);
        v("assetName", s.assetName);
        v("moveSpeed", s.moveSpeed);
        v("currencyType", s.currencyType);
        v("petPrice", s.petPrice);
        v("isActiveLevelUp", s.isActiveLevelUp);
        v("levelRequired", s.levelRequired);
        v("damageAttack", s.damageAttack);
        v("petIcon", s.petIcon);
    }
};

// One level of the animal house.
struct AnimalHouse {
    SpriteRef spriteAnimalHouse;
    int32_t levelAnimalHouse = 0;
    int32_t priceUpAnimalHouse = 0;
    int32_t coinExtra = 0;          // coins per minute, shown as "g/min"
    int32_t coinExtraPerSecond = 0; // coins per 5-second income tick
    int32_t clickDamage = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("spriteAnimalHouse", s.spriteAnimalHouse);
        v("levelAnimalHouse", s.levelAnimalHouse);
        v("priceUpAnimalHouse", s.priceUpAnimalHouse);
        v("coinExtra", s.coinExtra);
        v("coinExtraPerSecond", s.coinExtraPerSecond);
        v("clickDamage", s.clickDamage);
    }
};

// Declared with PetHouseManager; the game ships none and loads none.
struct PetHouse {
    SpriteRef spritePetHouse;
    int32_t levelPetHouse = 0;
    int32_t priceUpPetHouse = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("spritePetHouse", s.spritePetHouse);
        v("levelPetHouse", s.levelPetHouse);
        v("priceUpPetHouse", s.priceUpPetHouse);
    }
};

// One daily quest, offered on days d with minDaySpawn <= d < maxDaySpawn.
struct Quest {
    int32_t questId = 0;
    std::string questName;
    ObjectType objectType = ObjectType::Chickens;
    int32_t questValue = 0;
    ActionType actionType = ActionType::Collect;
    CurrencyType currencyType = CurrencyType::Coin;
    int32_t rewardValue = 0;
    int32_t minDaySpawn = 0;
    int32_t maxDaySpawn = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("questId", s.questId);
        v("questName", s.questName);
        v("objectType", s.objectType);
        v("questValue", s.questValue);
        v("actionType", s.actionType);
        v("currencyType", s.currencyType);
        v("rewardValue", s.rewardValue);
        v("minDaySpawn", s.minDaySpawn);
        v("maxDaySpawn", s.maxDaySpawn);
    }
};

// One achievement; level k has the target maxValue[k] and the reward rewardValue[k].
struct Archivement {
    int32_t archivementID = 0;
    std::string archivementName;
    ObjectType objectType = ObjectType::Chickens;
    ActionType actionType = ActionType::Collect;
    ActiveType activeType = ActiveType::None;
    CurrencyType currencyType = CurrencyType::Coin;
    std::vector<int32_t> maxValue;
    std::vector<int32_t> rewardValue;

    Archivement() = default;
    Archivement(int32_t archivementID, std::string archivementName, ObjectType objectType,
                ActionType actionType, ActiveType activeType, CurrencyType currencyType,
                std::vector<int32_t> maxValue, std::vector<int32_t> rewardValue)
        : archivementID(archivementID), archivementName(std::move(archivementName)), objectType(objectType),
          actionType(actionType), activeType(activeType), currencyType(currencyType),
          maxValue(std::move(maxValue)), rewardValue(std::move(rewardValue)) {}

    template <class S, class V> static void visit(S& s, V&& v) {
        v("archivementID", s.archivementID);
        v("archivementName", s.archivementName);
        v("objectType", s.objectType);
        v("actionType", s.actionType);
        v.optional("activeType", s.activeType); // read by no code
        v("currencyType", s.currencyType);
        v("maxValue", s.maxValue);
        v("rewardValue", s.rewardValue);
    }
};

// `reward` diamonds on a new day d with minDay <= d < maxDay.
struct RewardNewDay {
    int32_t minDay = 0;
    int32_t maxDay = 0;
    int32_t reward = 0;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("minDay", s.minDay);
        v("maxDay", s.maxDay);
        v("reward", s.reward);
    }
};

struct BeastSpawn {
    BeastType beastType = BeastType::Fox1;
    int32_t spawnTimesCount = 0; // how many of that beast come, one per interval

    template <class S, class V> static void visit(S& s, V&& v) {
        v("beastType", s.beastType);
        v("spawnTimesCount", s.spawnTimesCount);
    }
};

// One night's beasts. The night is cut into TotalSpawnTimesCount + 3 equal spawn intervals.
struct BeastChallenge {
    int32_t DayCount = 0; // informative: the challenge is chosen by position
    int32_t TotalSpawnTimesCount = 0;
    std::vector<BeastSpawn> beastSpawnList;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("DayCount", s.DayCount);
        v("TotalSpawnTimesCount", s.TotalSpawnTimesCount);
        v("beastSpawnList", s.beastSpawnList);
    }
};

struct ToolTip {
    int32_t indexOrder = 0;
    ToolTipType toolTipType = ToolTipType::Tutorial;
    std::string toolTipText;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("indexOrder", s.indexOrder);
        v("toolTipType", s.toolTipType);
        v("toolTipText", s.toolTipText);
    }
};

// Sounds are played by their position in the list, not by soundType.
struct SoundAudioClipData {
    SoundType soundType = SoundType::ButtonClick2;
    ClipRef audioClip;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("soundType", s.soundType);
        v("audioClip", s.audioClip);
    }
};

struct MusicAudioClipData {
    MusicType musicType = MusicType::Intro;
    ClipRef audioClip;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("musicType", s.musicType);
        v("audioClip", s.audioClip);
    }
};

// ---- Pool descriptors. Only ItemPoolInfo and FxPoolInfo come from the catalogue, and of them only
// the type and the asset name matter; the pools fill in the rest.

struct AnimalPoolInfo {
    TagType animalTagType = TagType::None;
    AssetName assetName = AssetName::Chicken_1;
    bool canMerge = false;
    nf::Handle<nf::Object> container;
    bool canExpand = true;
    int32_t amountToPool = 1;
    std::vector<nf::Handle<nf::Object>> itemPool;
};

struct BeastPoolInfo {
    TagType beastTagType = TagType::None;
    AssetName assetName = AssetName::Fox_1;
    nf::Handle<nf::Object> container;
    bool canExpand = true;
    int32_t amountToPool = 1;
    std::vector<nf::Handle<nf::Object>> itemPool;
};

struct PetPoolInfo {
    TagType petTagType = TagType::None;
    AssetName assetName = AssetName::Husky;
    nf::Handle<nf::Object> container;
    nf::Handle<nf::Object> itemPool;
};

struct ItemPoolInfo {
    ItemType itemType = ItemType::None;
    AssetName assetName = AssetName::Coin;
    bool canExpand = true;
    int32_t amountToPool = 1;
    std::vector<nf::Handle<nf::Object>> itemPool;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("itemType", s.itemType);
        v("assetName", s.assetName);
        v.optional("canExpand", s.canExpand);
        v.optional("amountToPool", s.amountToPool);
    }
};

struct FxPoolInfo {
    FxType fxType = FxType::Tap;
    AssetName assetName = AssetName::Tap;
    bool canExpand = true;
    int32_t amountToPool = 1;
    std::vector<nf::Handle<nf::Object>> itemPool;

    template <class S, class V> static void visit(S& s, V&& v) {
        v("fxType", s.fxType);
        v("assetName", s.assetName);
        v.optional("canExpand", s.canExpand);
        v.optional("amountToPool", s.amountToPool);
    }
};

} // namespace nightfold

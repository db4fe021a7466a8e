#pragma once
// The entries of the player's six lists. Each keeps its members in the order the save file carries
// them, takes its values through one constructor that applies the same rules as the setters, and
// lists what its file carries beside its members (SaveMembers, see SaveMembers.h). Loading sets the
// stored members directly: only the setters clamp, so a value a file holds comes back exactly as
// written.
//
// Properties of the records are methods here: a property P reads as P() and changes as SetP(v).
// Members that the file carries under a plain name are public fields of that name; the members a
// file carries as "<P>k__BackingField" sit behind P()/SetP().

#include "game/content/Enums.h"
#include "game/data/SaveMembers.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace nightfold {

class PlayerQuestData {
public:
    static constexpr std::string_view ClassName = "PlayerQuestData";

    PlayerQuestData(int32_t questID, int32_t value, ActiveType activeType);

    int32_t QuestID() const { return questID_; }
    void SetQuestID(int32_t id) { questID_ = id; }
    int32_t CurrentValue() const { return currentValue; }
    // Clamped to 0 below and to the quest's target above.
    void SetCurrentValue(int32_t value);

    ActiveType activeType = ActiveType::None;
    int32_t currentValue = 0;

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("<QuestID>k__BackingField", &PlayerQuestData::questID_),
                          SaveField("activeType", &PlayerQuestData::activeType),
                          SaveField("currentValue", &PlayerQuestData::currentValue)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerQuestData() = default;
    int32_t questID_ = 0;
};

class PlayerPetData {
public:
    static constexpr std::string_view ClassName = "PlayerPetData";
    static constexpr int32_t MaxLevel = 100;

    PlayerPetData(int32_t petID, int32_t price, int32_t damage, bool isActive, int32_t level);

    int32_t PetID() const { return petID_; }
    void SetPetID(int32_t id) { petID_ = id; }
    int32_t Level() const { return level; }
    // Capped at 100.
    void SetLevel(int32_t value);

    bool isActiveLevelUp = false;
    int32_t level = 0;
    int32_t price = 0;
    int32_t damageAttack = 0;

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("<PetID>k__BackingField", &PlayerPetData::petID_),
                          SaveField("isActiveLevelUp", &PlayerPetData::isActiveLevelUp),
                          SaveField("level", &PlayerPetData::level),
                          SaveField("price", &PlayerPetData::price),
                          SaveField("damageAttack", &PlayerPetData::damageAttack)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerPetData() = default;
    int32_t petID_ = 0;
};

class PlayerAnimal {
public:
    static constexpr std::string_view ClassName = "PlayerAnimal";

    explicit PlayerAnimal(int32_t animalID) : animalID_(animalID) {}

    int32_t AnimalID() const { return animalID_; }
    void SetAnimalID(int32_t id) { animalID_ = id; }

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("<AnimalID>k__BackingField", &PlayerAnimal::animalID_)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerAnimal() = default;
    int32_t animalID_ = 0;
};

class PlayerCatchedAnimal {
public:
    static constexpr std::string_view ClassName = "PlayerCatchedAnimal";

    explicit PlayerCatchedAnimal(int32_t animalCatchedID) : animalCatchedID_(animalCatchedID) {}

    int32_t AnimalCatchedID() const { return animalCatchedID_; }
    void SetAnimalCatchedID(int32_t id) { animalCatchedID_ = id; }

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{
            SaveField("<AnimalCatchedID>k__BackingField", &PlayerCatchedAnimal::animalCatchedID_)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerCatchedAnimal() = default;
    int32_t animalCatchedID_ = 0;
};

class PlayerArchivementData {
public:
    static constexpr std::string_view ClassName = "PlayerArchivementData";

    PlayerArchivementData(int32_t archivementID, int32_t level, int32_t value);

    int32_t ArchivementID() const { return archivementID_; }
    void SetArchivementID(int32_t id) { archivementID_ = id; }
    int32_t CurrentValue() const { return currentValue; }
    // Floored at 0.
    void SetCurrentValue(int32_t value);

    int32_t currentValue = 0;
    int32_t level = 0;

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{
            SaveField("currentValue", &PlayerArchivementData::currentValue),
            SaveField("level", &PlayerArchivementData::level),
            SaveField("<ArchivementID>k__BackingField", &PlayerArchivementData::archivementID_)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerArchivementData() = default;
    int32_t archivementID_ = 0;
};

class PlayerAnimalPriceData {
public:
    static constexpr std::string_view ClassName = "PlayerAnimalPriceData";

    PlayerAnimalPriceData(int32_t animalID, bool isActiveAddPrice, int32_t value);

    int32_t AnimalID() const { return animalID_; }
    void SetAnimalID(int32_t id) { animalID_ = id; }
    int32_t CurrentPrice() const { return currentPrice; }
    // Never below the animal's catalogue price: a value at or below it stores the catalogue price.
    void SetCurrentPrice(int32_t value);

    bool isActiveAddPrice = false;
    int32_t currentPrice = 0;

    // What the file carries, in file order.
    static constexpr auto SaveMembers() {
        return std::tuple{SaveField("<AnimalID>k__BackingField", &PlayerAnimalPriceData::animalID_),
                          SaveField("isActiveAddPrice", &PlayerAnimalPriceData::isActiveAddPrice),
                          SaveField("currentPrice", &PlayerAnimalPriceData::currentPrice)};
    }

private:
    friend struct SaveRecordAccess;
    PlayerAnimalPriceData() = default;
    int32_t animalID_ = 0;
};

} // namespace nightfold

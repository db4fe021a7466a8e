#include "game/data/PlayerRecords.h"

#include "game/data/PlayerDataCatalogue.h"
#include "game/data/SaveArchive.h"

#include <algorithm>

namespace nightfold {

// ---- catalogue hooks

namespace {
PlayerDataCatalogue& installed() {
    static PlayerDataCatalogue catalogue;
    return catalogue;
}
} // namespace

const PlayerDataCatalogue& PlayerDataCatalogue::Current() {
    return installed();
}
void PlayerDataCatalogue::Install(PlayerDataCatalogue catalogue) {
    installed() = std::move(catalogue);
}

// ---- PlayerQuestData

PlayerQuestData::PlayerQuestData(int32_t questID, int32_t value, ActiveType state) : questID_(questID) {
    SetCurrentValue(value);
    activeType = state;
}

void PlayerQuestData::SetCurrentValue(int32_t value) {
    std::optional<int32_t> target;
    if (const auto& lookup = PlayerDataCatalogue::Current().questValue)
        target = lookup(questID_);
    if (target && value > *target)
        value = *target;
    currentValue = std::max(value, 0);
}

void PlayerQuestData::Save(SaveFields& out) const {
    out.Int32("<QuestID>k__BackingField", questID_);
    out.Active("activeType", activeType);
    out.Int32("currentValue", currentValue);
}

std::shared_ptr<PlayerQuestData> PlayerQuestData::Restore(const RestoreFields& in) {
    std::shared_ptr<PlayerQuestData> r(new PlayerQuestData());
    r->questID_ = in.Int32("<QuestID>k__BackingField");
    r->activeType = in.Active("activeType");
    r->currentValue = in.Int32("currentValue");
    return r;
}

// ---- PlayerPetData

PlayerPetData::PlayerPetData(int32_t petID, int32_t price_, int32_t damage, bool isActive, int32_t level_)
    : price(price_), damageAttack(damage), petID_(petID) {
    isActiveLevelUp = isActive;
    SetLevel(level_);
}

void PlayerPetData::SetLevel(int32_t value) {
    level = std::min(value, MaxLevel);
}

void PlayerPetData::Save(SaveFields& out) const {
    out.Int32("<PetID>k__BackingField", petID_);
    out.Boolean("isActiveLevelUp", isActiveLevelUp);
    out.Int32("level", level);
    out.Int32("price", price);
    out.Int32("damageAttack", damageAttack);
}

std::shared_ptr<PlayerPetData> PlayerPetData::Restore(const RestoreFields& in) {
    std::shared_ptr<PlayerPetData> r(new PlayerPetData());
    r->petID_ = in.Int32("<PetID>k__BackingField");
    r->isActiveLevelUp = in.Boolean("isActiveLevelUp");
    r->level = in.Int32("level");
    r->price = in.Int32("price");
    r->damageAttack = in.Int32("damageAttack");
    return r;
}

// ---- PlayerAnimal, PlayerCatchedAnimal

void PlayerAnimal::Save(SaveFields& out) const {
    out.Int32("<AnimalID>k__BackingField", animalID_);
}

std::shared_ptr<PlayerAnimal> PlayerAnimal::Restore(const RestoreFields& in) {
    return std::make_shared<PlayerAnimal>(in.Int32("<AnimalID>k__BackingField"));
}

void PlayerCatchedAnimal::Save(SaveFields& out) const {
    out.Int32("<AnimalCatchedID>k__BackingField", animalCatchedID_);
}

std::shared_ptr<PlayerCatchedAnimal> PlayerCatchedAnimal::Restore(const RestoreFields& in) {
    return std::make_shared<PlayerCatchedAnimal>(in.Int32("<AnimalCatchedID>k__BackingField"));
}

// ---- PlayerArchivementData

PlayerArchivementData::PlayerArchivementData(int32_t archivementID, int32_t level_, int32_t value)
    : level(level_), archivementID_(archivementID) {
    SetCurrentValue(value);
}

void PlayerArchivementData::SetCurrentValue(int32_t value) {
    currentValue = std::max(value, 0);
}

void PlayerArchivementData::Save(SaveFields& out) const {
    out.Int32("currentValue", currentValue);
    out.Int32("level", level);
    out.Int32("<ArchivementID>k__BackingField", archivementID_);
}

std::shared_ptr<PlayerArchivementData> PlayerArchivementData::Restore(const RestoreFields& in) {
    std::shared_ptr<PlayerArchivementData> r(new PlayerArchivementData());
    r->currentValue = in.Int32("currentValue");
    r->level = in.Int32("level");
    r->archivementID_ = in.Int32("<ArchivementID>k__BackingField");
    return r;
}

// ---- PlayerAnimalPriceData

PlayerAnimalPriceData::PlayerAnimalPriceData(int32_t animalID, bool addPrice, int32_t value)
    : animalID_(animalID) {
    isActiveAddPrice = addPrice;
    SetCurrentPrice(value);
}

void PlayerAnimalPriceData::SetCurrentPrice(int32_t value) {
    std::optional<int32_t> floor;
    if (const auto& lookup = PlayerDataCatalogue::Current().animalPrice)
        floor = lookup(animalID_);
    currentPrice = (floor && value <= *floor) ? *floor : value;
}

void PlayerAnimalPriceData::Save(SaveFields& out) const {
    out.Int32("<AnimalID>k__BackingField", animalID_);
    out.Boolean("isActiveAddPrice", isActiveAddPrice);
    out.Int32("currentPrice", currentPrice);
}

std::shared_ptr<PlayerAnimalPriceData> PlayerAnimalPriceData::Restore(const RestoreFields& in) {
    std::shared_ptr<PlayerAnimalPriceData> r(new PlayerAnimalPriceData());
    r->animalID_ = in.Int32("<AnimalID>k__BackingField");
    r->isActiveAddPrice = in.Boolean("isActiveAddPrice");
    r->currentPrice = in.Int32("currentPrice");
    return r;
}

} // namespace nightfold

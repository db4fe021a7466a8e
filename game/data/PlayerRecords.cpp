/*
 * Applies the value limits of the player's records and holds the catalogue hooks that quest
 * progress and animal prices consult. The hooks are asked at each setter call, so a value set
 * before Install gets no catalogue bound and is not adjusted afterwards.
 */
#include "game/data/PlayerRecords.h"

#include "game/data/PlayerDataCatalogue.h"

#include <algorithm>

namespace nightfold {

// ---- catalogue hooks

namespace {
// Built on first use, so an Install call from another file's static initializer still finds a
// constructed object.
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
    // Needs questID_ already set, which the initializer list does, because the setter looks the
    // target up by it.
    SetCurrentValue(value);
    activeType = state;
}

void PlayerQuestData::SetCurrentValue(int32_t value) {
    std::optional<int32_t> target;
    if (const auto& lookup = PlayerDataCatalogue::Current().questValue)
        target = lookup(questID_);
    if (target && value > *target)
        value = *target;
    // Applied last so that 0 wins over a negative target. With a target of 10, 12 becomes 10 and
    // -3 becomes 0.
    currentValue = std::max(value, 0);
}

// ---- PlayerPetData

PlayerPetData::PlayerPetData(int32_t petID, int32_t price_, int32_t damage, bool isActive, int32_t level_)
    : price(price_), damageAttack(damage), petID_(petID) {
    isActiveLevelUp = isActive;
    SetLevel(level_);
}

void PlayerPetData::SetLevel(int32_t value) {
    // Only the top is bounded: 120 becomes 100, while -5 stays -5.
    level = std::min(value, MaxLevel);
}

// ---- PlayerArchivementData

PlayerArchivementData::PlayerArchivementData(int32_t archivementID, int32_t level_, int32_t value)
    : level(level_), archivementID_(archivementID) {
    SetCurrentValue(value);
}

void PlayerArchivementData::SetCurrentValue(int32_t value) {
    currentValue = std::max(value, 0);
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
    // With a catalogue price of 50, 30 becomes 50 and 70 stays 70; with no catalogue price the
    // value is stored unchanged.
    currentPrice = (floor && value <= *floor) ? *floor : value;
}

} // namespace nightfold

/*
 * Holds the pointer to the store in use and answers lookups over whatever lists that store hands
 * out. The lookups are written once here on top of the virtual list getters, so the game's store
 * and a test's store follow the same rules. By-key lookups scan from the front, while the pet and
 * challenge lookups go by position.
 */
#include "game/flow/FarmStore.h"

#include "engine/core/Random.h"

namespace nightfold {
namespace {
FarmStore* gCurrent = nullptr;

// The result points into the list itself, so it is good only while that list stays alive and
// unchanged. With duplicates the earlier entry wins.
template <class T, class Pred> const T* firstOf(const std::vector<T>& list, Pred pred) {
    for (const T& item : list)
        if (pred(item))
            return &item;
    return nullptr;
}
} // namespace

FarmStore* FarmStore::Current() {
    return gCurrent;
}
// Only the pointer is kept: the caller owns the store and must clear or replace it here before
// destroying it.
void FarmStore::SetCurrent(FarmStore* store) {
    gCurrent = store;
}

const Animal* FarmStore::GetAnimalAtId(int32_t id) const {
    return firstOf(AnimalList(), [&](const Animal& a) { return a.animalId == id; });
}

const Animal* FarmStore::GetAnimalAtType(ObjectType type, int32_t level) const {
    return firstOf(AnimalList(),
                   [&](const Animal& a) { return a.objectType == type && a.animalLevel == level; });
}

const Animal* FarmStore::GetMergeAbleAnimalAtType(ObjectType type, int32_t level,
                                                  CurrencyType currency) const {
    return firstOf(AnimalList(), [&](const Animal& a) {
        return a.objectType == type && a.animalLevel == level && a.currencyType == currency;
    });
}

const Animal* FarmStore::GetAnimalAtTagType(TagType type) const {
    return firstOf(AnimalList(), [&](const Animal& a) { return a.animalTagType == type; });
}

const Beast* FarmStore::GetBeastAtType(BeastType type) const {
    return firstOf(BeastList(), [&](const Beast& b) { return b.beastType == type; });
}

const AnimalHouse* FarmStore::GetAnimalHouseAtLevel(int32_t level) const {
    return firstOf(HouseList(), [&](const AnimalHouse& h) { return h.levelAnimalHouse == level; });
}

const MusicAudioClipData* FarmStore::GetMusicAtType(MusicType type) const {
    return firstOf(MusicList(), [&](const MusicAudioClipData& m) { return m.musicType == type; });
}

const Pet* FarmStore::GetPetData(int32_t index) const {
    const auto& pets = PetList();
    // The negative test must come before the cast, since -1 would turn into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= pets.size())
        return nullptr;
    return &pets[static_cast<size_t>(index)];
}

const BeastChallenge* FarmStore::GetBeastChallengeData(int32_t index, nf::Random& random) const {
    const auto& list = BeastChallengeList();
    if (index < 0)
        return nullptr;
    if (static_cast<size_t>(index) >= list.size())
        index = random.range(25, 31); // late days repeat the challenges of days 26 to 31
    // The drawn position needs its own check. With 28 entries, index 40 may draw 27, which is the
    // last entry, or 29, which gives none.
    if (static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<size_t>(index)];
}

} // namespace nightfold

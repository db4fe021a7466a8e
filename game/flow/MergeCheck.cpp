/*
 * Finds five active animals in one pool and puts them into the merge state, returning the next
 * level's record for the caller to place. CheckActivedStateAnimal picks a pool and limits how
 * often it is checked; CheckAndSetMergeStateAnimal does the work.
 */
#include "game/flow/MergeCheck.h"

#include "engine/core/Object.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"

#include <algorithm>

namespace nightfold {

void MergeCheck::Init() {
    mergeList.clear();
    mergeList.reserve(countMerge);
}

void MergeCheck::Started(double now) {
    // Taking the later time keeps a second merge from shortening the first one's wait.
    settlesAt_ = std::max(settlesAt_, now + double(kNewAnimalDelay) + double(kNewAnimalAppear));
}

std::shared_ptr<const Animal> MergeCheck::CheckActivedStateAnimal(double now, bool isDay) {
    AnimalPoolInfo* pool = ObjecPoolManagerExtension::GetMergeablePoolInfo(nullptr);
    if (!pool)
        return nullptr;
    if (!(now > timeCooldownCheckActiveAnimal_))
        return nullptr;
    auto merged = CheckAndSetMergeStateAnimal(*pool, isDay);
    // Pushed back even when nothing merged, so a failed check also waits out the interval.
    timeCooldownCheckActiveAnimal_ = now + timeIntervalCheckActivedAnimal;
    return merged;
}

std::shared_ptr<const Animal> MergeCheck::CheckAndSetMergeStateAnimal(AnimalPoolInfo& item, bool isDay) {
    if (!isDay)
        return nullptr;
    mergeList.clear();
    // The kind and level come from the pool's template, as the pooled animals carry them.
    nf::Object* prefab = DataHolder::GetCharacterPrefabAtAssetName(item.assetName);
    auto* model = prefab ? prefab->getComponent<PooledAnimal>() : nullptr;
    if (!model)
        return nullptr;
    // Assigned before the animals are counted, so a non-null newAnimal_ does not prove that a
    // merge happened.
    newAnimal_ = DataHolder::GetMergeAbleAnimalAtType(model->AnimalObjectType(), model->AnimalLevel() + 1,
                                                      CurrencyType::Coin);
    if (!newAnimal_)
        return nullptr; // the top level does not merge
    for (const auto& handle : item.itemPool) {
        nf::Object* o = handle.get();
        if (!o || !o->activeSelf())
            continue;
        if (auto* animal = o->getComponent<PooledAnimal>())
            mergeList.push_back(animal);
        // Of seven active animals the first five merge and two stay; with four, none changes
        // state.
        if (static_cast<int>(mergeList.size()) == countMerge) {
            for (PooledAnimal* a : mergeList)
                a->SetupMergeState(AnimalState::Merge);
            mergeList.clear();
            return newAnimal_;
        }
    }
    return nullptr;
}

} // namespace nightfold

#pragma once
// The merge of five animals of one kind and tier into one of the next tier, by day: at most one
// merge starts per five seconds of game time, and only the first mergeable pool in catalogue order
// is looked at. The five animals are told to merge at once; the game controller places the new
// animal 1.5 s later (its UpgradeAnimal routine).

#include "game/content/CatalogueRecords.h"
#include "game/pools/PoolActors.h"

#include <memory>
#include <vector>

namespace nightfold {

class MergeCheck {
public:
    static constexpr int countMerge = 5;
    static constexpr float timeIntervalCheckActivedAnimal = 5;

    void Init();
    // One day frame at game time `now`: the merge result when a merge started, else none.
    std::shared_ptr<const Animal> CheckActivedStateAnimal(double now, bool isDay);
    // Merges the first five active animals of the pool when its kind has a next tier.
    std::shared_ptr<const Animal> CheckAndSetMergeStateAnimal(AnimalPoolInfo& item, bool isDay);

    // The latest merge result.
    const Animal* newAnimal() const { return newAnimal_.get(); }

private:
    double timeCooldownCheckActiveAnimal_ = 0;
    std::shared_ptr<const Animal> newAnimal_;
    std::vector<PooledAnimal*> mergeList;
};

} // namespace nightfold

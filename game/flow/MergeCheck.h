#pragma once
// The merge of five animals of one kind and tier into one of the next tier, by day: at most one
// merge starts per five seconds of game time, and only the first mergeable pool in catalogue order
// is looked at. The five animals are told to merge at once; the game controller places the new
// animal 1.5 s later (its UpgradeAnimal routine). A merge is in progress from the five's vanish
// until the new animal has finished appearing; the tutorial starts no step meanwhile.

#include "game/content/CatalogueRecords.h"
#include "game/pools/PoolActors.h"

#include <memory>
#include <vector>

namespace nightfold {

class MergeCheck {
public:
    static constexpr int countMerge = 5;
    static constexpr float timeIntervalCheckActivedAnimal = 5;
    // Game seconds from the merge to the new animal's placement, and its appearance after that.
    static constexpr float kNewAnimalDelay = 1.5f;
    static constexpr float kNewAnimalAppear = 0.5f;

    void Init();
    // One day frame at game time `now`: the merge result when a merge started, else none.
    std::shared_ptr<const Animal> CheckActivedStateAnimal(double now, bool isDay);
    // Merges the first five active animals of the pool when its kind has a next tier.
    std::shared_ptr<const Animal> CheckAndSetMergeStateAnimal(AnimalPoolInfo& item, bool isDay);

    // The latest merge result.
    const Animal* newAnimal() const { return newAnimal_.get(); }
    // A merge started at game time `now`; whether one is still in progress at `now`.
    void Started(double now);
    bool InProgress(double now) const { return now < settlesAt_; }

private:
    double timeCooldownCheckActiveAnimal_ = 0;
    double settlesAt_ = 0;
    std::shared_ptr<const Animal> newAnimal_;
    std::vector<PooledAnimal*> mergeList;
};

} // namespace nightfold

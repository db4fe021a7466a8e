#pragma once
// The free objects of one pool list, found without walking the list. Each object of the list tells
// its free list when its state in the hierarchy flips (nf::ActivityObserver); the free list keeps
// the positions of the objects that went free since it last looked, smallest first, and checks the
// smallest when asked. So First(list) is always the object a walk of the list for its first free
// one would find, in about the time of a set lookup instead of one look per object in use.
//
// Objects appended to the list are watched from the next call on (their state is read then); a copy
// of a free list watches nothing and catches up on its first call in the same way.

#include "engine/core/Object.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace nightfold {

// Free: not active in the hierarchy (inactive itself, or under an inactive parent).
inline bool IsFreePooled(const nf::Handle<nf::Object>& handle) {
    nf::Object* o = handle.get();
    return o && !o->isDestroyed() && !o->activeInHierarchy();
}

class FreeList final : public nf::ActivityObserver {
public:
    FreeList() = default;
    FreeList(const FreeList&) {}
    FreeList& operator=(const FreeList&) = delete;
    ~FreeList();

    // The first free object of `list` (the list this free list keeps), none when every one is in use.
    nf::Object* First(const std::vector<nf::Handle<nf::Object>>& list);

    void activityChanged(nf::Object& object) override;

private:
    void watch(const std::vector<nf::Handle<nf::Object>>& list);

    std::vector<nf::Handle<nf::Object>> watched_;
    std::unordered_map<uint64_t, uint32_t> positionOf_; // object id -> position in the list
    std::set<uint32_t> mayBeFree_; // holds every free position, and stale ones until looked at
};

} // namespace nightfold

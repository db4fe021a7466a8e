#include "game/pools/FreeList.h"

namespace nightfold {

FreeList::~FreeList() {
    for (const auto& handle : watched_)
        if (nf::Object* o = handle.get(); o && o->activityObserver() == this)
            o->setActivityObserver(nullptr);
}

void FreeList::watch(const std::vector<nf::Handle<nf::Object>>& list) {
    while (watched_.size() < list.size()) {
        const auto position = uint32_t(watched_.size());
        const nf::Handle<nf::Object>& handle = list[position];
        watched_.push_back(handle);
        if (nf::Object* o = handle.get()) {
            o->setActivityObserver(this);
            positionOf_[o->id()] = position;
        }
        if (IsFreePooled(handle))
            mayBeFree_.insert(position);
    }
}

nf::Object* FreeList::First(const std::vector<nf::Handle<nf::Object>>& list) {
    watch(list);
    while (!mayBeFree_.empty()) {
        const auto smallest = mayBeFree_.begin();
        const nf::Handle<nf::Object>& handle = list[*smallest];
        // Left in the set while free: a caller may hand it back without activating it.
        if (IsFreePooled(handle))
            return handle.get();
        mayBeFree_.erase(smallest); // taken since; it comes back when it goes free again
    }
    return nullptr;
}

void FreeList::activityChanged(nf::Object& object) {
    if (object.activeInHierarchy())
        return;
    if (auto found = positionOf_.find(object.id()); found != positionOf_.end())
        mayBeFree_.insert(found->second);
}

} // namespace nightfold

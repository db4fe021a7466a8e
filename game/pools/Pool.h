#pragma once
// One kind of pool (animals, beasts, pets, items or effects): its records, one per catalogue entry,
// found by their key, and the rule that hands out a free object of a record. ObjectPoolManager keeps
// one Pool per kind and gives each the game's names (AnimalPoolInnit, GetAnimalObjectPool, ...).
//
// A free object is one that is not active in the hierarchy; the first one in list order is handed
// out unchanged. With none free the record grows by one object made from its template, unless the
// record may not expand. Records are appended, never removed, so a lookup takes the first record of
// a key and a second Init leaves its records empty. Each record's list has a FreeList beside it, so
// a spawn does not walk the objects in use; and the pool knows which records hold objects at all,
// so the farm's queries pass over the many empty ones (the loading screen's later Init calls)
// without looking at them.

#include "engine/core/Object.h"
#include "game/pools/FreeList.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace nightfold {

// A free object of `record` (any record with `itemPool` and `canExpand`; `free` keeps its list), or
// a new one made by `create(prefab, container)` and kept in the record.
template <class Record, class Create>
nf::Object* TakeFreePooled(Record& record, FreeList& free, nf::Object* container, nf::Object* prefab,
                           Create create) {
    if (nf::Object* o = free.First(record.itemPool))
        return o;
    if (!record.canExpand)
        return nullptr;
    nf::Object* made = create(prefab, container);
    if (made)
        record.itemPool.emplace_back(made);
    return made;
}

// Actor: the component type the game reaches the pooled objects through (see Actors), or void.
template <class Record, auto KeyMember, class Actor = void> class Pool {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<Record&>().*KeyMember)>;

    // Appends one record per catalogue entry, made by `fill(entry)`.
    template <class Entries, class Fill> void Init(const Entries& entries, Fill fill) {
        for (const auto& entry : entries) {
            records_.push_back(fill(entry));
            side_.emplace_back();
        }
    }

    // A free object of one of these records; see TakeFreePooled.
    template <class Create>
    nf::Object* TakeFree(Record& record, nf::Object* container, nf::Object* prefab, Create create) {
        const bool wasEmpty = record.itemPool.empty();
        nf::Object* o = TakeFreePooled(record, sideOf(record).free, container, prefab, create);
        if (wasEmpty && !record.itemPool.empty()) {
            const size_t at = size_t(&record - records_.data());
            filled_.insert(std::upper_bound(filled_.begin(), filled_.end(), at), at);
        }
        return o;
    }

    // Calls f(Record&) for each record that holds objects, in record order. A record's list only
    // grows through TakeFree.
    template <class F> void ForEachFilled(F&& f) {
        for (size_t at : filled_)
            f(records_[at]);
    }
    template <class F> void ForEachFilled(F&& f) const {
        for (size_t at : filled_)
            f(records_[at]);
    }

    // The Actor of each object of `record`, in list order (none for an object without one), looked
    // up once per object, as a pooled object keeps its components for as long as it lives. An entry
    // is valid only while the object at that place in the list is.
    const std::vector<Actor*>& Actors(const Record& record) {
        Side& side = sideOf(record);
        while (side.actors.size() < record.itemPool.size()) {
            nf::Object* o = record.itemPool[side.actors.size()].get();
            side.actors.push_back(o ? o->template getComponent<Actor>() : nullptr);
        }
        return side.actors;
    }

    // The first record of that key; none when there is none.
    Record* Find(Key key) {
        for (Record& record : records_)
            if (record.*KeyMember == key)
                return &record;
        return nullptr;
    }

    const std::vector<Record>& Records() const { return records_; }
    std::vector<Record>& Records() { return records_; }

private:
    struct Side {
        FreeList free;
        std::vector<Actor*> actors;
    };
    Side& sideOf(const Record& record) { return side_[size_t(&record - records_.data())]; }

    std::vector<Record> records_;
    std::vector<size_t> filled_; // the records whose lists are not empty, in order
    std::deque<Side> side_;      // one per record; a deque, as each free list is watched by its objects
};

} // namespace nightfold

#pragma once
// One kind of pool (animals, beasts, pets, items or effects): its records, one per catalogue entry,
// found by their key, and the rule that hands out a free object of a record. ObjectPoolManager keeps
// one Pool per kind and gives each the game's names (AnimalPoolInnit, GetAnimalObjectPool, ...).
//
// A free object is one that is not active in the hierarchy; the first one in list order is handed
// out unchanged. With none free the record grows by one object made from its template, unless the
// record may not expand. Records are appended, never removed, so a lookup takes the first record of
// a key and a second Init leaves its records empty.

#include "engine/core/Object.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace nightfold {

// Free: not active in the hierarchy (inactive itself, or under an inactive parent).
inline bool IsFreePooled(const nf::Handle<nf::Object>& handle) {
    nf::Object* o = handle.get();
    return o && !o->isDestroyed() && !o->activeInHierarchy();
}

// A free object of `record` (any record with `itemPool` and `canExpand`), or a new one made by
// `create(prefab, container)` and kept in the record.
template <class Record, class Create>
nf::Object* TakeFreePooled(Record& record, nf::Object* container, nf::Object* prefab, Create create) {
    for (const auto& handle : record.itemPool)
        if (IsFreePooled(handle))
            return handle.get();
    if (!record.canExpand)
        return nullptr;
    nf::Object* made = create(prefab, container);
    if (made)
        record.itemPool.emplace_back(made);
    return made;
}

template <class Record, auto KeyMember> class Pool {
public:
    using Key = std::remove_cvref_t<decltype(std::declval<Record&>().*KeyMember)>;

    // Appends one record per catalogue entry, made by `fill(entry)`.
    template <class Entries, class Fill> void Init(const Entries& entries, Fill fill) {
        for (const auto& entry : entries)
            records_.push_back(fill(entry));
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
    std::vector<Record> records_;
};

} // namespace nightfold

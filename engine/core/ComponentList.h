#pragma once
// The enabled components of one kind that an engine system walks each frame. Components add
// themselves when enabled and leave when disabled; leaving during a walk only blanks the slot, so
// a walk by index stays valid while hooks run, and the blanks are swept afterwards.

#include <cstddef>
#include <vector>

namespace nf {

// A component's place in a system's list. Copies start unlisted: a copy of a live component is a
// new component that joins the list when it is enabled.
struct ListSlot {
    static constexpr size_t none = size_t(-1);
    size_t value = none;
    ListSlot() = default;
    ListSlot(const ListSlot&) {}
    ListSlot& operator=(const ListSlot&) { return *this; }
};

template <class T> class ComponentList {
public:
    void add(T* item, size_t& slot) {
        if (slot != npos)
            return;
        slot = items_.size();
        items_.push_back(item);
    }
    void remove(size_t& slot) {
        if (slot == npos || slot >= items_.size())
            return;
        items_[slot] = nullptr;
        slot = npos;
        ++holes_;
    }
    // Removes blanks, keeping the order of the rest; `slotOf` gives a survivor's slot to update.
    template <class SlotOf> void compact(SlotOf slotOf) {
        if (holes_ == 0)
            return;
        size_t out = 0;
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i]) {
                items_[out] = items_[i];
                slotOf(*items_[out]) = out;
                ++out;
            }
        items_.resize(out);
        holes_ = 0;
    }
    size_t size() const { return items_.size(); }
    T* operator[](size_t i) const { return items_[i]; }
    const std::vector<T*>& items() const { return items_; }

    static constexpr size_t npos = size_t(-1);

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

} // namespace nf

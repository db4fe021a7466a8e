#pragma once
// List<T>: the growable list the save records keep their entries in. It behaves like the .NET list
// the save files were designed around, because its internals are part of those files: the backing
// array is as long as the capacity (0, then 4, then doubling), unused slots are empty, and a change
// counter moves on every change. Loading restores array, count and counter exactly as written, so
// writing the list back gives the same bytes.
//
// Entries are shared records: a list hands out the same entry objects to everyone holding it, and
// changing an entry changes it for every holder.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace nightfold {

template <class T> class List {
public:
    using Item = std::shared_ptr<T>;

    List() = default;

    int32_t Count() const { return size_; }
    int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
    int32_t Version() const { return version_; }

    const Item& operator[](int32_t index) const { return items_.at(checked(index)); }

    // The live entries, for range-for.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.begin() + size_; }

    void Add(Item item) {
        ++version_;
        if (size_ == Capacity())
            grow(size_ + 1);
        items_[static_cast<std::size_t>(size_++)] = std::move(item);
    }

    // Removes every entry that matches; the counter moves only when something was removed.
    int32_t RemoveAll(const std::function<bool(const T&)>& test) {
        auto match = [&](const Item& item) { return item && test(*item); }; // an empty entry never matches
        int32_t free = 0;
        while (free < size_ && !match(items_[static_cast<std::size_t>(free)]))
            ++free;
        if (free >= size_)
            return 0;
        for (int32_t current = free + 1; current < size_; ++current) {
            auto& item = items_[static_cast<std::size_t>(current)];
            if (!match(item))
                items_[static_cast<std::size_t>(free++)] = std::move(item);
        }
        for (int32_t i = free; i < size_; ++i)
            items_[static_cast<std::size_t>(i)].reset();
        const int32_t removed = size_ - free;
        size_ = free;
        ++version_;
        return removed;
    }

    // Empties the list and keeps its capacity; the counter always moves.
    void Clear() {
        for (int32_t i = 0; i < size_; ++i)
            items_[static_cast<std::size_t>(i)].reset();
        size_ = 0;
        ++version_;
    }

    // ---- what a save file carries: the backing array (capacity long), the count, the counter
    const std::vector<Item>& Slots() const { return items_; }

    // Rebuilds a list exactly as a file holds it. The caller has checked 0 <= size <= slots.
    static std::shared_ptr<List> Restore(std::vector<Item> slots, int32_t size, int32_t version) {
        auto list = std::make_shared<List>();
        list->items_ = std::move(slots);
        list->size_ = size;
        list->version_ = version;
        return list;
    }

private:
    std::size_t checked(int32_t index) const {
        if (index < 0 || index >= size_)
            throw std::out_of_range("list index out of range");
        return static_cast<std::size_t>(index);
    }

    void grow(int32_t minimum) {
        int64_t capacity = items_.empty() ? 4 : static_cast<int64_t>(items_.size()) * 2;
        if (capacity > 0x7FFFFFC7)
            capacity = 0x7FFFFFC7; // the largest array .NET allows
        if (capacity < minimum)
            capacity = minimum;
        items_.resize(static_cast<std::size_t>(capacity));
    }

    std::vector<Item> items_; // as long as the capacity; slots from size_ on are empty
    int32_t size_ = 0;
    int32_t version_ = 0;
};

} // namespace nightfold

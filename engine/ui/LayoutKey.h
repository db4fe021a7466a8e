#pragma once
// What layout reads, as words to compare from one frame to the next. The UI lays a canvas out
// again only where some of them changed (see UiSystem): every component that layout consults, or
// that keeps state of its own in step with the layout, adds what it holds to the key.

#include "engine/core/Math.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace nf::ui {

// Keys are made for every object of every canvas each frame: their words are written in place.
class LayoutKey {
public:
    explicit LayoutKey(std::vector<uint32_t>& words) : words_(words) {}

    [[gnu::always_inline]] void add(uint32_t word) { words_.push_back(word); }
    [[gnu::always_inline]] void add(int value) { add(uint32_t(value)); }
    [[gnu::always_inline]] void add(bool value) { add(uint32_t(value)); }
    [[gnu::always_inline]] void add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    [[gnu::always_inline]] void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    [[gnu::always_inline]] void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    [[gnu::always_inline]] void add(uint64_t value) {
        add(uint32_t(value));
        add(uint32_t(value >> 32));
    }
    [[gnu::always_inline]] void add(const void* pointer) {
        add(uint64_t(reinterpret_cast<uintptr_t>(pointer)));
    }
    void add(std::string_view text) {
        add(uint32_t(text.size()));
        for (size_t i = 0; i < text.size(); i += 4) {
            uint32_t word = 0;
            std::memcpy(&word, text.data() + i, std::min<size_t>(4, text.size() - i));
            add(word);
        }
    }

private:
    std::vector<uint32_t>& words_;
};

// A component whose fields (or own state) layout depends on.
class LayoutInputs {
public:
    virtual void addLayoutInputs(LayoutKey& key) const = 0;

protected:
    ~LayoutInputs() = default;
};

} // namespace nf::ui

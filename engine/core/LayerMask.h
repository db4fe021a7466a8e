#pragma once
// A set of physics layers (0..31), one bit per layer. Templates write a mask as a list of layer
// names (["Animal", "Enemy"]) or as a plain number.

#include <cstdint>

namespace nf {

struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask all() { return {0xffffffffu}; }
    static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
};

} // namespace nf

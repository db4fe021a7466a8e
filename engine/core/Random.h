#pragma once
// Random: the one seeded generator of a run. Its own algorithm (xoshiro128**) rather than the
// standard distributions, so the same seed gives the same game on every standard library.

#include <cstdint>

namespace nf {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);

    uint32_t nextU32();

    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

    // A real number in [minInclusive, maxInclusive]: both bounds can come out.
    float range(float minInclusive, float maxInclusive);

    // A real number in [0, 1], both bounds included.
    float value();

private:
    uint32_t s_[4];
};

} // namespace nf

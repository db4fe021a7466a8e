/*
 * Turns a 64-bit seed into a repeatable stream of 32-bit numbers and shapes that stream into
 * ranged integers and floats. Reseeding spreads the seed over four state words; each draw then
 * advances them, so a result depends on the seed and on how many draws came before.
 */
#include "engine/core/Random.h"

namespace nf {
namespace {
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::reseed(uint64_t seed) {
    uint64_t state = seed;
    // The mixing is one-to-one and the two input states differ, so a and b cannot both be 0. Four
    // zero words would make nextU32 return 0 forever.
    const uint64_t a = splitmix64(state), b = splitmix64(state);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
}

uint32_t Random::nextU32() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first, since INT_MIN to INT_MAX overflows int. A span of 6 gives a limit of
    // 4294967292, so the top four draws are rejected.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t draw;
    do {
        draw = nextU32();
    } while (draw >= limit);
    return int(int64_t(minInclusive) + int64_t(draw % span));
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 lets 1.0 come out too.
    return float(nextU32() >> 8) / float((1u << 24) - 1);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace nf

/*
 * Expands a 64-bit seed into four state words and draws 32-bit numbers from them. The ranged and
 * fractional draws all go through Next, so the order and number of calls determine what later
 * callers get.
 */
#include "platform/core/Random.h"

#include <utility>

namespace Platform {

// Advances x in place, so successive calls on the same variable give different words.
static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

static inline uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t RandomGenerator::Next() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (min > max) std::swap(min, max);
    // 64-bit arithmetic, since the full int range has a span of 2^32.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Rejection keeps the draw uniform.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    // With a span of 6 the limit is 4294967292: the four highest draws are retried, so one call
    // may use several numbers.
    do r = Next();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomGenerator::Value() {
    // Dividing by 2^32 - 1 makes 1 reachable.
    return static_cast<float>(Next() / 4294967295.0);
}

float RandomGenerator::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    const double t = Next() / 4294967295.0;
    // Widening to double keeps max - min from overflowing a float.
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    return v > max ? max : (v < min ? min : v);
}

}  // namespace Platform

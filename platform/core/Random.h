#pragma once

#include <array>
#include <cstdint>

namespace Platform {

// The run's one random generator (xoshiro128**, seeded through splitmix64), so a seed gives
// the same numbers on every machine. Ranges include both ends.
class RandomGenerator {
  public:
    explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    // Uniform in [min, max], both included; min > max are swapped.
    int Range(int min, int max);
    float Range(float min, float max);
    // Uniform in [0, 1], both included.
    float Value();
    // The generator's state, to carry a run's numbers over into another engine.
    std::array<uint32_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const std::array<uint32_t, 4>& s) {
        for (int i = 0; i < 4; ++i) s_[i] = s[i];
    }

  private:
    uint32_t s_[4];
};

}  // namespace Platform

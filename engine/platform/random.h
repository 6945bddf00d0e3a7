#pragma once

#include <cstdint>
#include <random>

namespace qm::engine {

// The one shared source of uniform random numbers. Seeded from the system unless a seed is given.
class Random {
  public:
    Random();
    explicit Random(uint64_t seed);

    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return _seed; }
    // Uniform in [min, max] (both ends included).
    float Range(float min, float max);
    // Uniform in [min, max) for integers; returns min when max <= min.
    int Range(int min, int max);
    // Uniform in [0, 1].
    float Value();

  private:
    uint64_t _seed = 0;
    std::mt19937_64 _engine;
};

}  // namespace qm::engine

#include "engine/platform/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::engine {

namespace {

// Uniform in [0, n) by rejection, so a seed gives the same numbers with any standard library
// (the distributions of <random> are implementation-defined; mt19937_64 itself is not).
uint64_t Below(std::mt19937_64& engine, uint64_t n) {
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % n;
    uint64_t x = engine();
    while (x >= limit) {
        x = engine();
    }
    return x % n;
}

constexpr uint64_t kValueSteps = uint64_t{1} << 24;  // every step is exact in a float

}  // namespace

Random::Random() {
    std::random_device device;
    const uint64_t high = device();
    const uint64_t low = device();
    Seed((high << 32) ^ low);
}

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

float Random::Value() {
    return static_cast<float>(Below(_engine, kValueSteps + 1)) / static_cast<float>(kValueSteps);
}

float Random::Range(float min, float max) {
    const float value = std::lerp(min, max, Value());
    // lerp is exact at both ends; the clamp only guards rounding in between.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(_engine, span)));
}

}  // namespace qm::engine

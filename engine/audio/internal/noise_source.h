#pragma once

#include <cstdint>

namespace qm::engine::internal {

// Deterministic noise: white from a 32-bit xorshift generator, pink from white through a three-pole
// filter (−3 dB per octave within about 1 dB across the audible band).
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : _state(seed == 0 ? 0x9E3779B9u : seed) {}

    // Uniform in [−1, 1).
    float White() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(static_cast<double>(_state) / 2147483648.0 - 1.0);
    }
    // Roughly within [−1, 1].
    float Pink() {
        const float w = White();
        _b0 = 0.99765f * _b0 + w * 0.0990460f;
        _b1 = 0.96300f * _b1 + w * 0.2965164f;
        _b2 = 0.57000f * _b2 + w * 1.0526913f;
        return (_b0 + _b1 + _b2 + w * 0.1848f) * 0.2f;
    }

  private:
    uint32_t _state;
    float _b0 = 0, _b1 = 0, _b2 = 0;
};

}  // namespace qm::engine::internal

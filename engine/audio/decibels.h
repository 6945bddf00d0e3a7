#pragma once

#include <cmath>
#include <limits>

namespace qm::engine {

// Conversions between mixer levels in decibels and linear gains. At or below kSilentDb a level is
// silence (gain 0), so −80 dB and negative infinity both mute.
struct Decibels {
    static constexpr float kSilentDb = -80.0f;

    static float ToGain(float dB) {
        if (!(dB > kSilentDb)) {
            return 0.0f;
        }
        return std::pow(10.0f, dB / 20.0f);
    }
    static float FromGain(float gain) {
        return gain > 0.0f ? 20.0f * std::log10(gain) : -std::numeric_limits<float>::infinity();
    }
};

}  // namespace qm::engine

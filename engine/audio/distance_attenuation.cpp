/*
 * Turns a distance into a gain, first ordering the limits so that neither curve divides by zero.
 */
#include "engine/audio/distance_attenuation.h"

#include <algorithm>

namespace qm::engine {

float DistanceAttenuation::Gain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 1e-4f);
    maxDistance = std::max(maxDistance, minDistance);
    const float d = std::clamp(distance, minDistance, maxDistance);
    if (mode == AudioRolloffMode::Linear) {
        return maxDistance > minDistance ? 1.0f - (d - minDistance) / (maxDistance - minDistance) : 1.0f;
    }
    // With limits 1 and 500, 10 m gives 0.1; beyond 500 it stays 0.002.
    return minDistance / d;
}

}  // namespace qm::engine

#pragma once

#include "engine/audio/audio_rolloff_mode.h"

namespace qm::engine {

// Loudness of a positioned sound at a distance, the curves the OpenAL backend asks of the device:
// Logarithmic is minimum / distance (inverse distance, clamped to the two distances), Linear falls
// from 1 at the minimum to 0 at the maximum. Distances in metres; the result is a linear gain.
struct DistanceAttenuation {
    static float Gain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
};

}  // namespace qm::engine

#pragma once

#include <AL/al.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/audio/listener_state.h"
#include "engine/audio/voice_settings.h"

namespace qm::engine {

// The AL source properties that voice one set of settings for one listener. Positioned sources
// (spatial blend 1) use OpenAL's own distance models and Doppler; flat and partly positioned ones are
// placed in listener space at unit distance and attenuated here. Values start out impossible, so that
// a fresh source is given every property once.
struct AlSourceParams {
    float gain = -1.0f;
    float pitch = -1.0f;
    ALint looping = -1;
    ALint relative = -1;
    glm::vec3 position{NAN};
    glm::vec3 velocity{NAN};
    ALint distanceModel = -1;
    float referenceDistance = -1.0f;
    float maxDistance = -1.0f;
    float rolloff = -1.0f;
    float radius = -1.0f;
    ALint spatialize = -1;
    float leftAngle = NAN;
    float rightAngle = NAN;

    static AlSourceParams For(const VoiceSettings& settings, const ListenerState& listener);
    // The engine's world is left-handed (+z forward); OpenAL's is right-handed (−z forward).
    static glm::vec3 ToAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }
};

}  // namespace qm::engine

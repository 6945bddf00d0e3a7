#pragma once

#include <glm/glm.hpp>

#include "engine/audio/audio_rolloff_mode.h"

namespace qm::engine {

// What a backend needs to voice one source, computed by the AudioSystem every frame.
struct VoiceSettings {
    // Linear: the source's volume × its mixer groups × the listener volume; 0 when muted.
    float gain = 1.0f;
    // Playback speed; values below 0 play as 0 (the sound holds still).
    float pitch = 1.0f;
    bool loop = false;
    // −1 left … 1 right, for the part of the sound that is not positioned.
    float panStereo = 0.0f;
    // 0 plays flat (2D), 1 fully positioned (3D), in between a blend of the two.
    float spatialBlend = 0.0f;
    float dopplerLevel = 1.0f;
    // Degrees, 0 (a point) … 360 (all around the listener).
    float spread = 0.0f;
    AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // World space, metres and metres per second.
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};

    bool operator==(const VoiceSettings&) const = default;
};

}  // namespace qm::engine

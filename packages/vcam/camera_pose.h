#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qm::vcam {

// What a camera shows: where it stands (world space), where it looks (+z forward, +y up) and its
// vertical field of view in degrees.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

// `from` at weight 0, `to` at weight 1; rotation along the shorter arc.
CameraPose MixPoses(const CameraPose& from, const CameraPose& to, float weight);

// Ease in-out over 0..1 (smoothstep): slow at both ends, half way at one half.
float EaseInOut(float t);

}  // namespace qm::vcam

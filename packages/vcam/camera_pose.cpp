/*
 * Blends camera poses and eases blend weights, clamping both inputs to 0..1.
 */
#include "packages/vcam/camera_pose.h"

#include <algorithm>

namespace qm::vcam {

CameraPose MixPoses(const CameraPose& from, const CameraPose& to, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    CameraPose out;
    out.position = glm::mix(from.position, to.position, w);
    // Renormalised to keep rounding from denting the unit length.
    out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, w));
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * w;
    return out;
}

float EaseInOut(float t) {
    const float x = std::clamp(t, 0.0f, 1.0f);
    // A quarter of the way in gives 0.0625 * 2.5 = 0.15625.
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace qm::vcam

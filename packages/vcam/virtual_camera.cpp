#include "packages/vcam/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/runtime/engine.h"
#include "packages/vcam/camera_director.h"

namespace qm::vcam {

namespace {

// A rotation whose forward (+z) points along `direction`, with up as close to world up as it can be.
glm::quat FacingRotation(const glm::vec3& direction, const glm::quat& fallback) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f)) {
        return fallback;
    }
    const glm::vec3 forward = direction / length;
    const glm::vec3 up =
        std::fabs(forward.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::quatLookAtLH(forward, up));
}

}  // namespace

void VirtualCamera::WhenEnabled() {
    Director(GetEngine()).Activate(*this);
}

void VirtualCamera::WhenDisabled() {
    // At shutdown the director may already be gone; nothing is left to hand the view to then.
    if (CameraDirector* director = GetEngine().FindExtension<CameraDirector>()) {
        director->Deactivate(*this);
    }
}

CameraPose VirtualCamera::UpdatePose() {
    engine::Transform& transform = GetTransform();
    const engine::SceneObject* followTarget = follow.Get();
    const engine::SceneObject* lookTarget = lookAt.Get();
    if (followTarget || lookTarget) {
        glm::vec3 position = transform.Position();
        if (followTarget) {
            const engine::Transform& target = followTarget->GetTransform();
            position = target.Position() + target.Rotation() * followOffset;
        }
        glm::quat rotation = transform.Rotation();
        if (lookTarget) {
            rotation = FacingRotation(lookTarget->GetTransform().Position() - position, rotation);
        }
        transform.SetPose(position, rotation);
    }
    return Pose();
}

CameraPose VirtualCamera::Pose() const {
    const engine::Transform& transform = GetTransform();
    return CameraPose{transform.Position(), transform.Rotation(), std::clamp(fieldOfView, 1.0f, 179.0f)};
}

}  // namespace qm::vcam

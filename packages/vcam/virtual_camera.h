#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "packages/vcam/camera_pose.h"

namespace qm::vcam {

// A view the camera brain can take over. A virtual camera is live while it is enabled and its object
// active in the hierarchy; among the live ones the highest `priority` drives the view, and among equal
// priorities the one activated most recently. Deactivating it hands the view to the next in that
// order. Its pose is its own object's, moved in the frame's cameras phase when it follows or looks at a
// target.
class VirtualCamera final : public engine::Component {
  public:
    int priority = 10;
    // Vertical field of view in degrees (1..179).
    float fieldOfView = 60.0f;
    // Optional: the camera stands at this object's position plus `followOffset` in its axes.
    engine::Ref<engine::SceneObject> follow;
    // Distance units along the follow target's right, up and forward.
    glm::vec3 followOffset{0.0f};
    // Optional: the camera turns to face this object, keeping world up.
    engine::Ref<engine::SceneObject> lookAt;

    void WhenEnabled() override;
    void WhenDisabled() override;

    // Moves this object after its follow and look-at targets (missing targets are skipped) and
    // returns the resulting pose. Called by the director every frame, in the cameras phase, for live cameras.
    CameraPose UpdatePose();
    // The pose as it stands, without moving anything.
    CameraPose Pose() const;

    // Order of the last activation (larger is later); 0 while not live.
    uint64_t ActivationOrder() const { return _activationOrder; }

    static void Reflect(engine::TypeBuilder<VirtualCamera>& t) {
        t.Field("priority", &VirtualCamera::priority)
            .Field("fieldOfView", &VirtualCamera::fieldOfView)
            .Field("follow", &VirtualCamera::follow)
            .Field("followOffset", &VirtualCamera::followOffset)
            .Field("lookAt", &VirtualCamera::lookAt);
    }

  private:
    friend class CameraDirector;
    uint64_t _activationOrder = 0;
};

}  // namespace qm::vcam

#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace qm::vehicle {

// Moves its object (the one with the Camera) smoothly behind and above a car and keeps it looking at
// the car: by default behind the active player vehicle, `distance` metres back and `height` up, turning
// with the car's heading after a short lag. The back view is a lower, closer view from straight
// behind the car that holds on to it tightly (the view a level's result is shown in). The camera
// enabled last is VehicleManager::ActivePlayerCamera(). Moves on game time, so it rests while paused.
// Put it on the object of the Camera, or on a virtual camera (packages/vcam) with no follow or look-at
// target of its own, so that a camera brain can blend between it and other views.
class ChaseCamera final : public engine::Component {
  public:
    // The object to follow; unset: the active player vehicle.
    engine::Ref<engine::SceneObject> target;
    float distance = 6.0f;
    float height = 2.4f;
    // Metres above the car's origin the camera looks at.
    float lookHeight = 1.0f;
    float backViewDistance = 4.5f;
    float backViewHeight = 1.5f;
    // How quickly the camera closes on its place beside the car and turns with the car's heading (per
    // second; higher is tighter).
    float followSharpness = 5.0f;
    float turnSharpness = 3.0f;

    bool BackView() const { return _backView; }
    void SetBackView(bool backView) { _backView = backView; }
    void ToggleView() { _backView = !_backView; }
    // What it follows now, or null.
    engine::SceneObject* Target() const;
    // Puts the camera in its place at once (after the car was moved by hand, say).
    void Snap() { _placed = false; }

    void WhenEnabled() override;
    void WhenDisabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<ChaseCamera>& t) {
        t.Field("target", &ChaseCamera::target)
            .Field("distance", &ChaseCamera::distance)
            .Field("height", &ChaseCamera::height)
            .Field("lookHeight", &ChaseCamera::lookHeight)
            .Field("backViewDistance", &ChaseCamera::backViewDistance)
            .Field("backViewHeight", &ChaseCamera::backViewHeight)
            .Field("followSharpness", &ChaseCamera::followSharpness)
            .Field("turnSharpness", &ChaseCamera::turnSharpness)
            .Field("backView", &ChaseCamera::_backView)
            .Operation("SetBackView", &ChaseCamera::SetBackView)
            .Operation("ToggleView", &ChaseCamera::ToggleView);
    }

  private:
    bool _backView = false;
    bool _placed = false;
    float _yaw = 0.0f;
    glm::vec3 _offset{0.0f};
};

}  // namespace qm::vehicle

/*
 * Eases a camera round behind a car on game time. Each frame the car's forward axis gives a
 * heading, `_yaw` turns towards it, and `_offset` closes on the place that yaw and the current
 * view ask for. Both values carry over between frames and count only while `_placed` is set;
 * clearing it makes the next frame with a target jump straight to its place.
 */
#include "packages/vehicle/chase_camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

namespace {

constexpr float kPi = 3.14159265f;

// The shorter way round from `from` to `to`, in radians.
float AngleBetween(float from, float to) {
    // fmod keeps the sign of its dividend, hence the correction below. From 3.0 to -3.0: -2.86
    // becomes 3.43, less pi gives 0.28, the short way across the seam instead of -6.
    float d = std::fmod(to - from + kPi, 2.0f * kPi);
    if (d < 0.0f) {
        d += 2.0f * kPi;
    }
    return d - kPi;
}

}  // namespace

engine::SceneObject* ChaseCamera::Target() const {
    if (engine::SceneObject* t = target.Get()) {
        return t;
    }
    Vehicle* player = Vehicles(GetEngine()).ActivePlayerVehicle();
    return player ? &player->Owner() : nullptr;
}

void ChaseCamera::WhenEnabled() {
    // Yaw and offset from before a disabled spell are stale; without this the camera would glide
    // in from them.
    _placed = false;
    Vehicles(GetEngine()).Register(*this);
}

void ChaseCamera::WhenDisabled() {
    Vehicles(GetEngine()).Unregister(*this);
}

void ChaseCamera::EveryFrame() {
    const engine::SceneObject* followed = Target();
    if (!followed) {
        return;
    }
    const float dt = GetEngine().GetTime().DeltaTime();
    const engine::Transform& car = followed->GetTransform();
    const glm::vec3 forward = car.Forward();
    // Zero along +z and growing towards +x, which is the convention `behind` undoes with -sin and
    // -cos.
    const float heading = std::atan2(forward.x, forward.z);
    const float back = _backView ? backViewDistance : distance;
    const float up = _backView ? backViewHeight : height;
    // The back view holds on three times as tightly.
    const float tighten = _backView ? 3.0f : 1.0f;
    engine::Transform& self = GetTransform();
    if (!_placed) {
        _yaw = heading;
    } else {
        // The exponential makes the lag independent of the frame rate: at sharpness 3 a 0.02 s
        // frame closes about 6% of the gap, and a zero delta closes none.
        _yaw += AngleBetween(_yaw, heading) * (1.0f - std::exp(-turnSharpness * tighten * dt));
    }
    const glm::vec3 carPosition = car.Position();
    const glm::vec3 behind(-std::sin(_yaw), 0.0f, -std::cos(_yaw));
    // Smoothed relative to the car, so the camera keeps its distance at any speed.
    const glm::vec3 wanted = behind * back + glm::vec3(0.0f, up, 0.0f);
    _offset = _placed ? glm::mix(_offset, wanted, 1.0f - std::exp(-followSharpness * tighten * dt)) : wanted;
    // Set only after both the yaw and the offset have read it, since each must take its target
    // value directly on the first frame.
    _placed = true;
    const glm::vec3 position = carPosition + _offset;
    const glm::vec3 look = carPosition + glm::vec3(0.0f, lookHeight, 0.0f) - position;
    // With the camera practically on the look point there is no direction to normalize, so only
    // the position moves and the old rotation stays.
    if (glm::length(look) < 1e-4f) {
        self.SetPosition(position);
        return;
    }
    self.SetPose(position, glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace qm::vehicle

/*
 * Turns pointer movement round the wheel's centre into an angle, and that angle into steering.
 * Press and drag keep `_last`, from which TurnTo measures each small turn; once `_held` is false,
 * EveryFrame winds `_angle` back to zero. Show then draws the wheel and passes the steering on, so
 * it runs after every change of angle.
 */
#include "packages/vehicle/controls/steering_wheel_control.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "engine/ui/ui_rect.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

namespace {

constexpr float kPi = 3.14159265f;
// Pixels from the centre within which the pointer's angle is too unsteady to steer by.
constexpr float kDeadRadius = 8.0f;

}  // namespace

float SteeringWheelControl::Steer() const {
    // An angle of 225 with a `maxAngle` of 450 steers 0.5; a `maxAngle` of zero steers nothing
    // rather than dividing by it.
    return maxAngle > 0.0f ? std::clamp(_angle / maxAngle, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheelControl::WhenPressed(const engine::PointerData& pointer) {
    Selectable::WhenPressed(pointer);
    _held = true;
    // Turning is measured from the grab point, so the wheel does not jump to the finger.
    _last = pointer.position;
}

void SteeringWheelControl::WhenReleased(const engine::PointerData& pointer) {
    Selectable::WhenReleased(pointer);
    _held = false;
}

void SteeringWheelControl::WhileDragged(const engine::PointerData& pointer) {
    // A drag that carries on after a focus change takes hold of the wheel again.
    _held = true;
    TurnTo(pointer.position);
}

void SteeringWheelControl::WhenDragEnded(const engine::PointerData&) {
    _held = false;
}

void SteeringWheelControl::TurnTo(glm::vec2 position) {
    const engine::UiRect* rect = engine::FindUiRect(Owner());
    const glm::vec2 centre = rect ? rect->WorldCenter() : glm::vec2(0.0f);
    const glm::vec2 from = _last - centre;
    const glm::vec2 to = position - centre;
    // Stored before the dead zone check, so a pointer that crosses the centre resumes from its
    // latest place and the wheel does not leap.
    _last = position;
    if (glm::length(from) < kDeadRadius || glm::length(to) < kDeadRadius) {
        return;
    }
    float turn = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    // atan2 jumps at half a turn: going from 170 to -170 degrees gives -340, which the correction
    // makes 20.
    if (turn > kPi) {
        turn -= 2.0f * kPi;
    } else if (turn < -kPi) {
        turn += 2.0f * kPi;
    }
    // Screen y points up, so a clockwise drag is a negative angle: a turn to the right.
    _angle = std::clamp(_angle - glm::degrees(turn), -maxAngle, maxAngle);
    Show();
}

void SteeringWheelControl::Show() {
    VehicleManager& vehicles = Vehicles(GetEngine());
    float shown = _angle;
    // Left alone, it turns with whatever else steers the car (keys, a pad), so the screen shows it.
    if (!_held && _angle == 0.0f) {
        if (const Vehicle* car = vehicles.ActivePlayerVehicle()) {
            shown = car->AppliedInput().steer * maxAngle;
        }
    }
    GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-shown), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Steer() comes from `_angle`, not from `shown`; otherwise the car's own steering would be fed
    // back as on-screen input.
    vehicles.SetOnScreenInput(this, DriveAxis::Steer, Steer());
}

void SteeringWheelControl::EveryFrame() {
    if (!_held && _angle != 0.0f) {
        const float step = returnSpeed * GetEngine().GetTime().UnscaledDeltaTime();
        // The last step lands exactly on zero instead of swinging past it, and Show relies on that
        // exact zero to mirror other devices.
        _angle = std::abs(_angle) <= step ? 0.0f : _angle - std::copysign(step, _angle);
    }
    Show();
}

void SteeringWheelControl::WhenDisabled() {
    Selectable::WhenDisabled();
    _held = false;
    _angle = 0.0f;
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Vehicles(GetEngine()).ClearOnScreenInput(this);
}

void SteeringWheelControl::WhenFocusChanged(bool focused) {
    if (!focused) {
        // The angle is kept, so the wheel winds back over the next frames instead of snapping.
        _held = false;
    }
}

}  // namespace qm::vehicle

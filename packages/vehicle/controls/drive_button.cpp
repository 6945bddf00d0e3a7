/*
 * Feeds a touch button's value to the vehicle manager from press until release, disabling or loss
 * of focus, all of which end in LetGo. Apart from that, each frame compares the player's input
 * with the button's axis and mirrors it in the button's look.
 */
#include "packages/vehicle/controls/drive_button.h"

#include "engine/runtime/engine.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

void DriveButton::WhenPressed(const engine::PointerData& pointer) {
    Selectable::WhenPressed(pointer);
    _held = true;
    // The entry is keyed by this button, so LetGo can withdraw it without touching what other
    // controls feed.
    Vehicles(GetEngine()).SetOnScreenInput(this, axis, value);
}

void DriveButton::WhenReleased(const engine::PointerData& pointer) {
    Selectable::WhenReleased(pointer);
    LetGo();
}

void DriveButton::WhenDisabled() {
    Selectable::WhenDisabled();
    LetGo();
}

void DriveButton::WhenFocusChanged(bool focused) {
    if (!focused) {
        LetGo();
    }
}

void DriveButton::EveryFrame() {
    const VehicleInput input = Vehicles(GetEngine()).PlayerInput();
    float asked = 0.0f;
    switch (axis) {
        case DriveAxis::Throttle:
            asked = input.throttle;
            break;
        case DriveAxis::Brake:
            asked = input.brake;
            break;
        case DriveAxis::Handbrake:
            asked = input.handbrake;
            break;
        case DriveAxis::Steer:
            // Steering is signed, so it is measured towards this button's side: steer -0.8 gives
            // 0.8 on the left button and -0.8 on the right, which stays unlit.
            asked = input.steer * (value < 0.0f ? -1.0f : 1.0f);
            break;
    }
    const bool shown = !_held && asked > 0.5f;
    // Acts on changes only; setting the states every frame would overwrite the hover and press a
    // pointer has given.
    if (shown != _shownByDevice) {
        _shownByDevice = shown;
        SetHovered(shown);
        SetPressed(shown);
    }
}

void DriveButton::LetGo() {
    _held = false;
    Vehicles(GetEngine()).ClearOnScreenInput(this);
}

}  // namespace qm::vehicle

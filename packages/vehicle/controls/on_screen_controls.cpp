/*
 * Polls the vehicle manager's control scheme every frame and switches the two branches of controls
 * only when it differs from the one last applied.
 */
#include "packages/vehicle/controls/on_screen_controls.h"

#include "engine/runtime/engine.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

void OnScreenControls::WhenEnabled() {
    // Forces the first Show through, even when the scheme happens to equal the initial value of
    // `_shown`.
    _applied = false;
    Show(Vehicles(GetEngine()).Scheme());
}

void OnScreenControls::EveryFrame() {
    Show(Vehicles(GetEngine()).Scheme());
}

void OnScreenControls::Show(ControlScheme scheme) {
    if (_applied && scheme == _shown) {
        return;
    }
    _applied = true;
    _shown = scheme;
    // An unset branch is skipped, and the other is still switched.
    if (engine::SceneObject* wheel = steeringWheelControls.Get()) {
        wheel->SetActive(scheme == ControlScheme::SteeringWheel);
    }
    if (engine::SceneObject* buttons = buttonControls.Get()) {
        buttons->SetActive(scheme == ControlScheme::Buttons);
    }
}

}  // namespace qm::vehicle

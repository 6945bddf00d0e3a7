#include "packages/vehicle/controls/drive_button.h"

#include "engine/runtime/engine.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

void DriveButton::WhenPressed(const engine::PointerData& pointer) {
    Selectable::WhenPressed(pointer);
    _held = true;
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

void DriveButton::LetGo() {
    _held = false;
    Vehicles(GetEngine()).ClearOnScreenInput(this);
}

}  // namespace qm::vehicle

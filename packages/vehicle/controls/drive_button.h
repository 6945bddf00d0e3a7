#pragma once

#include "engine/reflect/type_registry.h"
#include "engine/ui/selectable.h"
#include "packages/vehicle/control_scheme.h"

namespace qm::vehicle {

// An on-screen pedal or touch button: while a finger holds it, it feeds `value` to `axis` of
// VehicleManager::OnScreenInput (throttle, brake and handbrake 1; steering buttons -1 for left, 1 for
// right). Several can be held at once, one finger each. It lets go when the application loses the
// focus, since the release of a mouse held down then may never arrive. It shows itself pressed while
// the keyboard or a pad asks the same of the player's car, so the screen shows what the keys do.
class DriveButton final : public engine::Selectable {
  public:
    DriveAxis axis = DriveAxis::Throttle;
    float value = 1.0f;

    bool IsHeld() const { return _held; }

    void Press() override {}
    void WhenPressed(const engine::PointerData& pointer) override;
    void WhenReleased(const engine::PointerData& pointer) override;
    void WhenDisabled() override;
    void WhenFocusChanged(bool focused) override;
    void EveryFrame() override;
    // The player's car is being asked for this button's input by something other than a finger on it.
    bool ShownByDevice() const { return _shownByDevice; }

    static void Reflect(engine::TypeBuilder<DriveButton>& t) {
        t.Field("axis", &DriveButton::axis).Field("value", &DriveButton::value);
    }

  private:
    void LetGo();

    bool _held = false;
    bool _shownByDevice = false;
};

}  // namespace qm::vehicle

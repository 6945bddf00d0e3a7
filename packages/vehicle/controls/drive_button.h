#pragma once

#include "engine/reflect/type_registry.h"
#include "engine/ui/selectable.h"
#include "packages/vehicle/control_scheme.h"

namespace qm::vehicle {

// An on-screen pedal or touch button: while a finger holds it, it feeds `value` to `axis` of
// VehicleManager::OnScreenInput (throttle, brake and handbrake 1; steering buttons -1 for left, 1 for
// right). Several can be held at once, one finger each. It lets go when the application loses the
// focus, since the release of a mouse held down then may never arrive.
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

    static void Reflect(engine::TypeBuilder<DriveButton>& t) {
        t.Field("axis", &DriveButton::axis).Field("value", &DriveButton::value);
    }

  private:
    void LetGo();

    bool _held = false;
};

}  // namespace qm::vehicle

#pragma once

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/ui/selectable.h"

namespace qm::vehicle {

// An on-screen steering wheel: a finger (or the mouse) that grabs it turns it about its centre, up to
// `maxAngle` degrees either way for full lock; let go, it turns back to centre. Its object's rectangle
// turns with it (draw it with an Image on the same object); it feeds the steer of
// VehicleManager::OnScreenInput. Losing the application's focus lets go of it.
class SteeringWheelControl final : public engine::Selectable {
  public:
    float maxAngle = 450.0f;
    // Degrees per second of real time it turns back once let go.
    float returnSpeed = 900.0f;

    // Degrees turned now, positive clockwise (to the right).
    float Angle() const { return _angle; }
    // -1 … 1.
    float Steer() const;
    bool IsHeld() const { return _held; }

    void Press() override {}
    bool TakesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void WhenPressed(const engine::PointerData& pointer) override;
    void WhenReleased(const engine::PointerData& pointer) override;
    void WhileDragged(const engine::PointerData& pointer) override;
    void WhenDragEnded(const engine::PointerData& pointer) override;

    void EveryFrame() override;
    void WhenDisabled() override;
    void WhenFocusChanged(bool focused) override;

    static void Reflect(engine::TypeBuilder<SteeringWheelControl>& t) {
        t.Field("maxAngle", &SteeringWheelControl::maxAngle)
            .Field("returnSpeed", &SteeringWheelControl::returnSpeed);
    }

  private:
    void TurnTo(glm::vec2 position);
    void Show();

    float _angle = 0.0f;
    bool _held = false;
    glm::vec2 _last{0.0f};
};

}  // namespace qm::vehicle

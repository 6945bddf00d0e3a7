#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Vanishes (deactivates its own object) when the car, tagged "Car", drives into it. Counts nothing.
class Coin : public engine::Component {
  public:
    void WhenTriggerEntered(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<Coin>&) {}
};

}  // namespace qm::game

#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Vanishes (deactivates its own object) when the car, tagged "Car", drives into it. Counts nothing.
class Checkpoint : public engine::Component {
  public:
    void WhenTriggerEntered(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<Checkpoint>&) {}
};

}  // namespace qm::game

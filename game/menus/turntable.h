#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Turns its object about the vertical axis at a steady rate: a showroom's slow orbit.
class Turntable final : public engine::Component {
  public:
    float degreesPerSecond = 10.0f;

    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<Turntable>& t) {
        t.Field("degreesPerSecond", &Turntable::degreesPerSecond);
    }
};

}  // namespace qm::game

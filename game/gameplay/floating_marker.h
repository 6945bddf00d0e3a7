#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A marker that hovers over what it points at: it bobs `height` metres up and down about where it
// was authored, once every `period` seconds, and turns about the vertical at `degreesPerSecond`.
class FloatingMarker : public engine::Component {
  public:
    float height = 0.25f;
    float period = 1.6f;
    float degreesPerSecond = 90.0f;

    void WhenStarted() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<FloatingMarker>& t) {
        t.Field("height", &FloatingMarker::height)
            .Field("period", &FloatingMarker::period)
            .Field("degreesPerSecond", &FloatingMarker::degreesPerSecond);
    }

  private:
    glm::vec3 _rest{0.0f};
    double _elapsed = 0.0;
};

}  // namespace qm::game

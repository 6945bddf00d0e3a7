#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// A cone of light along the object's forward (+z), for headlights: `spotAngle` is the full opening in
// degrees; `softness` (0..1) is the part of it that fades out towards the edge.
class SpotLight final : public Component {
  public:
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 2.0f;
    float range = 25.0f;
    float spotAngle = 50.0f;
    float softness = 0.4f;

    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<SpotLight>& t) {
        t.Field("color", &SpotLight::color)
            .Field("intensity", &SpotLight::intensity)
            .Field("range", &SpotLight::range)
            .Field("spotAngle", &SpotLight::spotAngle)
            .Field("softness", &SpotLight::softness);
    }
};

}  // namespace qm::engine

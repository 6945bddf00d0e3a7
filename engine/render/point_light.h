#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// Light from a point in every direction (street lamps), fading to nothing at `range` metres.
class PointLight final : public Component {
  public:
    Color color{1.0f, 0.85f, 0.6f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;

    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<PointLight>& t) {
        t.Field("color", &PointLight::color)
            .Field("intensity", &PointLight::intensity)
            .Field("range", &PointLight::range);
    }
};

}  // namespace qm::engine

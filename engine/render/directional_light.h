#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// Sunlight or moonlight: parallel rays travelling along the object's forward (+z). The first enabled
// one of the scene lights it (and casts the shadows, from quality level 4 up).
class DirectionalLight final : public Component {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    // Multiplies the colour; 1 is a clear midday sun.
    float intensity = 1.0f;
    bool castShadows = true;

    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<DirectionalLight>& t) {
        t.Field("color", &DirectionalLight::color)
            .Field("intensity", &DirectionalLight::intensity)
            .Field("castShadows", &DirectionalLight::castShadows);
    }
};

}  // namespace qm::engine

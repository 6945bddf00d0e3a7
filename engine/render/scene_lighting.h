#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// Per-scene surroundings: light that comes from everywhere (sky above, ground bounce below), fog
// that thickens with distance, and optionally the sky itself, so that one scene can be day and
// another night whatever camera looks at them.
class SceneLighting final : public Component {
  public:
    Color ambientSky{0.55f, 0.62f, 0.75f, 1.0f};
    Color ambientGround{0.35f, 0.33f, 0.3f, 1.0f};
    float ambientIntensity = 0.5f;
    Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
    // Exponential-squared fog per metre; 0 for none (0.01 hides things at about 200 m).
    float fogDensity = 0.004f;
    // Replaces the camera's sky gradient.
    bool overrideSky = false;
    Color skyTop{0.23f, 0.46f, 0.82f, 1.0f};
    Color skyHorizon{0.72f, 0.84f, 0.95f, 1.0f};
    // Brightness of stars in the upper sky, 0..1 (night).
    float stars = 0.0f;

    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<SceneLighting>& t) {
        t.Field("ambientSky", &SceneLighting::ambientSky)
            .Field("ambientGround", &SceneLighting::ambientGround)
            .Field("ambientIntensity", &SceneLighting::ambientIntensity)
            .Field("fogColor", &SceneLighting::fogColor)
            .Field("fogDensity", &SceneLighting::fogDensity)
            .Field("overrideSky", &SceneLighting::overrideSky)
            .Field("skyTop", &SceneLighting::skyTop)
            .Field("skyHorizon", &SceneLighting::skyHorizon)
            .Field("stars", &SceneLighting::stars);
    }
};

}  // namespace qm::engine

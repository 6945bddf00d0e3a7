#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// Put in a scene whose 3D view only moves slowly (a car turning on a turntable behind the menus):
// while it runs, a frame in which only the 3D view changed is drawn at most `framesPerSecond`
// times a second, while a change of the UI is still drawn at once. On a software rasteriser a full
// redraw of the view every frame costs several cores.
class SceneRedrawRate final : public Component {
  public:
    float framesPerSecond = 30.0f;

    void WhenEnabled() override { Apply(framesPerSecond); }
    // A window opened after the scene was enabled gets the rate too.
    void WhenStarted() override { Apply(framesPerSecond); }
    void WhenDisabled() override { Apply(0.0f); }

    static void Reflect(TypeBuilder<SceneRedrawRate>& t) {
        t.Field("framesPerSecond", &SceneRedrawRate::framesPerSecond);
    }

  private:
    void Apply(float perSecond);
};

}  // namespace qm::engine

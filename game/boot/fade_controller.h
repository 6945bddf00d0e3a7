#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/ui/image.h"
#include "game/core/fade_event_channel_so.h"

namespace qm::game {

// Turns a full-screen image towards the colour of each fade request: opaque black to hide a scene
// change, transparent to show the new scene. Fades run on game time with the default ease
// (out-quad) and are blendable, so a fade requested while another runs adds to it. The image keeps
// whatever colour the last fade left.
class FadeController : public engine::Component {
  public:
    // Above all other UI; transparent when idle.
    engine::Ref<engine::Image> fadeImage;
    engine::AssetRef<FadeEventChannelSO> fadeChannel;

    void WhenEnabled() override;
    void WhenDisabled() override;

    // Tweens the image's colour from what it is now to `color` over `duration` seconds. The
    // direction comes from the colour alone; `fadeIn` is not consulted.
    void Fade(bool fadeIn, float duration, engine::Color color);

    static void Reflect(engine::TypeBuilder<FadeController>& t) {
        t.Field("fadeImage", &FadeController::fadeImage).Field("fadeChannel", &FadeController::fadeChannel);
    }
};

}  // namespace qm::game

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace qm::game {

// A small sign of life over the screen fade: once the fade has covered the screen for
// `delaySeconds` of real time (a scene change in progress), the spinner's group fades in and its
// object turns; it hides again as soon as the fade starts to lift. Real time, so a change made from
// the pause window (time scale 0) spins too.
class FadeSpinner : public engine::Component {
  public:
    engine::Ref<engine::Image> _fadeImage;
    // On this object: its alpha shows or hides the spinner.
    engine::Ref<engine::CanvasGroup> _group;
    float delaySeconds = 0.3f;
    float degreesPerSecond = 300.0f;

    void EveryFrame() override;
    bool Showing() const { return _shown > 0.0f; }

    static void Reflect(engine::TypeBuilder<FadeSpinner>& t) {
        t.Field("_fadeImage", &FadeSpinner::_fadeImage)
            .Field("_group", &FadeSpinner::_group)
            .Field("delaySeconds", &FadeSpinner::delaySeconds)
            .Field("degreesPerSecond", &FadeSpinner::degreesPerSecond);
    }

  private:
    float _covered = 0.0f;
    float _shown = 0.0f;
    float _angle = 0.0f;
};

}  // namespace qm::game

#include "game/boot/fade_spinner.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void FadeSpinner::EveryFrame() {
    const float dt = GetEngine().GetTime().UnscaledDeltaTime();
    const engine::Image& fade = *_fadeImage;
    const bool covered = fade.Owner().IsLive() && fade.color.a >= 0.99f;
    _covered = covered ? _covered + dt : 0.0f;
    // Fades in over a fifth of a second once due; gone at once when the fade lifts.
    _shown = _covered >= delaySeconds ? std::min(1.0f, _shown + dt * 5.0f) : 0.0f;
    _group->alpha = _shown;
    _angle = _shown > 0.0f ? _angle + degreesPerSecond * dt : 0.0f;
    GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-_angle), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace qm::game

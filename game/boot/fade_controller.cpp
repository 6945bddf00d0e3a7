/*
 * Listens to the fade channel only between enable and disable, and hands each request's colour and
 * duration to a blendable tween on the image.
 */
#include "game/boot/fade_controller.h"

#include "packages/tween/ui_tweens.h"

namespace qm::game {

void FadeController::WhenEnabled() {
    fadeChannel->OnEventRaised.Subscribe(this, &FadeController::Fade);
}

void FadeController::WhenDisabled() {
    fadeChannel->OnEventRaised.Unsubscribe(this, &FadeController::Fade);
}

void FadeController::Fade(bool /*fadeIn*/, float duration, engine::Color color) {
    tween::BlendableColorTo(*fadeImage, color, duration);
}

}  // namespace qm::game

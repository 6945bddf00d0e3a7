/*
 * Moves the loading bar each frame towards a target made from the loader's progress and a timed
 * wait; toggling the screen resets both bar and timer.
 */
#include "game/boot/loading_interface_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void LoadingInterfaceController::WhenEnabled() {
    toggleLoadingScreen->OnEventRaised.Subscribe(this, &LoadingInterfaceController::ToggleLoadingScreen);
}

void LoadingInterfaceController::WhenDisabled() {
    toggleLoadingScreen->OnEventRaised.Unsubscribe(this, &LoadingInterfaceController::ToggleLoadingScreen);
}

void LoadingInterfaceController::ToggleLoadingScreen(bool state) {
    isActive = state;
    loadingInterface->SetActive(state);
    loadingFillImage->fillAmount = 0.0f;
    elapsedTime = 0.0f;
}

void LoadingInterfaceController::EveryFrame() {
    if (!isActive) {
        return;
    }
    const float delta = GetEngine().GetTime().DeltaTime();
    const float progress = sceneLoader->sceneLoadProgress;
    // Exact comparison works because the loader assigns 1.0 itself once the scene has loaded.
    if (progress == 1.0f) {
        elapsedTime = std::clamp(elapsedTime + delta, 0.0f, std::max(waitTime, 0.0f));
    }
    // A settling wait of no length counts as over, rather than dividing by zero.
    const float settled = waitTime > 0.0f ? elapsedTime / waitTime : 1.0f;
    // With a wait of 2 s, progress 0.9 gives 0.45; full progress and 0.5 s waited give 0.5 + 0.125
    // = 0.625.
    finalValue = 0.5f * progress + 0.5f * settled;

    float& fill = loadingFillImage->fillAmount;
    // Within one step of the target the bar lands on it, so it never overshoots and jitters.
    if (std::fabs(finalValue - fill) <= delta) {
        fill = finalValue;
    } else {
        fill += finalValue > fill ? delta : -delta;
    }
}

}  // namespace qm::game

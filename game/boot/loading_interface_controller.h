#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/image.h"
#include "game/boot/scene_loader.h"
#include "game/core/bool_event_channel_so.h"

namespace qm::game {

// Shows and hides the loading screen on request and fills its bar while it is shown: the first half
// follows the loader's progress, the second half the settling wait after the load. The bar trails
// its target at no more than one full bar per second of game time.
class LoadingInterfaceController : public engine::Component {
  public:
    // The loader whose sceneLoadProgress the bar follows.
    engine::Ref<SceneLoader> sceneLoader;
    // Drawn partly filled; its fill amount (0..1) is the bar.
    engine::Ref<engine::Image> loadingFillImage;
    // The loading screen, hidden as authored.
    engine::Ref<engine::SceneObject> loadingInterface;
    // Show (true) and hide (false) requests.
    engine::AssetRef<BoolEventChannelSO> toggleLoadingScreen;
    bool isActive = false;
    // Seconds of settling wait that the bar's second half covers (the loader's wait).
    float waitTime = 2.0f;
    // Seconds counted since the load reached full progress, 0..waitTime.
    float elapsedTime = 0.0f;
    // The bar's current target, 0..1.
    float finalValue = 0.0f;

    void WhenEnabled() override;
    void WhenDisabled() override;
    void EveryFrame() override;

    // Shows or hides the loading screen; either way the bar restarts from empty.
    void ToggleLoadingScreen(bool state);

    static void Reflect(engine::TypeBuilder<LoadingInterfaceController>& t) {
        t.Field("sceneLoader", &LoadingInterfaceController::sceneLoader)
            .Field("loadingFillImage", &LoadingInterfaceController::loadingFillImage)
            .Field("loadingInterface", &LoadingInterfaceController::loadingInterface)
            .Field("toggleLoadingScreen", &LoadingInterfaceController::toggleLoadingScreen)
            .Field("isActive", &LoadingInterfaceController::isActive)
            .Field("waitTime", &LoadingInterfaceController::waitTime)
            .Field("elapsedTime", &LoadingInterfaceController::elapsedTime)
            .Field("finalValue", &LoadingInterfaceController::finalValue)
            .Operation("ToggleLoadingScreen", &LoadingInterfaceController::ToggleLoadingScreen);
    }
};

}  // namespace qm::game

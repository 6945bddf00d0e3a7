#pragma once

#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

class GameSceneSO;

// Carries scene-load requests (scene, show the loading screen, fade the screen) to the scene
// loader. The scene is passed for the call's duration; a receiver that keeps it holds an AssetRef.
class LoadEventChannelSO : public engine::DataAsset {
  public:
    static constexpr const char* kNobodyListening =
        "A Scene loading was requested, but nobody picked it up. Check why there is no SceneLoader already "
        "present, and make sure it's listening on this Load Event channel.";

    engine::CallbackList<void(GameSceneSO*, bool, bool)> OnLoadingRequested{"OnLoadingRequested"};

    // Calls every registration with the arguments unchanged; with none, logs kNobodyListening at
    // information level instead.
    void RaiseEvent(GameSceneSO* sceneToLoad, bool showLoadingScreen, bool fadeScreen);

    // Raised from outside as (scene asset, bool, bool); the scene may be null.
    static void RaiseFromArguments(LoadEventChannelSO& self, const std::vector<engine::RaiseArgument>& args);

    static void Reflect(engine::TypeBuilder<LoadEventChannelSO>& t) { t.Raise(&RaiseFromArguments); }
};

}  // namespace qm::game

#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "game/boot/game_scene_so.h"
#include "game/core/bool_event_channel_so.h"
#include "game/core/fade_event_channel_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/void_event_channel_so.h"

namespace qm::engine {
class SceneOperation;
}

namespace qm::game {

// The only component that loads and unloads content scenes. A change: fade out and show the
// loading screen (as requested); after fadeDuration of real time unload the content scene loaded
// last and load the requested one with activation held; once loaded, wait 2 s of real time;
// activate; make it the active scene; hide the loading screen, fade in and raise onSceneReady.
// Requests that arrive during a change are dropped. A scene that cannot be loaded (not in the build
// list, or refused content) ends the change: an error names it, the loading screen is hidden and
// the screen faded in as requested, no scene-ready is raised, and the next request is accepted.
// A name missing from the build list is caught before anything is unloaded; refused content shows
// only at activation, when the previous scene is already gone (currentlyLoadedScene is then none).
// So that the player is never left with no content scene, a refused scene is followed by a change to
// fallbackScene (the main menu, unless that is what was refused), where openFailedNotice is shown for
// noticeSeconds of real time.
class SceneLoader : public engine::Component {
  public:
    // Real time between a scene reaching 0.9 and its activation.
    static constexpr double kSettlingSeconds = 2.0;

    // Progress of the change under way, 0..1, read every frame by the loading screen: 0 from the
    // moment a request is accepted until its load begins to advance.
    float sceneLoadProgress = 0.0f;
    engine::AssetRef<LoadEventChannelSO> loadSceneChannel;
    engine::AssetRef<BoolEventChannelSO> toggleLoadingScreen;
    engine::AssetRef<FadeEventChannelSO> fadeRequestChannel;
    engine::AssetRef<VoidEventChannelSO> onSceneReady;
    engine::AssetRef<GameSceneSO> sceneToLoad;
    // The content scene this loader loaded last; none until its first load completes.
    engine::AssetRef<GameSceneSO> currentlyLoadedScene;
    bool showLoadingScreen = false;
    bool shouldFadeScreen = false;
    // Seconds of each fade and of the real-time wait before unloading.
    float fadeDuration = 0.5f;
    // From accepting a request until its scene is active (or the change is abandoned).
    bool isLoading = false;
    // Where a refused scene leaves the player, and what tells them the level could not be opened.
    engine::AssetRef<GameSceneSO> fallbackScene;
    engine::Ref<engine::SceneObject> openFailedNotice;
    float noticeSeconds = 5.0f;

    void WhenEnabled() override;
    void WhenDisabled() override;

    void SetupSceneLoad(GameSceneSO* locationToLoad, bool showLoading, bool fadeScreen);
    void OnNewSceneLoaded(engine::SceneOperation& operation);

    // The error logged when a change is abandoned: Scene "<name>" could not be loaded; ...
    static std::string LoadFailedMessage(const std::string& sceneName);

    static void Reflect(engine::TypeBuilder<SceneLoader>& t) {
        t.Field("sceneLoadProgress", &SceneLoader::sceneLoadProgress)
            .Field("loadSceneChannel", &SceneLoader::loadSceneChannel)
            .Field("toggleLoadingScreen", &SceneLoader::toggleLoadingScreen)
            .Field("fadeRequestChannel", &SceneLoader::fadeRequestChannel)
            .Field("onSceneReady", &SceneLoader::onSceneReady)
            .Field("sceneToLoad", &SceneLoader::sceneToLoad)
            .Field("currentlyLoadedScene", &SceneLoader::currentlyLoadedScene)
            .Field("showLoadingScreen", &SceneLoader::showLoadingScreen)
            .Field("shouldFadeScreen", &SceneLoader::shouldFadeScreen)
            .Field("fadeDuration", &SceneLoader::fadeDuration)
            .Field("isLoading", &SceneLoader::isLoading)
            .Field("fallbackScene", &SceneLoader::fallbackScene)
            .Field("openFailedNotice", &SceneLoader::openFailedNotice)
            .Field("noticeSeconds", &SceneLoader::noticeSeconds);
    }

  private:
    engine::Routine UnloadPreviousScene();
    engine::Routine LoadNewScene();
    bool CanLoad(const GameSceneSO* scene) const;
    void AbandonSceneLoad();
    engine::Routine ShowOpenFailedNotice();

    bool _fellBack = false;
};

}  // namespace qm::game

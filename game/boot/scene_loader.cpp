#include "game/boot/scene_loader.h"

#include <fmt/format.h>

#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"

namespace qm::game {

namespace {
constexpr float kLoadedAwaitingActivation = 0.9f;
}

void SceneLoader::WhenEnabled() {
    loadSceneChannel->OnLoadingRequested.Subscribe(this, &SceneLoader::SetupSceneLoad);
}

void SceneLoader::WhenDisabled() {
    loadSceneChannel->OnLoadingRequested.Unsubscribe(this, &SceneLoader::SetupSceneLoad);
}

std::string SceneLoader::LoadFailedMessage(const std::string& sceneName) {
    return fmt::format("Scene \"{}\" could not be loaded; the scene change was abandoned.", sceneName);
}

void SceneLoader::SetupSceneLoad(GameSceneSO* locationToLoad, bool showLoading, bool fadeScreen) {
    if (isLoading) {
        return;
    }
    sceneToLoad.Reset(locationToLoad);
    showLoadingScreen = showLoading;
    shouldFadeScreen = fadeScreen;
    isLoading = true;
    // The progress of the previous change must not show while this one fades out.
    sceneLoadProgress = 0.0f;
    StartRoutine(UnloadPreviousScene());
}

engine::Routine SceneLoader::UnloadPreviousScene() {
    if (shouldFadeScreen) {
        fadeRequestChannel->FadeOut(fadeDuration);
    }
    if (showLoadingScreen) {
        toggleLoadingScreen->RaiseEvent(true);
    }
    // Real time: a change asked for while the game is paused (time scale 0) must still happen.
    co_await engine::WaitRealSeconds{fadeDuration};

    // Checked before anything is unloaded, so a bad name leaves the current scene in place.
    if (!CanLoad(sceneToLoad.Get())) {
        AbandonSceneLoad();
        co_return;
    }
    if (const GameSceneSO* previous = currentlyLoadedScene.Get()) {
        GetEngine().Scenes().UnloadSceneAsync(previous->sceneName);
    }
    StartRoutine(LoadNewScene());
}

engine::Routine SceneLoader::LoadNewScene() {
    engine::Engine& engine = GetEngine();
    const std::shared_ptr<engine::SceneOperation> operation =
        engine.Scenes().LoadSceneAsync(sceneToLoad->sceneName);
    operation->SetActivationAllowed(false);
    // This loader may be gone by the time the scene completes.
    engine::Ref<SceneLoader> self(this);
    engine::Log& log = engine.GetLog();
    operation->OnCompleted([self, &log](engine::SceneOperation& done) {
        SceneLoader* loader = self.Get();
        if (!loader) {
            return;
        }
        engine::Guarded(
            log, [loader] { return loader->DebugPath(); }, "OnNewSceneLoaded",
            [&] { loader->OnNewSceneLoaded(done); });
    });

    sceneLoadProgress = 0.0f;
    while (true) {
        sceneLoadProgress = operation->Progress();
        if (sceneLoadProgress >= kLoadedAwaitingActivation || operation->IsDone()) {
            break;
        }
        co_await engine::NextFrame{};
    }
    if (!operation->Failed()) {
        sceneLoadProgress = 1.0f;
        co_await engine::WaitRealSeconds{kSettlingSeconds};
        operation->SetActivationAllowed(true);
        // Success completes in OnNewSceneLoaded; refused content only shows as a failed operation.
        // The predicate captures a plain pointer (the frame keeps the operation): g++ 12 destroys
        // captured values of a co_await temporary twice.
        const engine::SceneOperation* pending = operation.get();
        co_await engine::WaitUntil{[pending] { return pending->IsDone(); }};
    }
    if (operation->Failed()) {
        // Whatever was loaded before is being unloaded by now.
        currentlyLoadedScene.Reset();
        GameSceneSO* refused = sceneToLoad.Get();
        GameSceneSO* fallback = fallbackScene.Get();
        if (fallback && fallback != refused && CanLoad(fallback)) {
            GetEngine().GetLog().Error(LoadFailedMessage(refused->sceneName));
            GetEngine().GetLog().Info(fmt::format("Opening \"{}\" instead.", fallback->sceneName));
            isLoading = false;
            _fellBack = true;
            SetupSceneLoad(fallback, showLoadingScreen, shouldFadeScreen);
            co_return;
        }
        AbandonSceneLoad();
    }
}

engine::Routine SceneLoader::ShowOpenFailedNotice() {
    openFailedNotice->SetActive(true);
    co_await engine::WaitRealSeconds{noticeSeconds};
    openFailedNotice->SetActive(false);
}

void SceneLoader::OnNewSceneLoaded(engine::SceneOperation& operation) {
    currentlyLoadedScene.Reset(sceneToLoad.Get());
    // Before the new scene's start step, so that objects it creates at start belong to it.
    GetEngine().Scenes().SetActiveScene(operation.LoadedScene());
    isLoading = false;
    if (showLoadingScreen) {
        toggleLoadingScreen->RaiseEvent(false);
    }
    if (shouldFadeScreen) {
        fadeRequestChannel->FadeIn(fadeDuration);
    }
    onSceneReady->RaiseEvent();
    if (_fellBack) {
        _fellBack = false;
        if (openFailedNotice.Get()) {
            StartRoutine(ShowOpenFailedNotice());
        }
    }
}

bool SceneLoader::CanLoad(const GameSceneSO* scene) const {
    return scene && GetEngine().Scenes().BuildIndexOf(scene->sceneName) >= 0;
}

void SceneLoader::AbandonSceneLoad() {
    const GameSceneSO* scene = sceneToLoad.Get();
    GetEngine().GetLog().Error(LoadFailedMessage(scene ? scene->sceneName : std::string("(none)")));
    isLoading = false;
    if (showLoadingScreen) {
        toggleLoadingScreen->RaiseEvent(false);
    }
    if (shouldFadeScreen) {
        fadeRequestChannel->FadeIn(fadeDuration);
    }
}

}  // namespace qm::game

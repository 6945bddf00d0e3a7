/*
 * Runs the boot sequence: creation installs the game services and applies the project settings,
 * start begins an asynchronous load, and its completion either goes on to the menu or shows the
 * consent panel. Accepting there stores the consent key and joins the same path to the menu, while
 * declining quits.
 */
#include "game/boot/initialization_loader.h"

#include "engine/core/guard.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_services.h"
#include "game/core/preference_keys.h"

namespace qm::game {

namespace {
constexpr int kStartupSceneIndex = 0;
}

void InitializationLoader::WhenCreated() {
    GameServices& services = GameServices::Install(GetEngine());
    services.ApplySettings(*projectSettings);
}

void InitializationLoader::WhenStarted() {
    engine::Engine& engine = GetEngine();
    engine.App().SetTargetFrameRate(kTargetFrameRate);
    auto operation = engine.Scenes().LoadSceneAsync(persistentManagersScene->sceneName);
    // The weak self-reference covers a start-up scene unloaded before the managers finish loading.
    engine::Ref<InitializationLoader> self(this);
    // Fetched now, so the callback holds the log itself and needs no loader to reach it.
    engine::Log& log = engine.GetLog();
    operation->OnCompleted([self, &log](engine::SceneOperation& done) {
        InitializationLoader* loader = self.Get();
        if (!loader) {
            return;
        }
        engine::Guarded(
            log, [loader] { return loader->DebugPath(); }, "CheckPrivacyPolicyConsent",
            [&] { loader->CheckPrivacyPolicyConsent(done); });
    });
}

void InitializationLoader::CheckPrivacyPolicyConsent(engine::SceneOperation&) {
    // Only the key's presence counts, not its value: once anything is stored under it, later
    // starts skip the panel.
    if (GetEngine().Prefs().HasKey(PreferenceKeys::kPrivacyPolicyConsent)) {
        LoadMainMenu();
        return;
    }
    GetEngine().GetLog().Info(kAwaitingConsent);
    privacyPolicyPanel->SetActive(true);
}

void InitializationLoader::LoadMainMenu() {
    // Raised before the unload is requested, while this component, which holds the channel and
    // menu references, still belongs to a loaded scene.
    loadSceneChannel->RaiseEvent(menuScene.Get(), true, false);
    GetEngine().Scenes().UnloadSceneAsync(kStartupSceneIndex);
}

void InitializationLoader::AcceptPrivacyPolicy() {
    GetEngine().Prefs().SetInt(PreferenceKeys::kPrivacyPolicyConsent, 1);
    LoadMainMenu();
}

void InitializationLoader::DeclinePrivacyPolicy() {
    GetEngine().App().Quit();
}

void InitializationLoader::GoToPrivacyPolicy() {
    GetEngine().App().OpenAddress(projectSettings->privacyPolicyAddress);
}

}  // namespace qm::game

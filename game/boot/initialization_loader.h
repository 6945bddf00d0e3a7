#pragma once

#include "engine/assets/project_settings.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "game/boot/game_scene_so.h"
#include "game/core/load_event_channel_so.h"

namespace qm::engine {
class SceneOperation;
}

namespace qm::game {

// The start-up scene's one component: brings up the persistent-managers scene, asks once for
// consent to the privacy policy, then requests the main menu and unloads the start-up scene.
class InitializationLoader : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr const char* kAwaitingConsent = "Waiting for the player to accept the privacy policy.";

    engine::AssetRef<GameSceneSO> persistentManagersScene;
    engine::AssetRef<GameSceneSO> menuScene;
    // The consent window, authored inactive.
    engine::Ref<engine::SceneObject> privacyPolicyPanel;
    engine::AssetRef<LoadEventChannelSO> loadSceneChannel;
    // The privacy-policy address and the identity the application services need.
    engine::AssetRef<engine::ProjectSettings> projectSettings;

    void WhenCreated() override;
    void WhenStarted() override;

    // Consent window buttons.
    void AcceptPrivacyPolicy();
    void DeclinePrivacyPolicy();
    // Opens the privacy-policy page in the system browser; the window stays open.
    void GoToPrivacyPolicy();

    // Runs when the persistent-managers scene has loaded.
    void CheckPrivacyPolicyConsent(engine::SceneOperation& operation);
    // Requests the main menu (loading screen, no fade) and unloads the start-up scene (build index 0).
    void LoadMainMenu();

    static void Reflect(engine::TypeBuilder<InitializationLoader>& t) {
        t.Field("persistentManagersScene", &InitializationLoader::persistentManagersScene)
            .Field("menuScene", &InitializationLoader::menuScene)
            .Field("privacyPolicyPanel", &InitializationLoader::privacyPolicyPanel)
            .Field("loadSceneChannel", &InitializationLoader::loadSceneChannel)
            .Field("projectSettings", &InitializationLoader::projectSettings)
            .Operation("AcceptPrivacyPolicy", &InitializationLoader::AcceptPrivacyPolicy)
            .Operation("DeclinePrivacyPolicy", &InitializationLoader::DeclinePrivacyPolicy)
            .Operation("GoToPrivacyPolicy", &InitializationLoader::GoToPrivacyPolicy);
    }
};

}  // namespace qm::game

#pragma once

#include <string>

#include "engine/assets/project_settings.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/boot/game_scene_so.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/void_event_channel_so.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The hub of the main-menu scene. It comes in by fading alone at full size (0.35 s), asks for the
// small banner once per visit of the scene, and pays 100 coins for a rewarded advertisement that
// pays out while it is enabled. Its panels (settings, daily rewards, exit, rate-us) are switched on
// and off without animation, independently of one another.
class MainMenuManager final : public AnimatedWindow {
  public:
    static constexpr float kFadeSeconds = 0.35f;
    static constexpr int kRewardedCoins = 100;

    engine::AssetRef<DataControllerSO> _dataController;
    engine::AssetRef<GameSceneSO> _freeRoamDayScene;
    engine::Ref<engine::SceneObject> _background;
    engine::Ref<engine::SceneObject> _carSelectionMenu;
    // The window's own canvas group; the fade-in restores what a close left at 0.
    engine::Ref<engine::CanvasGroup> _thisMenu;
    engine::Ref<engine::SceneObject> _settingsPanel;
    engine::Ref<engine::SceneObject> _dailyRewardsPanel;
    engine::Ref<engine::SceneObject> _exitPanel;
    engine::Ref<engine::SceneObject> _rateUsPanel;
    engine::AssetRef<VoidEventChannelSO> _showSmallBannerAdChannel;
    engine::AssetRef<VoidEventChannelSO> _showRewardedAdChannel;
    engine::AssetRef<LoadEventChannelSO> _loadSceneChannel;
    engine::AssetRef<VoidEventChannelSO> _rewardedAdCompleteChannel;
    // The package identifier, the privacy-policy address and the developer id of the store page.
    engine::AssetRef<engine::ProjectSettings> projectSettings;

    void WhenEnabled() override;
    void WhenDisabled() override;
    void WhenStarted() override;

    void GoToCarSelectionMenu();
    void StartFreeRoamMode();
    void ShowRewardedAd();
    void ToggleSettingsPanel(bool state);
    void ToggleDailyRewardsPanel(bool state);
    void ToggleExitPanel(bool state);
    void ToggleRateUsPanel(bool state);
    void QuitGame();
    void RateGame();
    void GoToPrivacyPolicy();
    void OpenMoreGames();

    // "market://details?id=" and the package identifier.
    static std::string RateAddress(const std::string& packageIdentifier);
    // The store's page of the maker's apps: the host of `storeAddress` (the store's web host, or any
    // address on it), then "/store/apps/dev?id=" and the developer id.
    static std::string MoreGamesAddress(const std::string& storeAddress, const std::string& developerId);

    static void Reflect(engine::TypeBuilder<MainMenuManager>& t) {
        t.Field("_dataController", &MainMenuManager::_dataController)
            .Field("_freeRoamDayScene", &MainMenuManager::_freeRoamDayScene)
            .Field("_background", &MainMenuManager::_background)
            .Field("_carSelectionMenu", &MainMenuManager::_carSelectionMenu)
            .Field("_thisMenu", &MainMenuManager::_thisMenu)
            .Field("_settingsPanel", &MainMenuManager::_settingsPanel)
            .Field("_dailyRewardsPanel", &MainMenuManager::_dailyRewardsPanel)
            .Field("_exitPanel", &MainMenuManager::_exitPanel)
            .Field("_rateUsPanel", &MainMenuManager::_rateUsPanel)
            .Field("_showSmallBannerAdChannel", &MainMenuManager::_showSmallBannerAdChannel)
            .Field("_showRewardedAdChannel", &MainMenuManager::_showRewardedAdChannel)
            .Field("_loadSceneChannel", &MainMenuManager::_loadSceneChannel)
            .Field("_rewardedAdCompleteChannel", &MainMenuManager::_rewardedAdCompleteChannel)
            .Field("projectSettings", &MainMenuManager::projectSettings)
            .Operation("GoToCarSelectionMenu", &MainMenuManager::GoToCarSelectionMenu)
            .Operation("StartFreeRoamMode", &MainMenuManager::StartFreeRoamMode)
            .Operation("ShowRewardedAd", &MainMenuManager::ShowRewardedAd)
            .Operation("ToggleSettingsPanel", &MainMenuManager::ToggleSettingsPanel)
            .Operation("ToggleDailyRewardsPanel", &MainMenuManager::ToggleDailyRewardsPanel)
            .Operation("ToggleExitPanel", &MainMenuManager::ToggleExitPanel)
            .Operation("ToggleRateUsPanel", &MainMenuManager::ToggleRateUsPanel)
            .Operation("QuitGame", &MainMenuManager::QuitGame)
            .Operation("RateGame", &MainMenuManager::RateGame)
            .Operation("GoToPrivacyPolicy", &MainMenuManager::GoToPrivacyPolicy)
            .Operation("OpenMoreGames", &MainMenuManager::OpenMoreGames);
    }

  private:
    void AddCoins();
};

}  // namespace qm::game

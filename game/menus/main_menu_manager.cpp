/*
 * Runs the main menu's behaviour: requests go out by raising event channel assets, and results
 * come back through the subscription held between WhenEnabled and WhenDisabled. Asking for a
 * rewarded advertisement and being paid for it are therefore separate steps, joined only by the
 * completion channel. Leaving the menu goes either through the close animation to car selection or
 * through a scene-load event. The two address builders use only their arguments, so they work
 * without a running engine.
 */
#include "game/menus/main_menu_manager.h"

#include <glm/glm.hpp>

#include "engine/platform/application.h"
#include "engine/runtime/engine.h"
#include "game/core/coins_manager.h"
#include "game/menus/choice_highlight.h"
#include "packages/tween/ui_tweens.h"

namespace qm::game {

void MainMenuManager::WhenEnabled() {
    // Alpha and scale are set before the tween starts, so a menu enabled again in another state
    // still fades from 0 at full size.
    _thisMenu->alpha = 0.0f;
    _thisMenu->Owner().GetTransform().SetLocalScale(glm::vec3(1.0f));
    tween::FadeTo(*_thisMenu, 1.0f, kFadeSeconds);
    _rewardedAdCompleteChannel->OnEventRaised.Subscribe(this, &MainMenuManager::AddCoins);
}

void MainMenuManager::WhenDisabled() {
    // Must name the same object and method as the subscription in WhenEnabled, or the menu would
    // go on being paid while disabled.
    _rewardedAdCompleteChannel->OnEventRaised.Unsubscribe(this, &MainMenuManager::AddCoins);
}

void MainMenuManager::WhenStarted() {
    _showSmallBannerAdChannel->RaiseEvent();
}

// Adds to the running total rather than replacing it: a total of 250 becomes 350.
void MainMenuManager::AddCoins() {
    CoinsManager::SetTotalCoins(CoinsManager::TotalCoins() + kRewardedCoins);
}

void MainMenuManager::ShowRewardedAd() {
    _showRewardedAdChannel->RaiseEvent();
}

void MainMenuManager::StartFreeRoamMode() {
    // The mode is stored before the load event is raised, so whoever handles the event already
    // finds FreeMode.
    _dataController->SelectedGameMode = GameModes::FreeMode;
    _loadSceneChannel->RaiseEvent(_freeRoamDayScene.Get(), true, true);
}

void MainMenuManager::GoToCarSelectionMenu() {
    MoveBackgroundUnder(*_background, Owner(), true);
    CloseAnimation(*_carSelectionMenu);
}

void MainMenuManager::ToggleSettingsPanel(bool state) {
    _settingsPanel->SetActive(state);
}

void MainMenuManager::ToggleDailyRewardsPanel(bool state) {
    _dailyRewardsPanel->SetActive(state);
}

void MainMenuManager::ToggleExitPanel(bool state) {
    _exitPanel->SetActive(state);
}

void MainMenuManager::ToggleRateUsPanel(bool state) {
    _rateUsPanel->SetActive(state);
}

void MainMenuManager::QuitGame() {
    GetEngine().App().Quit();
}

std::string MainMenuManager::RateAddress(const std::string& packageIdentifier) {
    return "market://details?id=" + packageIdentifier;
}

std::string MainMenuManager::MoreGamesAddress(const std::string& storeAddress,
                                              const std::string& developerId) {
    // The store's host comes from its web page setting: everything before the path.
    const size_t scheme = storeAddress.find("://");
    const size_t path = storeAddress.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return storeAddress.substr(0, path) + "/store/apps/dev?id=" + developerId;
}

void MainMenuManager::RateGame() {
    GetEngine().App().OpenAddress(RateAddress(GetEngine().App().PackageIdentifier()));
    // The panel closes whatever became of the address, as no result is looked at.
    _rateUsPanel->SetActive(false);
}

void MainMenuManager::GoToPrivacyPolicy() {
    GetEngine().App().OpenAddress(projectSettings->privacyPolicyAddress);
}

void MainMenuManager::OpenMoreGames() {
    GetEngine().App().OpenAddress(
        MoreGamesAddress(projectSettings->storeWebHost, projectSettings->storeDeveloperId));
}

}  // namespace qm::game

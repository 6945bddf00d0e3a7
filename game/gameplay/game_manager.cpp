/*
 * Runs one visit of a gameplay scene from the selections held in the shared data controller.
 * WhenStarted copies them, switches on the level, spawns the car and finds the scene entry that
 * Restart and Continue reload. The first reported result sets `_resultReported` and starts a
 * routine that stops the car, waits, then opens the result window; completion also pays coins and
 * moves progress on. Scenes are left through LoadScene, after MarkNextVisit has recorded in the
 * data controller whether the next visit is a retry.
 */
#include "game/gameplay/game_manager.h"

#include <fmt/format.h>

#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "game/core/coins_manager.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/car_access.h"
#include "packages/analytics/analytics.h"

namespace qm::game {

int GameManager::SceneEntryIndex(GameModes mode, WeatherModes weather) {
    // Each mode takes two neighbouring entries, day before night: a mode of value 1 gives 2 by day
    // and 3 at Night. The numeric values of GameModes therefore fix the order in which the list
    // must be authored.
    return 2 * static_cast<int>(mode) + (weather == WeatherModes::Night ? 1 : 0);
}

int GameManager::LevelIndexToActivate(int currentLevel, int totalLevels) {
    // With a total of 5, level 5 stays 5 and level 6 becomes 0; EntryOf then deals with an index
    // the list cannot serve.
    return currentLevel > totalLevels ? 0 : currentLevel;
}

std::string GameManager::ShortListMessage(std::string_view list, size_t count, int index) {
    return fmt::format("GameManager: {} has no entry {} (it holds {}); using entry 0", list, index, count);
}

template <class T>
const T* GameManager::EntryOf(const std::vector<T>& list, std::string_view name, int index) const {
    if (list.empty()) {
        GetEngine().GetLog().Error(fmt::format("GameManager: {} is empty", name));
        return nullptr;
    }
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        GetEngine().GetLog().Error(ShortListMessage(name, list.size(), index));
        index = 0;
    }
    // The result points into the list itself, so it holds only as long as the list is not resized.
    return &list[static_cast<size_t>(index)];
}

void GameManager::WhenStarted() {
    _currentMode = _dataController->SelectedGameMode;
    _currentLevel = _dataController->CurrentLevel;
    // Kept apart from `_currentLevel`, which a completion increments, so Restart and Continue can
    // still tell which level this visit began on.
    _visitLevel = _currentLevel;
    _isRetry = _dataController->retryingLevel;
    // Consumed on reading: a later load that does not set the flag again counts as a first visit.
    _dataController->retryingLevel = false;
    _selectedCarIndex = _dataController->SelectedCarIndex;
    _totalLevels = _dataController->LevelCountOf(_currentMode);

    // The rule wants an entry even for an index equal to the count; a shorter authored list falls
    // back to its first entry rather than leaving the scene without a level or a car.
    if (!_levels.empty()) {
        (*EntryOf(_levels, "_levels", LevelIndexToActivate(_currentLevel, _totalLevels)))->SetActive(true);
    }
    // After the level is on, so a spawn point inside it is found.
    _carSpawnPoint = GetEngine().FindTagged("SpawnPoint");
    const engine::Transform& spawn = _carSpawnPoint->GetTransform();
    if (const auto* templ = EntryOf(_carTemplates, "_carTemplates", _selectedCarIndex)) {
        _currentCar = cars::SpawnPlayer(GetEngine(), **templ, spawn.Position(), spawn.Rotation());
    }

    _thisScene = RunningSceneEntry();

    if (_currentMode == GameModes::Parking) {
        if (_currentCar) {
            cars::SetEngineOn(*_currentCar, false);
        }
        _resetButton->Owner().SetActive(true);
    }
    LogLevelEvent("Level Start");
}

GameSceneSO* GameManager::RunningSceneEntry() const {
    // The menus may load another scene than the selections point to (free roam always runs by day),
    // so the scene this manager is in wins over them.
    const engine::Scene* running = Owner().GetScene();
    for (const engine::AssetRef<GameSceneSO>& entry : _gameplayScenes) {
        if (entry && running && entry->sceneName == running->Name()) {
            return entry.Get();
        }
    }
    const auto* entry = EntryOf(_gameplayScenes, "_gameplayScenes",
                                SceneEntryIndex(_currentMode, _dataController->SelectedWeatherMode));
    return entry ? entry->Get() : nullptr;
}

void GameManager::LevelComplete() {
    if (_resultReported) {
        return;
    }
    // Set before the routine starts, so a second report during its delay is already turned away.
    _resultReported = true;
    // Logged before the routine increments `_currentLevel`, so the event carries the level just
    // played.
    LogLevelEvent("Level Complete");
    StartRoutine(ShowGameCompletePanel());
}

void GameManager::LevelFailed() {
    LevelFailed({});
}

void GameManager::LevelFailed(std::string_view reason) {
    if (_resultReported) {
        return;
    }
    _resultReported = true;
    _levelFailed = true;
    // Held until ShowGameFailedPanel needs it, which is after the delay.
    _failReason = reason;
    LogLevelEvent("Level Fail");
    StartRoutine(ShowGameFailedPanel());
}

void GameManager::StopCarAndLookBack() {
    cars::HoldWithHandbrake(*_currentCar);
    cars::ShowBackView(GetEngine());
}

engine::Routine GameManager::ShowGameCompletePanel() {
    StopCarAndLookBack();
    co_await engine::WaitSeconds{kResultDelaySeconds};
    _loadingAdPanel->SetActive(true);
    CoinsManager::SetTotalCoins(CoinsManager::TotalCoins() + kLevelReward);
    _gameCompletePanel->SetActive(true);

    engine::Preferences& prefs = GetEngine().Prefs();
    const std::string key = PreferenceKeys::UnlockedLevelsKey(_currentMode);
    const int unlocked = prefs.GetInt(key, PreferenceKeys::kUnlockedLevelsDefault);
    // Finishing level 2 of 5 makes this 3, which becomes CurrentLevel and is stored as unlocked if
    // the saved value is lower. Finishing level 4 of 5 gives 5, which fails the test: CurrentLevel
    // stays 4, and Continue loads the same level as a retry.
    ++_currentLevel;
    if (_currentLevel < _totalLevels) {
        _dataController->CurrentLevel = _currentLevel;
        // Replaying an early level must not lower what is already unlocked.
        if (_currentLevel > unlocked) {
            prefs.SetInt(key, _currentLevel);
        }
    }
}

engine::Routine GameManager::ShowGameFailedPanel() {
    StopCarAndLookBack();
    co_await engine::WaitSeconds{kResultDelaySeconds};
    // Without a reason the text keeps its authored wording.
    if (engine::Text* line = _failReasonText.Get(); line && !_failReason.empty()) {
        line->SetText(_failReason);
    }
    _loadingAdPanel->SetActive(true);
    _gameFailedPanel->SetActive(true);
}

void GameManager::Pause() {
    // Game-time waits stand still at scale 0, so whatever leaves the pause must set the scale back
    // to 1, as Resume, Restart and Home do.
    GetEngine().GetTime().SetTimeScale(0.0f);
    SetVehicleVolume(kMutedDecibels);
    _pausePanel->SetActive(true);
}

void GameManager::Resume() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    SetVehicleVolume(0.0f);
    _pausePanel->SetActive(false);
}

// Restart and Home also unmute the vehicles: the mixer outlives the scene, and a level left from
// the pause window would otherwise start the next one silent.
void GameManager::Restart() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    SetVehicleVolume(0.0f);
    // After a completion CurrentLevel has moved on, and the next level is a first visit.
    MarkNextVisit(_dataController->CurrentLevel == _visitLevel);
    LoadScene(_thisScene.Get());
}

void GameManager::Home() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    SetVehicleVolume(0.0f);
    MarkNextVisit(false);
    LoadScene(_mainMenuScene.Get());
}

void GameManager::Continue() {
    // After a failure CurrentLevel still equals the level visited, so this is a retry; after a
    // completion that advanced it, it is not.
    MarkNextVisit(_dataController->CurrentLevel == _visitLevel);
    LoadScene(_thisScene.Get());
}

void GameManager::ResetVehicle() {
    engine::SceneObject& car = *_currentCar;
    // The car is off while it is moved, so the jump to the spawn point is not made by an active
    // object.
    car.SetActive(false);
    car.GetTransform().SetPosition(_carSpawnPoint->GetTransform().Position());
    car.GetTransform().SetRotation(_carSpawnPoint->GetTransform().Rotation());
    car.SetActive(true);
}

void GameManager::OnCoinCollected() {
    _audioPlayer->PlayUISfx(_coinCollectedAudioCue.Get());
}

void GameManager::MarkNextVisit(bool retry) {
    if (DataControllerSO* data = _dataController.Get()) {
        data->retryingLevel = retry;
    }
}

void GameManager::WhenFocusChanged(bool focused) {
    const bool paused = _pausePanel && _pausePanel->ActiveFlag();
    // Losing focus pauses only a running drive: a reported result has its own window coming, and
    // an open pause needs no second one. Regaining focus does not resume; the player does that
    // from the pause window.
    if (!focused && !_resultReported && !paused) {
        Pause();
    }
}

void GameManager::SetVehicleVolume(float decibels) {
    _vehicleAudioMixer->SetFloat(kVolumeParameter, decibels);
}

void GameManager::LoadScene(GameSceneSO* scene) {
    _loadSceneChannel->RaiseEvent(scene, true, true);
}

void GameManager::LogLevelEvent(std::string_view name) const {
    // The mode name serves as the parameter's name and the level index, counted from 0, as its
    // value.
    const analytics::EventParameter parameter{std::string(GameModeName(_currentMode)), _currentLevel};
    analytics::Service(GetEngine()).LogEvent(name, {&parameter, 1});
    GetEngine().GetLog().Info(fmt::format("{}: {} = {}", name, parameter.name, parameter.value));
}

}  // namespace qm::game

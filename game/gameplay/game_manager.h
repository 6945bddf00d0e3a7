#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/object_template.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_player.h"
#include "game/boot/game_scene_so.h"
#include "game/core/data_controller_so.h"
#include "game/core/game_modes.h"
#include "game/core/load_event_channel_so.h"

namespace qm::game {

// The manager of a gameplay scene. At start it switches on the chosen level, creates the chosen car
// at the spawn point and reports the level start; objectives report results to it, and the buttons
// of the driving, pause and result windows call its window operations.
// Only the first result of a visit counts: later LevelComplete() / LevelFailed() calls are ignored,
// so a finish zone entered twice pays once and a completion never turns into a failure.
class GameManager : public engine::Component {
  public:
    static constexpr int kLevelReward = 150;
    static constexpr double kResultDelaySeconds = 1.5;
    static constexpr float kMutedDecibels = -80.0f;
    static constexpr std::string_view kVolumeParameter = "volume";

    engine::AssetRef<DataControllerSO> _dataController;
    engine::Ref<AudioPlayer> _audioPlayer;
    engine::AssetRef<AudioCueSO> _coinCollectedAudioCue;
    engine::Ref<engine::SceneObject> _pausePanel;
    engine::Ref<engine::SceneObject> _gameCompletePanel;
    engine::Ref<engine::SceneObject> _gameFailedPanel;
    engine::Ref<engine::SceneObject> _loadingAdPanel;
    engine::AssetRef<GameSceneSO> _mainMenuScene;
    // The reset-car button of the driving screen; hidden as authored, shown in Parking.
    engine::Ref<engine::Button> _resetButton;
    // Exposes "volume" in decibels.
    engine::AssetRef<engine::AudioMixer> _vehicleAudioMixer;
    // Parking day, Parking night, SignLearning day, SignLearning night, FreeMode day, FreeMode night.
    std::vector<engine::AssetRef<GameSceneSO>> _gameplayScenes;
    // Indexed by SelectedCarIndex (entry 0 when the index is past the end).
    std::vector<engine::AssetRef<engine::ObjectTemplate>> _carTemplates;
    // One inactive object per level, in level order (entry 0 when the level is past the end).
    std::vector<engine::Ref<engine::SceneObject>> _levels;
    engine::AssetRef<LoadEventChannelSO> _loadSceneChannel;

    engine::Ref<engine::SceneObject> _carSpawnPoint;
    int _selectedCarIndex = 0;
    GameModes _currentMode = GameModes::Parking;
    int _currentLevel = 0;
    int _totalLevels = 0;
    engine::Ref<engine::SceneObject> _currentCar;
    // The entry of _gameplayScenes this manager runs in, which Restart and Continue reload.
    engine::AssetRef<GameSceneSO> _thisScene;
    // True once this visit's level has completed or failed.
    bool _resultReported = false;

    void WhenStarted() override;

    void LevelComplete();
    void LevelFailed();

    void Pause();
    void Resume();
    void Restart();
    void Home();
    void Continue();
    void ResetVehicle();
    void OnCoinCollected();

    // Entry 2 × mode + (1 for Night, else 0) of the gameplay scene list.
    static int SceneEntryIndex(GameModes mode, WeatherModes weather);
    // The level object to activate: `currentLevel`, or 0 when it is above `totalLevels`.
    static int LevelIndexToActivate(int currentLevel, int totalLevels);
    // The error logged when an authored list has no entry at the index the selections ask for.
    static std::string ShortListMessage(std::string_view list, size_t count, int index);

    static void Reflect(engine::TypeBuilder<GameManager>& t) {
        t.Field("_dataController", &GameManager::_dataController)
            .Field("_audioPlayer", &GameManager::_audioPlayer)
            .Field("_coinCollectedAudioCue", &GameManager::_coinCollectedAudioCue)
            .Field("_pausePanel", &GameManager::_pausePanel)
            .Field("_gameCompletePanel", &GameManager::_gameCompletePanel)
            .Field("_gameFailedPanel", &GameManager::_gameFailedPanel)
            .Field("_loadingAdPanel", &GameManager::_loadingAdPanel)
            .Field("_mainMenuScene", &GameManager::_mainMenuScene)
            .Field("_resetButton", &GameManager::_resetButton)
            .Field("_vehicleAudioMixer", &GameManager::_vehicleAudioMixer)
            .Field("_gameplayScenes", &GameManager::_gameplayScenes)
            .Field("_carTemplates", &GameManager::_carTemplates)
            .Field("_levels", &GameManager::_levels)
            .Field("_loadSceneChannel", &GameManager::_loadSceneChannel)
            .Field("_carSpawnPoint", &GameManager::_carSpawnPoint)
            .Field("_selectedCarIndex", &GameManager::_selectedCarIndex)
            .Field("_currentMode", &GameManager::_currentMode)
            .Field("_currentLevel", &GameManager::_currentLevel)
            .Field("_totalLevels", &GameManager::_totalLevels)
            .Field("_currentCar", &GameManager::_currentCar)
            .Field("_thisScene", &GameManager::_thisScene)
            .Field("_resultReported", &GameManager::_resultReported)
            .Operation("LevelComplete", &GameManager::LevelComplete)
            .Operation("LevelFailed", &GameManager::LevelFailed)
            .Operation("Pause", &GameManager::Pause)
            .Operation("Resume", &GameManager::Resume)
            .Operation("Restart", &GameManager::Restart)
            .Operation("Home", &GameManager::Home)
            .Operation("Continue", &GameManager::Continue)
            .Operation("ResetVehicle", &GameManager::ResetVehicle)
            .Operation("OnCoinCollected", &GameManager::OnCoinCollected);
    }

  private:
    // Entry `index` of an authored list; entry 0, with an error naming the list, when the list is too
    // short; null (with an error) when it is empty.
    template <class T>
    const T* EntryOf(const std::vector<T>& list, std::string_view name, int index) const;
    // The entry of _gameplayScenes naming the scene this manager runs in; without one, the entry the
    // mode and weather select.
    GameSceneSO* RunningSceneEntry() const;
    engine::Routine ShowGameCompletePanel();
    engine::Routine ShowGameFailedPanel();
    // Handbrake on, every other input at rest, and the camera behind the car.
    void StopCarAndLookBack();
    void LogLevelEvent(std::string_view name) const;
    void SetVehicleVolume(float decibels);
    void LoadScene(GameSceneSO* scene);
};

}  // namespace qm::game

#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "game/boot/game_scene_so.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The weather window: one button per WeatherModes value (its sibling index), popping in 0.1 s apart
// on every opening, with the mode window's highlight. Going on opens level selection, or in free
// roam loads the free-roam scene for the time of day (night for Night, else day) straight away.
class WeatherSelectionManager final : public AnimatedWindow {
  public:
    static constexpr float kPopSeconds = 0.1f;

    engine::AssetRef<DataControllerSO> _dataController;
    engine::AssetRef<GameSceneSO> _freeRoamDayScene;
    engine::AssetRef<GameSceneSO> _freeRoamNightScene;
    engine::Ref<engine::SceneObject> _levelSelectionMenu;
    engine::Ref<engine::SceneObject> _modeSelectionMenu;
    engine::Ref<engine::SceneObject> _selectedImage;
    // In sibling order; two or more.
    std::vector<engine::Ref<engine::Button>> _modes;
    engine::AssetRef<LoadEventChannelSO> _loadSceneChannel;

    engine::Ref<engine::SceneObject> _selectedModeObject;
    bool _isSelecting = false;

    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    void GoToLevelSelectionMenu();
    void GoBack();
    // Highlights weather `index` unless a highlight is still moving; an index outside `_modes` is
    // logged and ignored.
    void SelectWeatherMode(int index);

    static void Reflect(engine::TypeBuilder<WeatherSelectionManager>& t) {
        t.Field("_dataController", &WeatherSelectionManager::_dataController)
            .Field("_freeRoamDayScene", &WeatherSelectionManager::_freeRoamDayScene)
            .Field("_freeRoamNightScene", &WeatherSelectionManager::_freeRoamNightScene)
            .Field("_levelSelectionMenu", &WeatherSelectionManager::_levelSelectionMenu)
            .Field("_modeSelectionMenu", &WeatherSelectionManager::_modeSelectionMenu)
            .Field("_selectedImage", &WeatherSelectionManager::_selectedImage)
            .Field("_modes", &WeatherSelectionManager::_modes)
            .Field("_loadSceneChannel", &WeatherSelectionManager::_loadSceneChannel)
            .Field("_selectedModeObject", &WeatherSelectionManager::_selectedModeObject)
            .Field("_isSelecting", &WeatherSelectionManager::_isSelecting)
            .Operation("GoToLevelSelectionMenu", &WeatherSelectionManager::GoToLevelSelectionMenu)
            .Operation("GoBack", &WeatherSelectionManager::GoBack)
            .Operation("SelectWeatherMode", &WeatherSelectionManager::SelectWeatherMode);
    }

  private:
    engine::Routine OnSelection(int index);
    void PopIn();
    void ChooseAgain();
};

}  // namespace qm::game

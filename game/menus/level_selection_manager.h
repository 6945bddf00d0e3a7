#pragma once

#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/boot/game_scene_so.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/menus/animated_window.h"
#include "game/menus/level_button.h"

namespace qm::game {

// The level window of Parking and SignLearning: a scrollable row of level buttons built from the
// saved progress each time it opens, the next level to play highlighted and scrolled to, and a start
// button that loads the mode's gameplay scene for the time of day.
// A row shorter than the mode's level count is reported and the levels it has are shown; a stored
// progress outside 0 .. count - 1 is read as the nearest level of the mode.
class LevelSelectionManager final : public AnimatedWindow {
  public:
    static constexpr std::string_view kPlayStatus = "Play";
    static constexpr std::string_view kUnlockedStatus = "Unlocked";
    static constexpr std::string_view kLockedStatus = "Locked";
    static constexpr int kPassedStars = 3;

    engine::AssetRef<DataControllerSO> _dataController;
    engine::AssetRef<GameSceneSO> _parkingDayScene;
    engine::AssetRef<GameSceneSO> _parkingNightScene;
    engine::AssetRef<GameSceneSO> _signLearningDayScene;
    engine::AssetRef<GameSceneSO> _signLearningNightScene;
    engine::Ref<engine::SceneObject> _modeSelectionManager;
    engine::Ref<engine::SceneObject> _selectedImageObject;
    engine::Ref<engine::ScrollView> scrollView;
    engine::Ref<engine::UiRect> contentPanel;
    // In sibling order; at least as many as the larger level count.
    std::vector<engine::Ref<LevelButton>> _levelButtons;
    engine::AssetRef<LoadEventChannelSO> _loadSceneChannel;

    int _unlockedLevels = 0;
    engine::Ref<engine::SceneObject> _selectedLevelObject;
    bool _isSelecting = false;

    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    // Highlights level `index` and makes it the current level, unless a highlight is still moving;
    // an index outside the row is logged and ignored.
    void SelectLevel(int index);
    void StartGame();
    void GoToModeSelectionManager();
    // Scrolls the row horizontally so that `target`'s pivot lands on the scroll view's pivot.
    void SnapTo(engine::UiRect& target);

    static void Reflect(engine::TypeBuilder<LevelSelectionManager>& t) {
        t.Field("_dataController", &LevelSelectionManager::_dataController)
            .Field("_parkingDayScene", &LevelSelectionManager::_parkingDayScene)
            .Field("_parkingNightScene", &LevelSelectionManager::_parkingNightScene)
            .Field("_signLearningDayScene", &LevelSelectionManager::_signLearningDayScene)
            .Field("_signLearningNightScene", &LevelSelectionManager::_signLearningNightScene)
            .Field("_modeSelectionManager", &LevelSelectionManager::_modeSelectionManager)
            .Field("_selectedImageObject", &LevelSelectionManager::_selectedImageObject)
            .Field("scrollView", &LevelSelectionManager::scrollView)
            .Field("contentPanel", &LevelSelectionManager::contentPanel)
            .Field("_levelButtons", &LevelSelectionManager::_levelButtons)
            .Field("_loadSceneChannel", &LevelSelectionManager::_loadSceneChannel)
            .Field("_unlockedLevels", &LevelSelectionManager::_unlockedLevels)
            .Field("_selectedLevelObject", &LevelSelectionManager::_selectedLevelObject)
            .Field("_isSelecting", &LevelSelectionManager::_isSelecting)
            .Operation("SelectLevel", &LevelSelectionManager::SelectLevel)
            .Operation("StartGame", &LevelSelectionManager::StartGame)
            .Operation("GoToModeSelectionManager", &LevelSelectionManager::GoToModeSelectionManager);
    }

  private:
    engine::Routine OnSelection(int index);
    void BuildButtons();
};

}  // namespace qm::game

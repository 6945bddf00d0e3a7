#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "game/core/data_controller_so.h"
#include "game/core/void_event_channel_so.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The mode window: three mode buttons (their sibling index is the GameModes value) that pop in one
// after another on every opening, a highlight on the chosen one, and a free-coins button that asks
// for a rewarded advertisement worth 100 coins while the window is enabled. 0.6 s after each opening
// the last highlighted mode (Parking the first time) is chosen and stored again.
class ModeSelectionManager final : public AnimatedWindow {
  public:
    static constexpr int kRewardedCoins = 100;
    static constexpr float kPopSeconds = 0.1f;

    engine::AssetRef<DataControllerSO> _dataController;
    engine::Ref<engine::SceneObject> _background;
    engine::Ref<engine::SceneObject> _weatherSelectionMenu;
    engine::Ref<engine::SceneObject> _carSelectionMenu;
    engine::Ref<engine::SceneObject> _selectedImage;
    engine::Ref<engine::SceneObject> _freeCoins;
    // Exactly three, in sibling order.
    std::vector<engine::Ref<engine::Button>> _modes;
    engine::AssetRef<VoidEventChannelSO> _showRewardedAdChannel;
    engine::AssetRef<VoidEventChannelSO> _rewardedAdCompleteChannel;

    engine::Ref<engine::SceneObject> _selectedModeObject;
    bool _isSelecting = false;

    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    void GoToWeatherSelectionMenu();
    void GoBack();
    void ShowRewardedAd();
    // Highlights mode `index` unless a highlight is still moving; an index outside `_modes` is logged
    // and ignored.
    void SelectGameMode(int index);

    static void Reflect(engine::TypeBuilder<ModeSelectionManager>& t) {
        t.Field("_dataController", &ModeSelectionManager::_dataController)
            .Field("_background", &ModeSelectionManager::_background)
            .Field("_weatherSelectionMenu", &ModeSelectionManager::_weatherSelectionMenu)
            .Field("_carSelectionMenu", &ModeSelectionManager::_carSelectionMenu)
            .Field("_selectedImage", &ModeSelectionManager::_selectedImage)
            .Field("_freeCoins", &ModeSelectionManager::_freeCoins)
            .Field("_modes", &ModeSelectionManager::_modes)
            .Field("_showRewardedAdChannel", &ModeSelectionManager::_showRewardedAdChannel)
            .Field("_rewardedAdCompleteChannel", &ModeSelectionManager::_rewardedAdCompleteChannel)
            .Field("_selectedModeObject", &ModeSelectionManager::_selectedModeObject)
            .Field("_isSelecting", &ModeSelectionManager::_isSelecting)
            .Operation("GoToWeatherSelectionMenu", &ModeSelectionManager::GoToWeatherSelectionMenu)
            .Operation("GoBack", &ModeSelectionManager::GoBack)
            .Operation("ShowRewardedAd", &ModeSelectionManager::ShowRewardedAd)
            .Operation("SelectGameMode", &ModeSelectionManager::SelectGameMode);
    }

  private:
    engine::Routine OnSelection(int index);
    void AddCoins();
    void PopIn();
    void ChooseAgain();
};

}  // namespace qm::game

#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/data_controller_so.h"
#include "game/core/void_event_channel_so.h"
#include "game/menus/animated_window.h"
#include "game/menus/car_info.h"
#include "game/menus/car_stat_ui.h"

namespace qm::game {

// The car showroom: one car shown at a time with four random stat bars, stepped through with two
// arrows. A locked car shows the unlock button (a rewarded advertisement) in place of the go-on
// button; a payout while the window is enabled unlocks the shown car for good. The shown car and
// index survive closes and reopens.
// A `_cars` list shorter than `_vehicleObjects` is reported once; a car without a lock record is
// shown unlocked and its unlock stores nothing.
class CarSelectionManager final : public AnimatedWindow {
  public:
    engine::AssetRef<DataControllerSO> _dataController;
    engine::Ref<engine::SceneObject> _background;
    engine::Ref<engine::SceneObject> _modeSelectionMenu;
    engine::Ref<engine::SceneObject> _startMenu;
    engine::Ref<engine::SceneObject> _nextButton;
    engine::Ref<engine::SceneObject> _unlockButton;
    engine::Ref<engine::Button> _nextVehicleButton;
    engine::Ref<engine::Button> _previousVehicleButton;
    engine::Ref<CarStatUI> _accelerationStatUI;
    engine::Ref<CarStatUI> _topSpeedStatUI;
    engine::Ref<CarStatUI> _handlingStatUI;
    engine::Ref<CarStatUI> _powerStatUI;
    // Authored inactive; only the shown car is switched on.
    std::vector<engine::Ref<engine::SceneObject>> _vehicleObjects;
    // Same index as _vehicleObjects.
    std::vector<CarInfo> _cars;
    engine::AssetRef<VoidEventChannelSO> _showRewardedAdChannel;
    engine::AssetRef<VoidEventChannelSO> _rewardedAdCompleteChannel;
    // Optional: the shown car's name, and its price tag, shown while it is locked.
    engine::Ref<engine::Text> _carNameText;
    engine::Ref<engine::SceneObject> _priceTag;
    engine::Ref<engine::Text> _priceText;

    int _selectedCarIndex = 0;
    engine::Ref<engine::SceneObject> _currentVehicle;

    void WhenEnabled() override;
    void WhenDisabled() override;
    void WhenStarted() override;

    void NextVehicle();
    void PreviousVehicle();
    void SelectVehicle();
    void ShowRewardedAd();
    void GoBack();
    // Shows car `index` (switching the previous one off), its lock state and fresh stats; an index
    // outside _vehicleObjects is logged and changes nothing.
    void SpawnVehicle(int index);

    static void Reflect(engine::TypeBuilder<CarSelectionManager>& t) {
        t.Field("_dataController", &CarSelectionManager::_dataController)
            .Field("_background", &CarSelectionManager::_background)
            .Field("_modeSelectionMenu", &CarSelectionManager::_modeSelectionMenu)
            .Field("_startMenu", &CarSelectionManager::_startMenu)
            .Field("_nextButton", &CarSelectionManager::_nextButton)
            .Field("_unlockButton", &CarSelectionManager::_unlockButton)
            .Field("_nextVehicleButton", &CarSelectionManager::_nextVehicleButton)
            .Field("_previousVehicleButton", &CarSelectionManager::_previousVehicleButton)
            .Field("_accelerationStatUI", &CarSelectionManager::_accelerationStatUI)
            .Field("_topSpeedStatUI", &CarSelectionManager::_topSpeedStatUI)
            .Field("_handlingStatUI", &CarSelectionManager::_handlingStatUI)
            .Field("_powerStatUI", &CarSelectionManager::_powerStatUI)
            .Field("_vehicleObjects", &CarSelectionManager::_vehicleObjects)
            .Field("_cars", &CarSelectionManager::_cars)
            .Field("_showRewardedAdChannel", &CarSelectionManager::_showRewardedAdChannel)
            .Field("_rewardedAdCompleteChannel", &CarSelectionManager::_rewardedAdCompleteChannel)
            .Field("_carNameText", &CarSelectionManager::_carNameText)
            .Field("_priceTag", &CarSelectionManager::_priceTag)
            .Field("_priceText", &CarSelectionManager::_priceText)
            .Field("_selectedCarIndex", &CarSelectionManager::_selectedCarIndex)
            .Field("_currentVehicle", &CarSelectionManager::_currentVehicle)
            .Operation("NextVehicle", &CarSelectionManager::NextVehicle)
            .Operation("PreviousVehicle", &CarSelectionManager::PreviousVehicle)
            .Operation("SelectVehicle", &CarSelectionManager::SelectVehicle)
            .Operation("ShowRewardedAd", &CarSelectionManager::ShowRewardedAd)
            .Operation("GoBack", &CarSelectionManager::GoBack)
            .Operation("SpawnVehicle", &CarSelectionManager::SpawnVehicle);
    }

  private:
    void GoToModeSelectionMenu();
    void UpdateVehicleStatsUI();
    void CheckLockStatus();
    void UnlockCar();
    // The lock record of the shown car, or null when _cars has none for it.
    const CarInfo* ShownCarInfo() const;
    int LastIndex() const { return static_cast<int>(_vehicleObjects.size()) - 1; }
};

}  // namespace qm::game

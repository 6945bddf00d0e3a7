/*
 * Steps through a list of car objects, keeping one switched on, and decides whether the player may
 * go on with it or must unlock it first. SpawnVehicle is the central step: the arrows pass it a
 * new index, and it updates _selectedCarIndex and _currentVehicle, from which the lock state and
 * the stat bars are derived. An unlock arrives through an event channel, is written to the
 * preferences and makes the lock state be worked out again. SelectVehicle hands the index to the
 * shared data controller.
 */
#include "game/menus/car_selection_manager.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/random.h"
#include "engine/runtime/engine.h"
#include "game/menus/car_stats.h"
#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"

namespace qm::game {

void CarSelectionManager::WhenEnabled() {
    OpenAnimation();
    // WhenDisabled undoes this with the same object and method, so repeated opens do not stack
    // handlers.
    _rewardedAdCompleteChannel->OnEventRaised.Subscribe(this, &CarSelectionManager::UnlockCar);
}

void CarSelectionManager::WhenDisabled() {
    _rewardedAdCompleteChannel->OnEventRaised.Unsubscribe(this, &CarSelectionManager::UnlockCar);
}

void CarSelectionManager::WhenStarted() {
    if (_cars.size() < _vehicleObjects.size()) {
        GetEngine().GetLog().Error(
            fmt::format("{}: _cars holds {} lock records for {} cars; the cars after them are "
                        "shown unlocked",
                        DebugPath(), _cars.size(), _vehicleObjects.size()));
    }
    SpawnVehicle(0);
    UpdateVehicleStatsUI();
}

void CarSelectionManager::SpawnVehicle(int index) {
    if (!IsAuthoredIndex(*this, "_vehicleObjects", _vehicleObjects, index)) {
        return;
    }
    if (engine::SceneObject* shown = _currentVehicle.Get()) {
        shown->SetActive(false);
    }
    // Both members must be set before the two calls below: CheckLockStatus finds the lock record
    // by index, and the bars take their figures from _currentVehicle.
    _selectedCarIndex = index;
    _currentVehicle = _vehicleObjects[static_cast<size_t>(index)];
    _currentVehicle->SetActive(true);
    CheckLockStatus();
    UpdateVehicleStatsUI();
}

void CarSelectionManager::UpdateVehicleStatsUI() {
    // A car that carries its measured figures shows them; any other gets random bars.
    const engine::SceneObject* shown = _currentVehicle.Get();
    const CarStats* stats = shown ? shown->Find<CarStats>() : nullptr;
    const std::array<float, 4> shares = stats ? stats->BarShares() : std::array<float, 4>{};
    engine::Random& random = GetEngine().GetRandom();
    size_t i = 0;
    for (const engine::Ref<CarStatUI>* bar :
         {&_accelerationStatUI, &_topSpeedStatUI, &_handlingStatUI, &_powerStatUI}) {
        // A share is scaled to the bar's own maximum: 0.5 on a bar with maximum 10 gives 5. The
        // bar order must match BarShares, since i pairs them.
        const float max = (*bar)->MaxValue();
        (*bar)->SetStatValue(stats ? shares.at(i) * max : random.Range(0.0f, max));
        ++i;
    }
}

const CarInfo* CarSelectionManager::ShownCarInfo() const {
    if (_selectedCarIndex < 0 || static_cast<size_t>(_selectedCarIndex) >= _cars.size()) {
        return nullptr;
    }
    return &_cars[static_cast<size_t>(_selectedCarIndex)];
}

void CarSelectionManager::CheckLockStatus() {
    const CarInfo* info = ShownCarInfo();
    const bool locked = info && info->IsLocked(GetEngine().Prefs());
    _nextButton->SetActive(!locked);
    _unlockButton->SetActive(locked);
    if (engine::Text* name = _carNameText.Get()) {
        name->SetText(info ? info->displayName : std::string());
    }
    if (engine::SceneObject* tag = _priceTag.Get()) {
        // locked is true only with a record, so info is not null when the price is read; a locked
        // car priced 0 shows no tag.
        tag->SetActive(locked && info->price > 0);
    }
    if (engine::Text* price = _priceText.Get(); price && info) {
        price->SetText(std::to_string(info->price));
    }
}

void CarSelectionManager::ShowRewardedAd() {
    _showRewardedAdChannel->RaiseEvent();
}

void CarSelectionManager::UnlockCar() {
    if (const CarInfo* info = ShownCarInfo()) {
        // The key is the car object's name, so a renamed object stores its unlock under a
        // different key.
        GetEngine().Prefs().SetInt(info->carObject->Name(), 1);
    }
    CheckLockStatus();
}

void CarSelectionManager::NextVehicle() {
    ++_selectedCarIndex;
    _previousVehicleButton->interactable = true;
    // With three cars, Next on index 2 gives 3 and is clamped back to 2. An empty list makes
    // LastIndex -1; the inner max keeps the upper bound at 0, because std::clamp needs low <=
    // high.
    _selectedCarIndex = std::clamp(_selectedCarIndex, 0, std::max(LastIndex(), 0));
    SpawnVehicle(_selectedCarIndex);
    if (_selectedCarIndex == LastIndex()) {
        _nextVehicleButton->interactable = false;
    }
}

void CarSelectionManager::PreviousVehicle() {
    --_selectedCarIndex;
    _nextVehicleButton->interactable = true;
    _selectedCarIndex = std::clamp(_selectedCarIndex, 0, std::max(LastIndex(), 0));
    SpawnVehicle(_selectedCarIndex);
    if (_selectedCarIndex == 0) {
        _previousVehicleButton->interactable = false;
    }
}

void CarSelectionManager::SelectVehicle() {
    _dataController->SelectedCarIndex = _selectedCarIndex;
    GoToModeSelectionMenu();
}

void CarSelectionManager::GoToModeSelectionMenu() {
    MoveBackgroundUnder(*_background, *_modeSelectionMenu, false);
    CloseAnimation(*_modeSelectionMenu);
}

void CarSelectionManager::GoBack() {
    MoveBackgroundUnder(*_background, *_startMenu, false);
    CloseAnimation(*_startMenu);
}

}  // namespace qm::game

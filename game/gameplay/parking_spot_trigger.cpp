#include "game/gameplay/parking_spot_trigger.h"

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "game/gameplay/car_access.h"

namespace qm::game {

std::vector<std::string_view> ParkingSpotTrigger::MissingReferences() const {
    std::vector<std::string_view> missing;
    if (!_progressSlider) {
        missing.push_back("_progressSlider");
    }
    return missing;
}

void ParkingSpotTrigger::WhenCreated() {
    _gameManager = GetEngine().FindInScenes<GameManager>(true);
}

void ParkingSpotTrigger::ShowSlider(bool shown) {
    _progressSlider->Owner().SetActive(shown);
}

void ParkingSpotTrigger::WhenDisabled() {
    // A bay switched off hears no exits, so the visit ends here; switched on again it starts empty.
    _carCollidersInside = 0;
    StopRoutine(_parkingRoutine);
    if (engine::Slider* slider = _progressSlider.Get()) {
        slider->Owner().SetActive(false);
    }
}

void ParkingSpotTrigger::WhenTriggerEntered(engine::Collider& other) {
    if (!cars::IsTaggedCar(other)) {
        return;
    }
    // A level already failed shows no progress and no success behind its window.
    if (_gameManager && _gameManager->HasFailed()) {
        return;
    }
    // A car with several tagged colliders makes one visit: only the first entry starts the progress.
    if (_carCollidersInside++ > 0) {
        return;
    }
    _progressSlider->SetValue(0.0f);
    ShowSlider(true);
    _parkingRoutine = StartRoutine(ParkingProgress());
}

void ParkingSpotTrigger::WhenTriggerExited(engine::Collider& other) {
    if (!cars::IsTaggedCar(other) || _carCollidersInside == 0) {
        return;
    }
    // The visit ends when the last of them has left.
    if (--_carCollidersInside > 0) {
        return;
    }
    ShowSlider(false);
    StopRoutine(_parkingRoutine);
}

engine::Routine ParkingSpotTrigger::ParkingProgress() {
    _elapsedTime = 0.0f;
    // Tested at the top of a frame: completion comes one frame after the slider is full.
    while (_elapsedTime < _parkingWaitTime) {
        _elapsedTime += GetEngine().GetTime().DeltaTime();
        _progressSlider->SetValue(_elapsedTime / _parkingWaitTime);
        co_await engine::NextFrame{};
    }
    ShowSlider(false);
    if (_gameManager && _gameManager->HasFailed()) {
        co_return;
    }
    if (_vfx) {
        _vfx->SetActive(true);
    }
    _gameManager->LevelComplete();
}

}  // namespace qm::game

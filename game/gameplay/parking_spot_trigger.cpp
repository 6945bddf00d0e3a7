#include "game/gameplay/parking_spot_trigger.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"

namespace qm::game {

void ParkingSpotTrigger::WhenCreated() {
    _gameManager = GetEngine().FindInScenes<GameManager>(true);
}

void ParkingSpotTrigger::ShowSlider(bool shown) {
    _progressSlider->Owner().SetActive(shown);
}

void ParkingSpotTrigger::WhenTriggerEntered(engine::Collider& other) {
    if (other.Owner().Tag() != "Car") {
        return;
    }
    _progressSlider->SetValue(0.0f);
    ShowSlider(true);
    _parkingRoutine = StartRoutine(ParkingProgress());
}

void ParkingSpotTrigger::WhenTriggerExited(engine::Collider& other) {
    if (other.Owner().Tag() != "Car") {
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
    if (_vfx) {
        _vfx->SetActive(true);
    }
    _gameManager->LevelComplete();
}

}  // namespace qm::game

#include "game/gameplay/parking_cutscene.h"

namespace qm::game {

void ParkingCutscene::WhenStarted() {
    _canvasObj->SetActive(false);
    StartRoutine(PlayCutscene());
}

engine::Routine ParkingCutscene::PlayCutscene() {
    while (_dollyCart->position < _dollyCart->PathLength()) {
        co_await engine::NextFrame{};
    }
    _cutsceneVCam->SetActive(false);
    co_await engine::WaitSeconds{kHoldSeconds};
    _startVCam->SetActive(false);
    _canvasObj->SetActive(true);
}

}  // namespace qm::game

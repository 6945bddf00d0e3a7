/*
 * Plays the opening flight by watching the cart's position once a frame, then holds and hands over
 * to the driving UI. A retry jumps straight to the same end state.
 */
#include "game/gameplay/parking_cutscene.h"

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "game/gameplay/game_manager.h"

namespace qm::game {

void ParkingCutscene::WhenStarted() {
    const GameManager* manager = GetEngine().FindInScenes<GameManager>(true);
    if (manager && manager->IsRetry()) {
        _dollyCart->position = _dollyCart->PathLength();
        Finish();
        return;
    }
    _canvasObj->SetActive(false);
    StartRoutine(PlayCutscene());
}

bool ParkingCutscene::SkipRequested() const {
    const engine::Input& input = GetEngine().GetInput();
    return input.PointerPressed() || input.KeyPressed(engine::Key::Enter) ||
           input.KeyPressed(engine::Key::Space) || input.GamepadPressed(engine::GamepadButton::South);
}

engine::Routine ParkingCutscene::PlayCutscene() {
    while (_dollyCart->position < _dollyCart->PathLength()) {
        co_await engine::NextFrame{};
        if (SkipRequested()) {
            // Moving the cart to the end makes the loop test fail, so a skipped flight still goes
            // through the hold below.
            _dollyCart->position = _dollyCart->PathLength();
        }
    }
    _cutsceneVCam->SetActive(false);
    co_await engine::WaitSeconds{kHoldSeconds};
    Finish();
}

void ParkingCutscene::Finish() {
    // Repeated here because a retry arrives without PlayCutscene having switched this camera off.
    _cutsceneVCam->SetActive(false);
    _startVCam->SetActive(false);
    _canvasObj->SetActive(true);
}

}  // namespace qm::game

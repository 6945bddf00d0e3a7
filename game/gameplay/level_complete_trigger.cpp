/*
 * Turns a car entering the zone into a completion or a failure, passing along the reason authored
 * beside a fail zone.
 */
#include "game/gameplay/level_complete_trigger.h"

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/fail_reason.h"

namespace qm::game {

void LevelCompleteTrigger::WhenStarted() {
    _gameManager = GetEngine().FindInScenes<GameManager>(true);
}

void LevelCompleteTrigger::WhenTriggerEntered(engine::Collider& other) {
    _car = cars::VehicleAtRoot(other);
    // Other colliders report nothing, though they still clear `_car`.
    if (!_car) {
        return;
    }
    if (_isFailTrigger) {
        _gameManager->LevelFailed(FailReasonOf(*this));
    } else {
        _gameManager->LevelComplete();
    }
}

}  // namespace qm::game

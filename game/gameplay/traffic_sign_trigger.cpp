/*
 * Turns trigger events at a sign into a level result. Speed limits are judged on entry and stops
 * while something stays inside, with both outcomes reported to the GameManager found at start.
 */
#include "game/gameplay/traffic_sign_trigger.h"

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/fail_reason.h"

namespace qm::game {

void TrafficSignTrigger::WhenStarted() {
    _gameManager = GetEngine().FindInScenes<GameManager>(true);
}

void TrafficSignTrigger::WhenTriggerEntered(engine::Collider& other) {
    // Overwritten on each entry, so a collider without a vehicle at its root clears the previous
    // car.
    _car = cars::VehicleAtRoot(other);
    if (!_car || _trafficSign != TrafficSigns::SpeedLimit) {
        return;
    }
    // Without a player vehicle there is no speed to judge.
    engine::SceneObject* player = cars::ActivePlayer(GetEngine());
    if (!player) {
        return;
    }
    if (cars::SpeedKmh(*player) < kSpeedLimitKmh) {
        _signFollowed = true;
        _gameManager->LevelComplete();
    } else {
        _signFollowed = false;
        _gameManager->LevelFailed(FailReasonOf(*this));
    }
}

void TrafficSignTrigger::WhileTriggerStaying(engine::Collider&) {
    // The flag latches: once a stop has counted, later physics steps return here instead of
    // completing the level again.
    if (_signFollowed || _trafficSign != TrafficSigns::Stop) {
        return;
    }
    engine::SceneObject* player = cars::ActivePlayer(GetEngine());
    if (player && glm::length(cars::Velocity(*player)) < kStoppedMetresPerSecond) {
        _signFollowed = true;
        _gameManager->LevelComplete();
    }
}

}  // namespace qm::game

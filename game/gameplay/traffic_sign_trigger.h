#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/traffic_signs.h"

namespace qm::game {

// The zone at a traffic sign. A speed-limit zone judges every car entry: the player's car below
// 50 km/h completes the level, at 50 or more fails it. A stop zone completes the level, once, the
// first physics step the player's car moves slower than 1 m/s while anything is inside; it never
// fails. Both read the active player car, not the car that entered.
class TrafficSignTrigger : public engine::Component {
  public:
    static constexpr float kSpeedLimitKmh = 50.0f;
    static constexpr float kStoppedMetresPerSecond = 1.0f;

    TrafficSigns _trafficSign = TrafficSigns::SpeedLimit;
    bool _signFollowed = false;
    // The car found at the root of the latest entry, if any.
    engine::Ref<engine::SceneObject> _car;
    engine::Ref<GameManager> _gameManager;

    void WhenStarted() override;
    void WhenTriggerEntered(engine::Collider& other) override;
    void WhileTriggerStaying(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TrafficSignTrigger>& t) {
        t.Field("_trafficSign", &TrafficSignTrigger::_trafficSign)
            .Field("_signFollowed", &TrafficSignTrigger::_signFollowed)
            .Field("_car", &TrafficSignTrigger::_car)
            .Field("_gameManager", &TrafficSignTrigger::_gameManager);
    }
};

}  // namespace qm::game

#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "game/gameplay/game_manager.h"

namespace qm::game {

// A finish zone (or, with _isFailTrigger, a fail zone): every car entry reports to the manager.
class LevelCompleteTrigger : public engine::Component {
  public:
    bool _isFailTrigger = false;
    // The car found at the root of the latest entry, if any.
    engine::Ref<engine::SceneObject> _car;
    engine::Ref<GameManager> _gameManager;

    void WhenStarted() override;
    void WhenTriggerEntered(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<LevelCompleteTrigger>& t) {
        t.Field("_isFailTrigger", &LevelCompleteTrigger::_isFailTrigger)
            .Field("_car", &LevelCompleteTrigger::_car)
            .Field("_gameManager", &LevelCompleteTrigger::_gameManager);
    }
};

}  // namespace qm::game

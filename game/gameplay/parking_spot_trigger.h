#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/slider.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/required_references.h"

namespace qm::game {

// The bay of a parking level. While the car (tag "Car") stays inside, the progress slider fills over
// _parkingWaitTime seconds of game time; leaving hides it and throws the progress away; the frame
// after it is full the level completes. A visit lasts from the first tagged collider entering to
// the last one leaving, and runs one progress routine.
class ParkingSpotTrigger : public engine::Component, public RequiresReferences {
  public:
    // 0 .. 1; hidden as authored.
    engine::Ref<engine::Slider> _progressSlider;
    // Seconds.
    float _parkingWaitTime = 3.0f;
    // Optional success effect.
    engine::Ref<engine::SceneObject> _vfx;
    engine::RoutineHandle _parkingRoutine;
    float _elapsedTime = 0.0f;
    engine::Ref<GameManager> _gameManager;
    // Colliders tagged "Car" inside the bay now.
    int _carCollidersInside = 0;

    std::vector<std::string_view> MissingReferences() const override;

    void WhenCreated() override;
    void WhenDisabled() override;
    void WhenTriggerEntered(engine::Collider& other) override;
    void WhenTriggerExited(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ParkingSpotTrigger>& t) {
        t.Field("_progressSlider", &ParkingSpotTrigger::_progressSlider)
            .Field("_parkingWaitTime", &ParkingSpotTrigger::_parkingWaitTime)
            .Field("_vfx", &ParkingSpotTrigger::_vfx)
            .Field("_elapsedTime", &ParkingSpotTrigger::_elapsedTime)
            .Field("_gameManager", &ParkingSpotTrigger::_gameManager);
    }

  private:
    engine::Routine ParkingProgress();
    void ShowSlider(bool shown);
};

}  // namespace qm::game

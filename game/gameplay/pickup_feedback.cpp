/*
 * Answers a car's entry in a fixed order: authored bindings, then the optional sound, then the
 * optional sparkle.
 */
#include "game/gameplay/pickup_feedback.h"

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "game/gameplay/car_access.h"

namespace qm::game {

void PickupFeedback::WhenTriggerEntered(engine::Collider& other) {
    if (!cars::IsTaggedCar(other)) {
        return;
    }
    engine::InvokeAll(onCollected, GetEngine().GetLog());
    // A missing player or cue only silences the pickup; the sparkle below still runs.
    if (AudioPlayer* player = _audioPlayer.Get(); player && _cue) {
        player->PlayUISfx(_cue.Get());
    }
    if (engine::SceneObject* sparkle = _sparkle.Get()) {
        sparkle->SetParent(Owner().Parent(), true);
        sparkle->SetActive(true);
    }
}

}  // namespace qm::game

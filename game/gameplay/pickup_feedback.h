#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/operation_call.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_player.h"

namespace qm::game {

// Beside a coin or a checkpoint (listed before it, so it hears the car before the pickup vanishes):
// when the car, tagged "Car", drives in, it calls the author's bindings (a coin binds
// GameManager::OnCoinCollected), plays `_cue` through `_audioPlayer` as an interface sound when both
// are set, and lets `_sparkle` (a child, inactive as authored) burst where the pickup stood: the
// sparkle is handed to the pickup's parent first, so it outlives the pickup's own object.
class PickupFeedback : public engine::Component {
  public:
    std::vector<engine::OperationCall> onCollected;
    engine::AssetRef<AudioCueSO> _cue;
    engine::Ref<AudioPlayer> _audioPlayer;
    engine::Ref<engine::SceneObject> _sparkle;

    void WhenTriggerEntered(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<PickupFeedback>& t) {
        t.Field("onCollected", &PickupFeedback::onCollected)
            .Field("_cue", &PickupFeedback::_cue)
            .Field("_audioPlayer", &PickupFeedback::_audioPlayer)
            .Field("_sparkle", &PickupFeedback::_sparkle);
    }
};

}  // namespace qm::game

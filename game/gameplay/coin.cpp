#include "game/gameplay/coin.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace qm::game {

void Coin::WhenTriggerEntered(engine::Collider& other) {
    if (other.Owner().Tag() == "Car") {
        Owner().SetActive(false);
    }
}

}  // namespace qm::game

/*
 * Hides the coin's object when a collider whose own object carries the car tag enters its trigger.
 */
#include "game/gameplay/coin.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/car_access.h"

namespace qm::game {

void Coin::WhenTriggerEntered(engine::Collider& other) {
    if (cars::IsTaggedCar(other)) {
        Owner().SetActive(false);
    }
}

}  // namespace qm::game

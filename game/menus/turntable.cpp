/*
 * Turns its object a little each frame, scaled by the frame time so that the speed does not depend
 * on the frame rate.
 */
#include "game/menus/turntable.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void Turntable::EveryFrame() {
    engine::Transform& transform = Owner().GetTransform();
    // At 10 degrees per second, a 0.02 s frame turns 0.2 degrees.
    const float radians = glm::radians(degreesPerSecond * GetEngine().GetTime().DeltaTime());
    // Multiplying from the left turns about the parent's Y axis, even if the object itself is
    // tilted.
    transform.SetLocalRotation(glm::angleAxis(radians, glm::vec3(0.0f, 1.0f, 0.0f)) *
                               transform.LocalRotation());
}

}  // namespace qm::game

/*
 * Poses a marker each frame from its authored position and the total time elapsed, so bobbing and
 * turning never add up rounding from earlier poses.
 */
#include "game/gameplay/floating_marker.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void FloatingMarker::WhenStarted() {
    _rest = GetTransform().LocalPosition();
}

void FloatingMarker::EveryFrame() {
    _elapsed += GetEngine().GetTime().DeltaTime();
    const double phase = period > 0.0f ? 2.0 * 3.14159265358979 * _elapsed / period : 0.0;
    // The sine is shifted to run from 0 to `height`: with 0.25 the lift starts at 0.125, and a
    // period of 0 holds it there.
    const float lift = height * 0.5f * (1.0f + static_cast<float>(std::sin(phase)));
    const float turn = glm::radians(degreesPerSecond * static_cast<float>(_elapsed));
    GetTransform().SetLocalPosition(_rest + glm::vec3(0.0f, lift, 0.0f));
    GetTransform().SetLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace qm::game

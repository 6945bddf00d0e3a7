#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// The way a player would drive a level to its objective: world points from near the spawn point to
// where the car should come to rest. Lives on the level object, so only the active level's is live.
class SolutionPath : public engine::Component {
  public:
    std::vector<glm::vec3> waypoints;
    // Legs driven backwards, by index: leg i runs from waypoint i to waypoint i + 1. A car stops
    // wherever the direction changes, as in a three-point turn.
    std::vector<int> reverseLegs;

    static void Reflect(engine::TypeBuilder<SolutionPath>& t) {
        t.Field("waypoints", &SolutionPath::waypoints).Field("reverseLegs", &SolutionPath::reverseLegs);
    }
};

}  // namespace qm::game

#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Drives the car it sits on along `waypoints` with the player's four driving inputs (throttle, brake,
// steer, handbrake through the engine input), and holds it with brake and handbrake at the last
// point. Steering is pure pursuit towards a point `lookahead` metres ahead on the path; speed follows
// a profile that brakes smoothly to rest at the end. Runs in the fixed step, so a run under the
// simulated clock is the same every time. Removing it releases the inputs.
//
// Legs listed in `reverseLegs` are driven backwards the way a player does: the car comes to rest
// where the direction changes, holds the brake until reverse engages, and backs along the leg at
// walking pace with the brake as its pedal.
class AutopilotDriver : public engine::Component {
  public:
    std::vector<glm::vec3> waypoints;
    std::vector<int> reverseLegs;
    // km/h when backing up.
    float reverseSpeedKmh = 6.0f;
    // km/h on the straight.
    float cruiseSpeedKmh = 18.0f;
    // Metres.
    float lookahead = 4.0f;
    // Metres from the last point at which the car counts as there.
    float arriveRadius = 0.6f;
    // Planned deceleration towards the end, m/s².
    float comfortDeceleration = 1.5f;
    // Distance from the origin to the front axle, metres: steering aims from there.
    float wheelbase = 2.6f;
    bool arrived = false;

    void WhenEnabled() override;
    void EveryFixedStep() override;
    void WhenDisabled() override;

    // Path length left from the point of the car's projection onto the path to where the car must
    // next come to rest (the end, or the next change of direction), metres.
    float RemainingDistance(const glm::vec3& position) const;

    static void Reflect(engine::TypeBuilder<AutopilotDriver>& t) {
        t.Field("waypoints", &AutopilotDriver::waypoints)
            .Field("reverseLegs", &AutopilotDriver::reverseLegs)
            .Field("reverseSpeedKmh", &AutopilotDriver::reverseSpeedKmh)
            .Field("cruiseSpeedKmh", &AutopilotDriver::cruiseSpeedKmh)
            .Field("lookahead", &AutopilotDriver::lookahead)
            .Field("arriveRadius", &AutopilotDriver::arriveRadius)
            .Field("comfortDeceleration", &AutopilotDriver::comfortDeceleration)
            .Field("wheelbase", &AutopilotDriver::wheelbase)
            .Field("arrived", &AutopilotDriver::arrived);
    }

  private:
    // The point `lookahead` metres along the path past the car's projection.
    glm::vec3 PursuitPoint(const glm::vec3& position);
    void Apply(float throttle, float brake, float steer, float handbrake);
    bool Backwards(size_t leg) const;
    // The waypoint that ends the run of legs, all one direction, that holds leg `_segment`.
    size_t RunEnd() const;

    size_t _segment = 0;
};

}  // namespace qm::game

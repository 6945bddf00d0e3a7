#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// How a car drives, as the showroom's stat bars show it: figures measured on the real vehicle
// (the shipped-cars test drives each car and holds these to what it measures).
class CarStats final : public engine::Component {
  public:
    // Seconds from a standstill to 100 km/h at full throttle on flat tarmac.
    float zeroToHundredSeconds = 12.0f;
    // Highest speed on the flat, km/h.
    float topSpeedKmh = 160.0f;
    // Steady cornering grip in g before the tyres slide.
    float corneringGrip = 0.9f;
    // Peak engine power, kW.
    float peakPowerKw = 70.0f;

    // Each figure as a share 0 … 1 of its bar, in the bars' order: acceleration, top speed,
    // handling, power. Quicker, faster, grippier and stronger fill more; the ranges span a small
    // town car to a sports car.
    std::array<float, 4> BarShares() const;

    static void Reflect(engine::TypeBuilder<CarStats>& t) {
        t.Field("zeroToHundredSeconds", &CarStats::zeroToHundredSeconds)
            .Field("topSpeedKmh", &CarStats::topSpeedKmh)
            .Field("corneringGrip", &CarStats::corneringGrip)
            .Field("peakPowerKw", &CarStats::peakPowerKw);
    }
};

}  // namespace qm::game

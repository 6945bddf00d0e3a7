#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::vehicle {

// What a collider's ground is like for the tyres of the cars on it: beside a collider (the ground's,
// a road's laid over it, a kerb's), read by each wheel that rests on it or runs into it. Ground
// without one is what the car's own tyre settings describe (dry tarmac).
class GroundSurface : public engine::Component {
  public:
    // Rolling resistance of a tyre on this ground, as a share of the load on it, in place of the
    // car's own `tyres.rollingResistance`: about 0.012 on tarmac, 0.15 on grass.
    float rollingResistance = 0.012f;
    // The tyres' grip here, as a share of their grip on tarmac: 1 on tarmac, about 0.7 on grass.
    float grip = 1.0f;
    // A step the tyres cannot mount (a kerb): a wheel that runs into its side stops there, as at a
    // wall, instead of riding up onto it.
    bool solid = false;

    static void Reflect(engine::TypeBuilder<GroundSurface>& t) {
        t.Field("rollingResistance", &GroundSurface::rollingResistance)
            .Field("grip", &GroundSurface::grip)
            .Field("solid", &GroundSurface::solid);
    }
};

}  // namespace qm::vehicle

#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "packages/vehicle/vehicle.h"

namespace qm::game {

// Fills a spawn point with the vehicle package's demo vehicles when it starts: one display car per
// template of the package's demo-vehicle list, in the list's order, all placed at the spawn point,
// not controllable, engines running, and switched off except the first.
class VehicleSpawner : public engine::Component {
  public:
    // Where the cars are placed (its world position and rotation).
    engine::Ref<engine::SceneObject> _vehicleSpawnPoint;
    // The spawned cars in spawn order.
    std::vector<engine::Ref<vehicle::Vehicle>> _spawnedVehicles;

    void WhenStarted() override;

    // The car spawned `index`-th; throws std::out_of_range outside the list, null once destroyed.
    vehicle::Vehicle* GetVehicleFromIndex(int index) const;

    static void Reflect(engine::TypeBuilder<VehicleSpawner>& t) {
        t.Field("_vehicleSpawnPoint", &VehicleSpawner::_vehicleSpawnPoint)
            .Field("_spawnedVehicles", &VehicleSpawner::_spawnedVehicles);
    }

  private:
    void CreateVehicles();
    void SpawnFirstVehicle();
};

}  // namespace qm::game

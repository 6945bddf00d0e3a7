/*
 * Builds the showroom's row of cars once at start and hands them out by index. Cars are switched
 * off as they are spawned, and the first is switched on when the list is complete.
 */
#include "game/menus/vehicle_spawner.h"

#include <stdexcept>
#include <string>

#include "engine/runtime/engine.h"
#include "packages/vehicle/demo_vehicles_so.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::game {

void VehicleSpawner::WhenStarted() {
    CreateVehicles();
}

vehicle::Vehicle* VehicleSpawner::GetVehicleFromIndex(int index) const {
    // Checked before the cast, which would turn -1 into a huge unsigned number; this way the
    // message carries the real index.
    if (index < 0) {
        throw std::out_of_range("VehicleSpawner: vehicle index " + std::to_string(index));
    }
    return _spawnedVehicles.at(static_cast<size_t>(index)).Get();
}

void VehicleSpawner::CreateVehicles() {
    vehicle::VehicleManager& vehicles = vehicle::Vehicles(GetEngine());
    const vehicle::DemoVehiclesSO* list = vehicles.DemoVehicles();
    if (list) {
        const engine::Transform& point = _vehicleSpawnPoint->GetTransform();
        for (const auto& templ : list->vehicles) {
            // An unset entry or a template without a car is skipped (the package logs the latter), so
            // the others still stand in the showroom.
            if (!templ) {
                continue;
            }
            vehicle::Vehicle* car = vehicles.SpawnDisplayVehicle(*templ, point.Position(), point.Rotation());
            if (!car) {
                continue;
            }
            car->Owner().SetActive(false);
            // Skipped templates leave no gap, so an index here can differ from the one in the demo
            // list: with A, an unset entry and C, car C is at 1.
            _spawnedVehicles.emplace_back(car);
        }
    }
    SpawnFirstVehicle();
}

void VehicleSpawner::SpawnFirstVehicle() {
    // With no demo list or no usable template there is nothing to show, and this does nothing.
    if (!_spawnedVehicles.empty()) {
        if (vehicle::Vehicle* first = _spawnedVehicles.front().Get()) {
            first->Owner().SetActive(true);
        }
    }
}

}  // namespace qm::game

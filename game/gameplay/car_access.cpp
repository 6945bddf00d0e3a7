/*
 * Wraps the vehicle package for the gameplay code, so that callers handle plain scene objects.
 * Each helper looks up the Vehicle, active car or camera anew and keeps no state; where one is
 * absent, queries return null or zero and commands do nothing.
 */
#include "game/gameplay/car_access.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::game {

engine::SceneObject* cars::VehicleAtRoot(const engine::Collider& collider) {
    // The collider may sit on a child such as a body part; the Vehicle is looked for on the root
    // only.
    engine::SceneObject& root = collider.Owner().Root();
    return root.Find<vehicle::Vehicle>() ? &root : nullptr;
}

bool cars::IsTaggedCar(const engine::Collider& collider) {
    // Parents are not consulted, so an untagged child collider of a tagged car does not count.
    return collider.Owner().Tag() == kCarTag;
}

engine::SceneObject* cars::ActivePlayer(engine::Engine& engine) {
    vehicle::Vehicle* car = vehicle::Vehicles(engine).ActivePlayerVehicle();
    return car ? &car->Owner() : nullptr;
}

glm::vec3 cars::Velocity(const engine::SceneObject& car) {
    const auto* vehicle = car.Find<vehicle::Vehicle>();
    // A Vehicle without a body also gives zero velocity.
    const engine::Rigidbody* body = vehicle ? vehicle->GetRigidbody() : nullptr;
    return body ? body->Velocity() : glm::vec3(0.0f);
}

float cars::SpeedKmh(const engine::SceneObject& car) {
    const auto* vehicle = car.Find<vehicle::Vehicle>();
    return vehicle ? vehicle->SpeedKmh() : 0.0f;
}

engine::SceneObject* cars::SpawnPlayer(engine::Engine& engine, const engine::ObjectTemplate& templ,
                                       const glm::vec3& position, const glm::quat& rotation) {
    // A template without a Vehicle still appears, but it is no car to the rules that read vehicles.
    engine::SceneObject* car = engine.Spawn(templ, position, rotation);
    // Covers both a failed spawn and a template without a Vehicle; in either case the previous
    // active player vehicle stays as it was.
    if (auto* vehicle = car ? car->Find<vehicle::Vehicle>() : nullptr) {
        vehicle->SetControllable(true);
        vehicle::Vehicles(engine).SetActivePlayerVehicle(vehicle);
    }
    return car;
}

void cars::SetEngineOn(engine::SceneObject& car, bool on) {
    if (auto* vehicle = car.Find<vehicle::Vehicle>()) {
        vehicle->SetEngineOn(on);
    }
}

void cars::HoldWithHandbrake(engine::SceneObject& car) {
    if (auto* vehicle = car.Find<vehicle::Vehicle>()) {
        // Nothing here lifts the override, so the car stays held until other code replaces it.
        vehicle->SetInputOverride(
            vehicle::VehicleInput{.throttle = 0.0f, .brake = 0.0f, .steer = 0.0f, .handbrake = 1.0f});
    }
}

void cars::ShowBackView(engine::Engine& engine) {
    if (vehicle::ChaseCamera* camera = vehicle::Vehicles(engine).ActivePlayerCamera()) {
        camera->SetBackView(true);
    }
}

}  // namespace qm::game

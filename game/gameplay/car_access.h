#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace qm::engine {
class Collider;
class Engine;
class ObjectTemplate;
class SceneObject;
}  // namespace qm::engine

namespace qm::game {

// What the gameplay code asks of a drivable car, in one place. Two ways to recognise the car: a
// vehicle of the vehicle package on the root of the collider's hierarchy (sign, finish and fail
// zones), or the tag "Car" on the colliding object itself (checkpoints, coins, parking bays). The
// player's car is the package's active player vehicle; speeds come from the vehicle's body.
namespace cars {

inline constexpr const char* kCarTag = "Car";

// The root of `collider`'s hierarchy when it carries a Vehicle, else null.
engine::SceneObject* VehicleAtRoot(const engine::Collider& collider);
// Whether the collider's own object is tagged "Car".
bool IsTaggedCar(const engine::Collider& collider);
// The object of the active player vehicle, or null when there is none.
engine::SceneObject* ActivePlayer(engine::Engine& engine);
// World velocity of the car's vehicle body in m/s (zero when `car` carries no Vehicle).
glm::vec3 Velocity(const engine::SceneObject& car);
// The vehicle's speed in km/h (its body's velocity × 3.6); 0 when `car` carries no Vehicle.
float SpeedKmh(const engine::SceneObject& car);
// Creates the player's car from `templ` at a position and rotation; one with a Vehicle becomes the
// active player vehicle, controllable. Null when it cannot be made.
engine::SceneObject* SpawnPlayer(engine::Engine& engine, const engine::ObjectTemplate& templ,
                                 const glm::vec3& position, const glm::quat& rotation);
void SetEngineOn(engine::SceneObject& car, bool on);
// Replaces the car's driving inputs for good: handbrake full, everything else at rest.
void HoldWithHandbrake(engine::SceneObject& car);
// Turns the player's chase camera to the view from behind the car.
void ShowBackView(engine::Engine& engine);

}  // namespace cars

}  // namespace qm::game

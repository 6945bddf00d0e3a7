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

// What the gameplay code asks of a drivable car, in one place. A car is a root object tagged "Car" or
// carrying the vehicle package's Vehicle; the player's car is the package's active player vehicle.
// Speeds come from the car's body.
namespace cars {

// The car at the root of `collider`'s hierarchy, or null when that root is no car.
engine::SceneObject* VehicleAtRoot(const engine::Collider& collider);
// The active player vehicle; without one, the root of an object tagged "Car"; else null.
engine::SceneObject* ActivePlayer(engine::Engine& engine);
// World velocity of the car's body in m/s (zero without a body).
glm::vec3 Velocity(const engine::SceneObject& car);
// Length of the body's velocity × 3.6.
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

#include "game/gameplay/car_access.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace qm::game {

namespace {
constexpr float kMetresPerSecondToKmh = 3.6f;
}

engine::SceneObject* CarAccess::VehicleAtRoot(const engine::Collider& collider) {
    engine::SceneObject& root = collider.Owner().Root();
    return root.GetComponent<engine::Rigidbody>() && root.Tag() == "Car" ? &root : nullptr;
}

engine::SceneObject* CarAccess::ActivePlayer(const engine::Engine& engine) {
    engine::SceneObject* tagged = engine.FindWithTag("Car");
    return tagged ? &tagged->Root() : nullptr;
}

glm::vec3 CarAccess::Velocity(const engine::SceneObject& car) {
    const auto* body = car.GetComponent<engine::Rigidbody>();
    return body ? body->Velocity() : glm::vec3(0.0f);
}

float CarAccess::SpeedKmh(const engine::SceneObject& car) {
    return glm::length(Velocity(car)) * kMetresPerSecondToKmh;
}

engine::SceneObject* CarAccess::SpawnPlayer(engine::Engine& engine, const engine::ObjectTemplate& templ,
                                            const glm::vec3& position, const glm::quat& rotation) {
    return engine.Instantiate(templ, position, rotation);
}

void CarAccess::SetEngineOn(engine::SceneObject&, bool) {}

void CarAccess::HoldWithHandbrake(engine::SceneObject&) {}

void CarAccess::ShowBackView(engine::Engine&) {}

}  // namespace qm::game

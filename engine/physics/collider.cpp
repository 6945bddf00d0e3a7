/*
 * Keeps a collider's fields and its registration with the physics world in step. Enabling adds it
 * to the world, each setter stores its value and reports the change, and disabling or destruction
 * removes it. While _world is null, setters only store, and the values count when the collider is
 * next added.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/physics/internal/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qm::engine {

Collider::Collider() : _state(std::make_unique<internal::ColliderState>()) {}

Collider::~Collider() {
    if (_world) {
        _world->Remove(*this, false);
    }
}

void Collider::SetTrigger(bool trigger) {
    _isTrigger = trigger;
    Changed();
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    Changed();
}

void Collider::SetLayer(int layer) {
    _layer = std::clamp(layer, 0, PhysicsWorld::kLayerCount - 1);
    Changed();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!CanMove()) {
        return nullptr;
    }
    // The search starts at the collider's own object and climbs; a body that is not running is
    // passed over, so one further up can still be found.
    for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* body = dynamic_cast<Rigidbody*>(o->ComponentAt(i));
            if (body && body->IsRunning()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::Refresh() {
    Changed();
}

void Collider::Changed() {
    if (_world) {
        _world->Changed(*this);
    }
}

void Collider::WhenEnabled() {
    // Clamped again because reflection registers the field itself, which lets a value in without
    // passing SetLayer.
    _layer = std::clamp(_layer, 0, PhysicsWorld::kLayerCount - 1);
    if (auto* world = Services().FindExtension<PhysicsWorld>()) {
        world->Add(*this);
    }
}

void Collider::WhenDisabled() {
    if (_world) {
        _world->Remove(*this);
    }
}

}  // namespace qm::engine

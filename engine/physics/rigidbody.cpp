/*
 * Keeps a body's settings and passes changes on to the physics world it is registered with.
 * Setters store a value, then call Changed, which does nothing while _world is null, so settings
 * made before then are simply kept. Calls that need the Bullet body go through NativeBody, which
 * flushes the world first. Lasting forces and torques add up in the shared BodyState, while
 * impulses go straight to Bullet.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/engine_services.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_state.h"
#include "engine/physics/physics_world.h"

namespace qm::engine {

using internal::ToBt;
using internal::ToGlm;

Rigidbody::Rigidbody() : _state(std::make_unique<internal::BodyState>()) {}

// Defined here, where BodyState is a complete type, as the unique_ptr needs that to delete it. A
// body still registered leaves the world before its state goes.
Rigidbody::~Rigidbody() {
    if (_world) {
        _world->Remove(*this);
    }
}

void Rigidbody::Changed() {
    if (_world) {
        _world->Changed(*this);
    }
}

void Rigidbody::SetMass(float kg) {
    // Zero and negative masses become 0.0001 kg, because Bullet treats a mass of 0 as a static
    // body.
    _mass = std::max(kg, 1e-4f);
    Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
    _isKinematic = kinematic;
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::clamp(drag, 0.0f, 1.0f);
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::clamp(drag, 0.0f, 1.0f);
    Changed();
}

void Rigidbody::SetConstraints(const RigidbodyConstraints& constraints) {
    _constraints = constraints;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    _constraints.freezeRotationX = _constraints.freezeRotationY = _constraints.freezeRotationZ = freeze;
    Changed();
}

void Rigidbody::SetSleepAllowed(bool allowed) {
    _sleepAllowed = allowed;
    Changed();
}

btRigidBody* Rigidbody::NativeBody() {
    if (!_world) {
        return nullptr;
    }
    _world->Flush();
    return _state->body.get();
}

glm::vec3 Rigidbody::Velocity() const {
    return _world && _state->inWorld ? ToGlm(_state->body->getLinearVelocity()) : _state->velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // Stored even when there is no body to set, so the getter can return it while the body is
    // outside the world.
    _state->velocity = velocity;
    if (btRigidBody* body = NativeBody(); body && !_isKinematic) {
        body->setLinearVelocity(ToBt(velocity));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return _world && _state->inWorld ? ToGlm(_state->body->getAngularVelocity()) : _state->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    _state->angularVelocity = velocity;
    if (btRigidBody* body = NativeBody(); body && !_isKinematic) {
        body->setAngularVelocity(ToBt(velocity));
        body->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = NativeBody();
    if (!body || _isKinematic) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            _state->force += force;
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration: 3 m/s² on 2 kg adds 6 N.
            _state->force += force * _mass;
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // Bullet divides an impulse by the mass, so 2 m/s on 4 kg goes in as 8 N·s.
            body->applyCentralImpulse(ToBt(force * _mass));
            break;
    }
    // Bullet does not integrate a sleeping body, so a push on a resting one would not move it
    // without this.
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    btRigidBody* body = NativeBody();
    if (!body || _isKinematic) {
        return;
    }
    // As a push in newtons (or newton-seconds), so that the turn it gives follows the same push.
    const bool massScaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const bool atOnce = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    const glm::vec3 push = massScaled ? force * _mass : force;
    const glm::vec3 arm = worldPoint - ToGlm(body->getCenterOfMassPosition());
    // The mass is already in push; passing the original mode would multiply by it again. An arm of
    // (2, 0, 0) and a push of (0, 10, 0) give a torque of (0, 0, 20).
    AddForce(push, atOnce ? ForceMode::Impulse : ForceMode::Force);
    AddTorque(glm::cross(arm, push), atOnce ? ForceMode::Impulse : ForceMode::Force);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = NativeBody();
    if (!body || _isKinematic) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            _state->torque += torque;
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration. Bullet keeps the inverse tensor, so it
            // is inverted back to get the inertia in world axes.
            _state->torque += ToGlm(body->getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body->applyTorqueImpulse(body->getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
    }
    body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return _world && _state->inWorld && !_state->body->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = NativeBody()) {
        body->activate(true);
    }
}

void Rigidbody::WhenEnabled() {
    if (auto* world = Services().FindExtension<PhysicsWorld>()) {
        world->Add(*this);
    }
}

void Rigidbody::WhenDisabled() {
    if (_world) {
        _world->Remove(*this);
    }
}

}  // namespace qm::engine

#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

class btRigidBody;

namespace qm::engine {

class PhysicsWorld;
namespace internal {
struct BodyState;
}

// How AddForce and AddTorque act: Force (newtons, over the coming step), Acceleration (m/s², over the
// step, whatever the mass), Impulse (newton-seconds, at once), VelocityChange (m/s, at once, whatever
// the mass).
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };
inline EnumNames ReflectEnum(ForceMode) {
    return {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
}

// Axes along which a body may not move or about which it may not turn (world axes).
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    bool operator==(const RigidbodyConstraints&) const = default;

    static void Reflect(TypeBuilder<RigidbodyConstraints>& t) {
        t.Field("freezePositionX", &RigidbodyConstraints::freezePositionX)
            .Field("freezePositionY", &RigidbodyConstraints::freezePositionY)
            .Field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
            .Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
            .Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
            .Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
    }
};

// Makes its object a moving body: dynamic (moved by forces, gravity and contacts; the physics step
// writes its object's world position and rotation) or kinematic (moved only by its object's
// transform; pushes dynamic bodies but is not pushed). The colliders on the object and below it
// (down to another Rigidbody) form its shape. The body's centre of mass is its object's origin, so a
// car with its origin low sits steady. Moving the object's transform by hand teleports the body at
// the next step. A body that is deactivated and activated again starts at rest.
class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms, above 0.
    float Mass() const { return _mass; }
    void SetMass(float kg);
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // Share of the linear (angular) velocity lost per second, 0 … 1.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    const RigidbodyConstraints& Constraints() const { return _constraints; }
    void SetConstraints(const RigidbodyConstraints& constraints);
    // Freezes (or frees) all three rotation axes.
    void SetFreezeRotation(bool freeze);

    // World velocity in m/s (0 for a kinematic body until it has moved) and angular velocity in rad/s.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    // Forces act over the next fixed step; impulses and velocity changes at once. Ignored by
    // kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // `force` applied at a world point: it also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // N·m (Force), rad/s² (Acceleration), N·m·s (Impulse) or rad/s (VelocityChange), world axes.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A resting body stops being simulated until something touches or pushes it.
    bool IsSleeping() const;
    void WakeUp();
    // Keeps the body awake for good (bodies driven every step, like cars).
    void SetSleepAllowed(bool allowed);

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::_mass)
            .Field("isKinematic", &Rigidbody::_isKinematic)
            .Field("useGravity", &Rigidbody::_useGravity)
            .Field("drag", &Rigidbody::_drag)
            .Field("angularDrag", &Rigidbody::_angularDrag)
            .Field("constraints", &Rigidbody::_constraints);
    }

    // Packages and engine use: the Bullet body, up to date with the colliders, while the component is
    // live; null otherwise. The pointer stays the same for the component's whole life.
    btRigidBody* NativeBody();
    bool IsSimulated() const { return _world != nullptr; }
    internal::BodyState& State() { return *_state; }

  private:
    friend class PhysicsWorld;
    void Changed();

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints;
    bool _sleepAllowed = true;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<internal::BodyState> _state;
};

}  // namespace qm::engine

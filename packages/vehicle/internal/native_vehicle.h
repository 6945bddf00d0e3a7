#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <BulletDynamics/Vehicle/btWheelInfo.h>

#include "packages/vehicle/vehicle_settings.h"

class btRaycastVehicle;

namespace qm::engine {
class PhysicsWorld;
class Rigidbody;
}  // namespace qm::engine

namespace qm::vehicle::internal {

class WheelRaycaster;

// What a wheel is told for the coming step.
struct WheelCommand {
    // Newtons along the wheel's heading (takes the place of the brake while it is not 0).
    float engineForce = 0.0f;
    // Newtons of braking.
    float brakeForce = 0.0f;
    // Radians, positive to the right.
    float steer = 0.0f;
    // Side grip as a share of the wheel's load.
    float grip = 1.0f;
};

// The ground under a wheel as its ray found it at the last step, copied out of its surface so
// nothing points at a collider that may be gone by the next step.
struct GroundContact {
    // None: ground without a surface, whose tyres behave as the car's own settings say.
    bool hasSurface = false;
    float rollingResistance = 0.0f;
    float grip = 1.0f;
};

struct WheelState {
    bool onGround = false;
    GroundContact ground;
    // Metres the spring is compressed beyond its rest length (negative when hanging lower).
    float compression = 0.0f;
    // Where the wheel's spring is mounted, in world space.
    glm::vec3 mount{0.0f};
};

// A Bullet ray-cast vehicle on a car's rigid body, added to the physics world for as long as it lives.
// Its rays ignore triggers and the car's own colliders.
class NativeVehicle {
  public:
    NativeVehicle(engine::PhysicsWorld& world, engine::Rigidbody& chassis,
                  const std::vector<WheelSettings>& wheels, const SuspensionSettings& suspension,
                  const TyreSettings& tyres, float mass);
    ~NativeVehicle();
    NativeVehicle(const NativeVehicle&) = delete;
    NativeVehicle& operator=(const NativeVehicle&) = delete;

    int WheelCount() const;
    // `stepSeconds`: the physics world's internal step, over which brake forces become impulses.
    void Command(int wheel, const WheelCommand& command, float stepSeconds);
    WheelState Wheel(int wheel) const;
    // The first solid surface (a kerb) within `distance` metres of `from` along `direction`: its
    // point and normal, ignoring triggers and the car itself.
    bool SolidAhead(const glm::vec3& from, const glm::vec3& direction, float distance, glm::vec3* point,
                    glm::vec3* normal) const;
    // The wheel's world pose with its steering and rolling.
    void WheelPose(int wheel, glm::vec3* position, glm::quat* rotation);
    const engine::Rigidbody& Chassis() const { return _chassis; }

    // Out of the physics world while the car is switched off, keeping what was built, so that
    // switching it on again (a reset to the spawn point) allocates nothing.
    void Detach();
    bool IsDetached() const { return !_attached; }
    // Back into the world with the wheels as they were when built: no spin, no forces, springs at rest.
    void Reattach();
    // Whether it was built on this world, chassis and settings (it can be reattached).
    bool BuiltFor(const engine::PhysicsWorld& world, engine::Rigidbody& chassis,
                  const std::vector<WheelSettings>& wheels, const SuspensionSettings& suspension,
                  const TyreSettings& tyres, float mass) const;

  private:
    engine::PhysicsWorld& _world;
    engine::Rigidbody& _chassis;
    std::unique_ptr<WheelRaycaster> _raycaster;
    std::unique_ptr<btRaycastVehicle> _vehicle;
    float _restLength = 0.3f;
    bool _attached = true;
    // What it was built from, and its wheels' state just after.
    const void* _body = nullptr;
    std::vector<WheelSettings> _builtWheels;
    SuspensionSettings _builtSuspension;
    TyreSettings _builtTyres;
    float _builtMass = 0.0f;
    std::vector<btWheelInfo> _freshWheels;
    std::vector<GroundContact> _contacts;

    friend class WheelRaycaster;
};

}  // namespace qm::vehicle::internal

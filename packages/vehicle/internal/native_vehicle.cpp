/*
 * Puts a Bullet ray-cast vehicle under a chassis body and translates between the engine's units
 * and Bullet's. While it is attached, the vehicle sits in the physics world as a pre-step action.
 * Bullet casts each wheel's ray through the raycaster, which asks the engine's own world and notes
 * the surface it found in a per-wheel contact list. Commands written to a wheel act in the coming
 * step, and the wheel state read back describes the last one. Detaching takes the vehicle out of
 * the world but keeps it, and reattaching restores wheel copies taken at construction.
 */
#include "packages/vehicle/internal/native_vehicle.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/ground_surface.h"

namespace qm::vehicle::internal {

namespace {

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

constexpr float kGravity = 9.81f;

}  // namespace

// Casts the wheels' rays through the physics world, so that they see what the game's colliders are
// (no triggers, not the car itself).
class WheelRaycaster final : public btVehicleRaycaster {
  public:
    WheelRaycaster(engine::PhysicsWorld& world, const engine::Rigidbody& chassis, NativeVehicle& vehicle)
        : _world(world), _vehicle(vehicle) {
        _options.ignore = &chassis;
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const glm::vec3 origin = ToGlm(from);
        const glm::vec3 along = ToGlm(to) - origin;
        const float length = glm::length(along);
        engine::RaycastHit hit;
        GroundContact* contact = ContactOf(from);
        // Cleared before the cast, so that a ray that misses or meets ground without a surface
        // does not leave the last step's surface behind.
        if (contact) {
            *contact = GroundContact{};
        }
        // The length is tested first because the hit fraction below divides by it.
        if (length <= 0.0f || !_world.Raycast(origin, along, length, &hit, _options)) {
            return nullptr;
        }
        if (const GroundSurface* surface =
                hit.collider ? hit.collider->Owner().Find<GroundSurface>() : nullptr;
            surface && contact) {
            *contact = GroundContact{true, std::max(surface->rollingResistance, 0.0f),
                                     std::max(surface->grip, 0.0f)};
        }
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        // Bullet turns the fraction back into a spring length by multiplying by the ray's length
        // and taking off the wheel radius. With a 0.65 m ray, a 0.35 m radius and a hit at 0.6 m,
        // the spring is 0.25 m long.
        result.m_distFraction = hit.distance / length;
        // Bullet only asks whether something was hit; it drives on a fixed ground body either way.
        return hit.collider;
    }

    const engine::RaycastOptions& Options() const { return _options; }

  private:
    // Bullet casts each wheel's ray from its mount point, set just before: the wheel whose mount
    // it is gets what the ray finds.
    GroundContact* ContactOf(const btVector3& from) {
        btRaycastVehicle* vehicle = _vehicle._vehicle.get();
        // The raycaster is created before the vehicle, so the pointer can still be null here.
        if (!vehicle) {
            return nullptr;
        }
        for (int i = 0; i < vehicle->getNumWheels() && i < static_cast<int>(_vehicle._contacts.size()); ++i) {
            // A squared distance, so wheels match within 0.1 mm. If two wheels share one mount
            // point, the one with the lower index gets the contact.
            if (vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS.distance2(from) < 1e-8f) {
                return &_vehicle._contacts[static_cast<size_t>(i)];
            }
        }
        return nullptr;
    }

    engine::PhysicsWorld& _world;
    NativeVehicle& _vehicle;
    engine::RaycastOptions _options;
};

NativeVehicle::NativeVehicle(engine::PhysicsWorld& world, engine::Rigidbody& chassis,
                             const std::vector<WheelSettings>& wheels, const SuspensionSettings& suspension,
                             const TyreSettings& tyres, float mass)
    : _world(world), _chassis(chassis), _restLength(std::max(suspension.restLength, 0.01f)) {
    btRigidBody* body = chassis.NativeBody();
    // Made before the vehicle, which keeps a raw pointer to it; the members are declared in this
    // order too, so the vehicle is destroyed first.
    _raycaster = std::make_unique<WheelRaycaster>(world, chassis, *this);
    _contacts.resize(wheels.size());

    // Bullet's suspension works per kilogram of the whole car; ours is per wheel in newtons.
    const float carMass = std::max(mass, 1.0f);
    // At least one wheel is assumed, so an empty list does not divide by zero.
    const float cornerMass = carMass / static_cast<float>(std::max<size_t>(wheels.size(), 1));
    const float stiffness = std::max(suspension.stiffness, 1.0f);
    // Critical damping of one corner, which the two damping settings are fractions of. A 1200 kg
    // car on four wheels with 30000 N/m has 300 kg per corner and 6000 N·s/m critical; Bullet then
    // gets a stiffness of 25, and 2.5 for a damping setting of 0.5.
    const float critical = 2.0f * std::sqrt(stiffness * cornerMass);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = stiffness / carMass;
    tuning.m_suspensionCompression = suspension.compressionDamping * critical / carMass;
    tuning.m_suspensionDamping = suspension.reboundDamping * critical / carMass;
    // Bullet takes the travel in centimetres.
    tuning.m_maxSuspensionTravelCm = std::max(suspension.travel, 0.01f) * 100.0f;
    tuning.m_frictionSlip = tyres.grip;
    // Caps a spring at four times the corner's standing load, about 11800 N for 300 kg, so a hard
    // landing cannot throw the car up without limit.
    tuning.m_maxSuspensionForce = 4.0f * cornerMass * kGravity;

    _vehicle = std::make_unique<btRaycastVehicle>(tuning, body, _raycaster.get());
    // The axis indices for right, up and forward: x, y and z.
    _vehicle->setCoordinateSystem(0, 1, 2);
    // An axle pointing left makes Bullet's forward +z, the engine's forward.
    const btVector3 down(0.0f, -1.0f, 0.0f);
    const btVector3 axle(-1.0f, 0.0f, 0.0f);
    for (const WheelSettings& w : wheels) {
        // The spring hangs down from its mount, so raising the mount by the rest length puts the
        // wheel's centre at its authored position when the spring is at rest.
        const btVector3 mount = ToBt(w.position) + btVector3(0.0f, _restLength, 0.0f);
        btWheelInfo& info =
            _vehicle->addWheel(mount, down, axle, _restLength, std::max(w.radius, 0.05f), tuning, w.steered);
        info.m_rollInfluence = std::clamp(tyres.rollInfluence, 0.0f, 1.0f);
    }
    _vehicle->resetSuspension();
    // Matches `_attached`, which starts out true. The destructor takes the action out again, so
    // the world must outlive an attached vehicle.
    world.AddPreStepAction(*_vehicle);

    _body = body;
    _builtWheels = wheels;
    _builtSuspension = suspension;
    _builtTyres = tyres;
    _builtMass = mass;
    // Copied after the suspension reset, so Reattach can restore wheels that have never turned or
    // carried a load.
    for (int i = 0; i < _vehicle->getNumWheels(); ++i) {
        _freshWheels.push_back(_vehicle->getWheelInfo(i));
    }
}

NativeVehicle::~NativeVehicle() {
    if (_attached) {
        _world.RemovePreStepAction(*_vehicle);
    }
}

void NativeVehicle::Detach() {
    if (_attached) {
        _world.RemovePreStepAction(*_vehicle);
        _attached = false;
    }
}

// Does nothing when already attached, which keeps the action from being added twice. Wheels and
// contacts are restored before the vehicle goes back into the world, so the next step sees none of
// the old forces, spin or ground.
void NativeVehicle::Reattach() {
    if (_attached) {
        return;
    }
    for (int i = 0; i < _vehicle->getNumWheels(); ++i) {
        _vehicle->getWheelInfo(i) = _freshWheels[static_cast<size_t>(i)];
    }
    std::fill(_contacts.begin(), _contacts.end(), GroundContact{});
    _vehicle->resetSuspension();
    _world.AddPreStepAction(*_vehicle);
    _attached = true;
}

bool NativeVehicle::BuiltFor(const engine::PhysicsWorld& world, engine::Rigidbody& chassis,
                             const std::vector<WheelSettings>& wheels, const SuspensionSettings& suspension,
                             const TyreSettings& tyres, float mass) const {
    // The native body is compared as well as the Rigidbody, because the Bullet vehicle holds the
    // body itself and would be left on the old one if the Rigidbody had since got another.
    if (&world != &_world || &chassis != &_chassis || chassis.NativeBody() != _body ||
        wheels.size() != _builtWheels.size() || mass != _builtMass) {
        return false;
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        const WheelSettings& a = wheels[i];
        const WheelSettings& b = _builtWheels[i];
        // Only what the constructor reads from a wheel counts. Changes to the driven or handbrake
        // flags or to the visual need no rebuild.
        if (a.position != b.position || a.radius != b.radius || a.steered != b.steered) {
            return false;
        }
    }
    const SuspensionSettings& s = _builtSuspension;
    return suspension.restLength == s.restLength && suspension.travel == s.travel &&
           suspension.stiffness == s.stiffness && suspension.compressionDamping == s.compressionDamping &&
           suspension.reboundDamping == s.reboundDamping && tyres.grip == _builtTyres.grip &&
           tyres.rollInfluence == _builtTyres.rollInfluence;
}

int NativeVehicle::WheelCount() const {
    return _vehicle->getNumWheels();
}

// The values stay in Bullet's wheel until they are overwritten, so they have to be sent again
// whenever the input changes. A brake force of 3000 N over a 0.005 s step becomes an impulse of 15
// N·s; a negative one counts as none.
void NativeVehicle::Command(int wheel, const WheelCommand& command, float stepSeconds) {
    btWheelInfo& info = _vehicle->getWheelInfo(wheel);
    info.m_frictionSlip = command.grip;
    _vehicle->applyEngineForce(command.engineForce, wheel);
    // Bullet takes the brake as the largest impulse that stops the wheel in one of its steps.
    _vehicle->setBrake(std::max(command.brakeForce, 0.0f) * stepSeconds, wheel);
    // A positive turn about +y swings +z towards +x, the car's right, so the sign passes through
    // unchanged.
    _vehicle->setSteeringValue(command.steer, wheel);
}

WheelState NativeVehicle::Wheel(int wheel) const {
    const btWheelInfo& info = _vehicle->getWheelInfo(wheel);
    WheelState state;
    state.onGround = info.m_raycastInfo.m_isInContact;
    // With a rest length of 0.3 m and a spring now 0.25 m long this gives 0.05 m. A wheel in the
    // air reports 0 and keeps the default ground.
    state.compression = state.onGround ? _restLength - info.m_raycastInfo.m_suspensionLength : 0.0f;
    state.mount = ToGlm(info.m_raycastInfo.m_hardPointWS);
    if (state.onGround && static_cast<size_t>(wheel) < _contacts.size()) {
        state.ground = _contacts[static_cast<size_t>(wheel)];
    }
    return state;
}

// Looks at the nearest hit alone: an ordinary collider in front of a solid one gives false.
// `point` and `normal` are written only on success.
bool NativeVehicle::SolidAhead(const glm::vec3& from, const glm::vec3& direction, float distance,
                               glm::vec3* point, glm::vec3* normal) const {
    engine::RaycastHit hit;
    if (distance <= 0.0f || !_world.Raycast(from, direction, distance, &hit, _raycaster->Options())) {
        return false;
    }
    const GroundSurface* surface = hit.collider ? hit.collider->Owner().Find<GroundSurface>() : nullptr;
    if (!surface || !surface->solid) {
        return false;
    }
    *point = hit.point;
    *normal = hit.normal;
    return true;
}

void NativeVehicle::WheelPose(int wheel, glm::vec3* position, glm::quat* rotation) {
    btWheelInfo& info = _vehicle->getWheelInfo(wheel);
    // Bullet's update forgets the wheel's ground contact until its next step; keep what the step found.
    const btWheelInfo::RaycastInfo contact = info.m_raycastInfo;
    // False takes the chassis pose from the body itself, not the interpolated one of its motion
    // state.
    _vehicle->updateWheelTransform(wheel, false);
    // Without this, Wheel would report the wheel as off the ground after its pose was read. The
    // world transform lies outside the saved part, so the new pose survives.
    info.m_raycastInfo = contact;
    const btTransform& t = info.m_worldTransform;
    *position = ToGlm(t.getOrigin());
    // Bullet lists a quaternion as x, y, z, w, while glm's constructor takes w first.
    const btQuaternion q = t.getRotation();
    *rotation = glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace qm::vehicle::internal

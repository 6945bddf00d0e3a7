/*
 * Runs a car from input to wheel forces. Enabling it copies the authored wheels, pairs them into
 * axles and registers the car with the vehicle manager; the native vehicle is built or reattached
 * on the next fixed step. Each fixed step then picks one input, steps the drivetrain, turns the
 * steering, sends a command to every wheel and pushes the body with drag, downforce, rolling
 * resistance and anti-roll forces. Wheel contacts read in that step come from the physics step
 * before it. Each frame only moves the wheel visuals to their poses.
 */
#include "packages/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "packages/vehicle/internal/native_vehicle.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

namespace {

constexpr float kGravity = 9.81f;

// Lands exactly on the target instead of overshooting: with a step of 0.2, 0.2 goes to 0.4 on its
// way to 1, and 0.9 goes to 1.
float MoveTowards(float value, float target, float maxStep) {
    if (std::abs(target - value) <= maxStep) {
        return target;
    }
    return value + (target > value ? maxStep : -maxStep);
}

}  // namespace

VehicleInput VehicleInput::Clamped() const {
    return {std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f),
            std::clamp(handbrake, 0.0f, 1.0f)};
}

std::vector<WheelSettings> DefaultWheels() {
    std::vector<WheelSettings> wheels;
    AssignDefaultWheels(wheels);
    return wheels;
}

// Fills the caller's vector so its storage is reused. The order is front left, front right, rear
// left, rear right, 1.5 m apart across the car and 2.6 m along it.
void AssignDefaultWheels(std::vector<WheelSettings>& wheels) {
    wheels.assign(4, WheelSettings{});
    const float x = 0.75f;
    const float y = 0.3f;
    const float z = 1.3f;
    wheels[0].position = {-x, y, z};
    wheels[1].position = {x, y, z};
    wheels[2].position = {-x, y, -z};
    wheels[3].position = {x, y, -z};
    for (size_t i = 0; i < 4; ++i) {
        // The front pair steers and drives, the rear pair takes the handbrake.
        wheels[i].steered = wheels[i].driven = i < 2;
        wheels[i].handbrake = i >= 2;
    }
}

Vehicle::Vehicle() {
    _drivetrain.Reset(true);
}

// Defined here because the header only declares NativeVehicle, and the unique_ptr needs the full
// type to delete it.
Vehicle::~Vehicle() = default;

void Vehicle::Reflect(engine::TypeBuilder<Vehicle>& t) {
    t.Field("mass", &Vehicle::mass)
        .Field("engine", &Vehicle::engine)
        .Field("transmission", &Vehicle::transmission)
        .Field("brakes", &Vehicle::brakes)
        .Field("steering", &Vehicle::steering)
        .Field("suspension", &Vehicle::suspension)
        .Field("tyres", &Vehicle::tyres)
        .Field("aero", &Vehicle::aero)
        .Field("wheels", &Vehicle::wheels)
        .Field("controllable", &Vehicle::controllable)
        .Field("engineOnAtStart", &Vehicle::engineOnAtStart)
        .Operation("SetEngineOn", &Vehicle::EngineOnOperation)
        .Operation("ClearInputOverride", &Vehicle::ClearInputOverride);
}

engine::Rigidbody* Vehicle::GetRigidbody() const {
    return Owner().Find<engine::Rigidbody>();
}

float Vehicle::SpeedKmh() const {
    const engine::Rigidbody* body = GetRigidbody();
    return body ? glm::length(body->Velocity()) * 3.6f : 0.0f;
}

float Vehicle::ForwardSpeed() const {
    const engine::Rigidbody* body = GetRigidbody();
    return body ? glm::dot(body->Velocity(), GetTransform().Forward()) : 0.0f;
}

void Vehicle::SetEngineOn(bool on) {
    // Remembers that the engine was switched explicitly, so WhenCreated does not overwrite that
    // choice with `engineOnAtStart`.
    _engineSet = true;
    _drivetrain.SetEngineOn(on);
}

void Vehicle::SetInputOverride(const VehicleInput& input) {
    _override = input.Clamped();
}

void Vehicle::SetInputOverride(float throttle, float brake, float steer, float handbrake) {
    SetInputOverride(VehicleInput{throttle, brake, steer, handbrake});
}

void Vehicle::ClearInputOverride() {
    _override.reset();
}

bool Vehicle::IsPlayerVehicle() const {
    // A car whose object is in no scene is not the player's, and the manager is not asked.
    return Owner().GetScene() && Vehicles(GetEngine()).ActivePlayerVehicle() == this;
}

bool Vehicle::HasNative() const {
    return _native && !_native->IsDetached();
}

bool Vehicle::WheelOnGround(size_t wheel) const {
    // The index is checked here because NativeVehicle hands it to Bullet as it is.
    return HasNative() && wheel < _wheels.size() && _native->Wheel(static_cast<int>(wheel)).onGround;
}

float Vehicle::WheelCompression(size_t wheel) const {
    return HasNative() && wheel < _wheels.size() ? _native->Wheel(static_cast<int>(wheel)).compression : 0.0f;
}

void Vehicle::WhenCreated() {
    if (!_engineSet) {
        _drivetrain.Reset(engineOnAtStart);
    }
    if (!GetRigidbody()) {
        Owner().Attach<engine::Rigidbody>();
    }
}

// Builds the working copies the steps run on. Later edits to `wheels` have no effect until the car
// is enabled again.
void Vehicle::WhenEnabled() {
    // Into the storage of the last time, so that switching the car on again allocates nothing.
    if (wheels.empty()) {
        AssignDefaultWheels(_wheels);
    } else {
        _wheels = wheels;
    }
    // Wheels without a visual keep the identity, so the list stays in step with `_wheels`.
    _visualRest.assign(_wheels.size(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < _wheels.size(); ++i) {
        if (const engine::SceneObject* visual = _wheels[i].visual.Get()) {
            // Relative to the car, whatever lies between.
            _visualRest[i] = glm::inverse(GetTransform().Rotation()) * visual->GetTransform().Rotation();
        }
    }
    _axles.clear();
    for (size_t a = 0; a < _wheels.size(); ++a) {
        for (size_t b = a + 1; b < _wheels.size(); ++b) {
            const glm::vec3& pa = _wheels[a].position;
            const glm::vec3& pb = _wheels[b].position;
            // Two wheels share an axle when they are within 0.1 m lengthwise and on opposite sides
            // of the centre line. The default wheels give the pairs 0-1 and 2-3; a wheel at x = 0
            // pairs with none, since the product is then 0.
            if (std::abs(pa.z - pb.z) < 0.1f && pa.x * pb.x < 0.0f) {
                _axles.emplace_back(a, b);
            }
        }
    }
    if (engine::Rigidbody* body = GetRigidbody()) {
        body->SetMass(mass);
        // Ray-cast wheels need the body awake at every step.
        body->SetSleepAllowed(false);
    }
    Vehicles(GetEngine()).Register(*this);
}

void Vehicle::WhenDisabled() {
    if (_native) {
        _native->Detach();
    }
    // The steering starts straight when the car is switched on again, as the reattached wheels do.
    _steerAngle = 0.0f;
    _keySteer = 0.0f;
    Vehicles(GetEngine()).Unregister(*this);
}

// Gets the native vehicle ready for this step: keeps an attached one, puts a detached one back if
// it still fits, or builds a new one. Settings are compared only on reattaching, so suspension
// changes on a running car wait until it is switched off and on. False means there is no simulated
// body or no physics world.
bool Vehicle::EnsureNative() {
    engine::Rigidbody* body = GetRigidbody();
    auto* world = GetEngine().FindExtension<engine::PhysicsWorld>();
    // Has to come first: once it has run, a remaining native vehicle implies a body, which the
    // BuiltFor call below dereferences.
    if (_native && (!body || !body->IsSimulated() || &_native->Chassis() != body)) {
        _native.reset();
    }
    if (_native && _native->IsDetached()) {
        if (world && _native->BuiltFor(*world, *body, _wheels, suspension, tyres, mass)) {
            _native->Reattach();
        } else {
            _native.reset();
        }
    }
    if (_native) {
        return true;
    }
    if (!body || !body->IsSimulated() || !world) {
        return false;
    }
    _native = std::make_unique<internal::NativeVehicle>(*world, *body, _wheels, suspension, tyres, mass);
    return true;
}

// The first match wins: override, then not controllable, then not the player's car, then the
// player's own controls.
VehicleInput Vehicle::ResolveInput(float dt) {
    if (_override) {
        // Drops the ramped steer, so the keys start from the centre when the override is cleared.
        _keySteer = 0.0f;
        return *_override;
    }
    if (!controllable) {
        return VehicleInput{0.0f, 0.0f, 0.0f, 1.0f};
    }
    if (!IsPlayerVehicle()) {
        _keySteer = 0.0f;
        return {};
    }
    RampKeySteer(dt);
    return Vehicles(GetEngine()).PlayerInput(_keySteer);
}

void Vehicle::RampKeySteer(float dt) {
    const float keys = Vehicles(GetEngine()).SteeringKeys();
    const float reach = std::clamp(SpeedKmh() / std::max(steering.highSpeedKmh, 1.0f), 0.0f, 1.0f);
    // The ramp time is blended by speed. With 0.2 s at rest and 0.6 s at speed, half of
    // `highSpeedKmh` gives 0.4 s.
    const float inSeconds =
        steering.keySteerSeconds + (steering.keySteerSecondsAtSpeed - steering.keySteerSeconds) * reach;
    // Holding a key from the centre, or on the side already steered to, uses the ramp time.
    // Releasing it or pressing the opposite one uses the return time until the steer has come back
    // to the centre.
    const bool towards = keys != 0.0f && keys * _keySteer >= 0.0f;
    const float seconds = towards ? inSeconds : steering.keyReturnSeconds;
    // `seconds` is the time from 0 to full steer: 0.4 s at a 0.02 s step moves 0.05 per step. A
    // time of zero or less jumps straight to the keys.
    _keySteer = seconds > 0.0f ? MoveTowards(_keySteer, keys, dt / seconds) : keys;
}

float Vehicle::DrivenRadius() const {
    float sum = 0.0f;
    int count = 0;
    for (const WheelSettings& w : _wheels) {
        if (w.driven) {
            sum += w.radius;
            ++count;
        }
    }
    // The mean radius of the driven wheels, with a fixed fallback so a car without any does not
    // divide by zero.
    return count ? sum / static_cast<float>(count) : 0.33f;
}

void Vehicle::EveryFixedStep() {
    if (!EnsureNative()) {
        return;
    }
    const float dt = static_cast<float>(GetEngine().GetTime().FixedDeltaTime());
    const auto* world = GetEngine().FindExtension<engine::PhysicsWorld>();
    // Clamped again here because the player's input, unlike an override, has not been clamped yet.
    _applied = ResolveInput(dt).Clamped();
    const internal::DriveOutput drive =
        _drivetrain.Step(engine, transmission, _applied, ForwardSpeed(), DrivenRadius(), dt);
    // Comes before DriveWheels, which sends the angle set here to the wheels.
    Steer(_applied, dt);
    // Brake impulses are per internal physics step: a 0.02 s fixed step with 4 substeps gives
    // 0.005 s. Passing the whole step would brake four times too hard.
    DriveWheels(_applied, drive, dt / static_cast<float>(world->Substeps()));
    PushBody(dt);
}

void Vehicle::Steer(const VehicleInput& input, float dt) {
    const float reach = std::clamp(SpeedKmh() / std::max(steering.highSpeedKmh, 1.0f), 0.0f, 1.0f);
    // The lock narrows with speed: from 35 degrees at rest to 10 at `highSpeedKmh`, it is 22.5 at
    // half that speed.
    const float lock = steering.maxAngle + (steering.highSpeedAngle - steering.maxAngle) * reach;
    const float target = input.steer * lock;
    // Going from 20 to -30 degrees counts as returning until the centre is crossed, although the
    // target is the larger angle; from there the steering speed applies.
    const bool returning = std::abs(target) < std::abs(_steerAngle) || target * _steerAngle < 0.0f;
    _steerAngle =
        MoveTowards(_steerAngle, target, (returning ? steering.returnSpeed : steering.steerSpeed) * dt);
}

void Vehicle::DriveWheels(const VehicleInput& input, const internal::DriveOutput& drive, float stepSeconds) {
    // Counted beforehand, because each force below is a total for the car that is split evenly
    // among the wheels it acts on.
    int driven = 0;
    int handbraked = 0;
    int front = 0;
    for (const WheelSettings& w : _wheels) {
        driven += w.driven ? 1 : 0;
        handbraked += w.handbrake ? 1 : 0;
        front += w.position.z > 0.0f ? 1 : 0;
    }
    const int rear = static_cast<int>(_wheels.size()) - front;
    const float frontShare = std::clamp(brakes.frontShare, 0.0f, 1.0f);
    const bool locked = input.handbrake > 0.5f;
    for (size_t i = 0; i < _wheels.size(); ++i) {
        const WheelSettings& w = _wheels[i];
        const bool isFront = w.position.z > 0.0f;
        const int axleCount = isFront ? front : rear;
        // A front share of 0.6 with two wheels at each end gives 0.3 to each front wheel and 0.2
        // to each rear one. A wheel at z = 0 counts as rear.
        const float share =
            axleCount ? (isFront ? frontShare : 1.0f - frontShare) / static_cast<float>(axleCount) : 0.0f;
        internal::WheelCommand command;
        command.brakeForce = drive.brake * brakes.brakeForce * share;
        if (w.handbrake) {
            // This wheel is itself in the count, so the divisor is at least 1. The same holds for
            // `driven` below.
            command.brakeForce += input.handbrake * brakes.handbrakeForce / static_cast<float>(handbraked);
        }
        if (w.driven) {
            command.brakeForce += drive.engineBraking / static_cast<float>(driven);
            // Bullet lets a wheel's drive replace its brake, so a braked wheel gets no drive.
            const bool braked = drive.brake > 0.05f || (w.handbrake && input.handbrake > 0.05f);
            // The 0.05 threshold lets a faint touch of the pedal leave the drive on. Engine
            // braking does not count as braking here.
            command.engineForce = braked ? 0.0f : drive.wheelForce / static_cast<float>(driven);
        }
        command.steer = w.steered ? glm::radians(_steerAngle) : 0.0f;
        const internal::GroundContact ground = _native->Wheel(static_cast<int>(i)).ground;
        // The factors multiply: tyre grip 1.0 on ground of 0.6 with a locked grip of 0.5 leaves
        // 0.3. The handbrake's force grows with its input, but the loss of grip sets in at once
        // above half.
        command.grip = tyres.grip * (ground.hasSurface ? ground.grip : 1.0f) *
                       (w.handbrake && locked ? std::clamp(brakes.lockedGrip, 0.0f, 1.0f) : 1.0f);
        _native->Command(static_cast<int>(i), command, stepSeconds);
    }
}

void Vehicle::PushBody(float dt) {
    engine::Rigidbody& body = *GetRigidbody();
    if (body.IsKinematic() || dt <= 0.0f) {
        return;
    }
    const glm::vec3 velocity = body.Velocity();
    const float speed = glm::length(velocity);
    const glm::vec3 up = GetTransform().Up();
    glm::vec3 force(0.0f);
    int grounded = 0;
    for (size_t i = 0; i < _wheels.size(); ++i) {
        grounded += _native->Wheel(static_cast<int>(i)).onGround ? 1 : 0;
    }
    // Below this speed the direction of travel is undefined or mere noise, and dividing by the
    // speed could divide by zero.
    if (speed > 0.01f) {
        const glm::vec3 along = velocity / speed;
        force -= along * (aero.drag * speed * speed);
        // Downforce acts along the car's own down axis and only while a wheel touches, so a car in
        // the air is not pushed towards whatever its floor faces.
        if (grounded > 0) {
            force -= up * (aero.downforce * speed * speed);
        }
        // Each wheel on the ground resists rolling as its ground does, where it stands, so a car with
        // two wheels on the grass pulls towards it. Faded in over the first half metre per second, so
        // a standing car does not jitter.
        const float fade = std::min(1.0f, speed / 0.5f);
        // Each wheel is taken to carry an equal part of the standing weight: 2943 N for 1200 kg on
        // four wheels, so a resistance of 0.015 gives about 44 N.
        const float perWheel = mass * kGravity / static_cast<float>(std::max<size_t>(_wheels.size(), 1));
        for (size_t i = 0; i < _wheels.size(); ++i) {
            const internal::WheelState wheel = _native->Wheel(static_cast<int>(i));
            if (!wheel.onGround) {
                continue;
            }
            const float resistance =
                wheel.ground.hasSurface ? wheel.ground.rollingResistance : tyres.rollingResistance;
            body.AddForceAtPosition(-along * (resistance * perWheel * fade), wheel.mount);
        }
    }
    StopAtSolidGround(body, dt);
    body.AddForce(force);
    for (const auto& [a, b] : _axles) {
        const internal::WheelState left = _native->Wheel(static_cast<int>(a));
        const internal::WheelState right = _native->Wheel(static_cast<int>(b));
        // A wheel in the air reports a compression of 0, which is not its real spring length, so
        // the bar works only with both wheels down.
        if (!left.onGround || !right.onGround) {
            continue;
        }
        // Lifts the side that dips and holds down the side that rises.
        const float push = suspension.antiRoll * (left.compression - right.compression);
        // Compressions of 0.05 and 0.02 m at 10000 N/m give 300 N up on the first side and 300 N
        // down on the other. The pair adds roll but no net force, and comes out the same if the
        // two wheels are swapped.
        body.AddForceAtPosition(up * push, left.mount);
        body.AddForceAtPosition(-up * push, right.mount);
    }
}

void Vehicle::StopAtSolidGround(engine::Rigidbody& body, float dt) {
    const glm::vec3 velocity = body.Velocity();
    const glm::vec3 up = GetTransform().Up();
    // Takes out the motion along the car's up axis, so the probe runs level with the car's floor
    // and a falling car does not aim it at the road.
    glm::vec3 flat = velocity - up * glm::dot(velocity, up);
    const float speed = glm::length(flat);
    if (speed < 0.01f) {
        return;
    }
    const glm::vec3 heading = flat / speed;
    for (size_t i = 0; i < _wheels.size(); ++i) {
        const internal::WheelState wheel = _native->Wheel(static_cast<int>(i));
        const float radius = std::max(_wheels[i].radius, 0.05f);
        // Low on the tyre, where it meets a step: its face there is this far ahead of the axle.
        const float low = std::min(kSolidProbeHeight, radius);
        // Half the width of the tyre at the probe's height, by Pythagoras: a radius of 0.35 m at
        // 0.06 m above the bottom gives about 0.2 m.
        const float reach = std::sqrt(std::max(radius * radius - (radius - low) * (radius - low), 0.0f));
        // Distance from the mount down to the wheel's centre; adding the radius gives the lowest
        // point of the tyre.
        const float centreDrop =
            wheel.onGround ? suspension.restLength - wheel.compression : suspension.restLength;
        const glm::vec3 bottom = wheel.mount - up * (centreDrop + radius);
        glm::vec3 point;
        glm::vec3 normal;
        // The probe also covers the distance of the coming step, 0.4 m at 20 m/s and 0.02 s, so a
        // fast car cannot jump past a step between two probes.
        if (!_native->SolidAhead(bottom + up * low, heading, reach + speed * dt, &point, &normal)) {
            continue;
        }
        const float into = glm::dot(velocity, normal);
        // Negative means moving against the face; a car sliding along it or leaving it is left
        // alone. Running in at 10 m/s turns into 1.5 m/s away from it.
        if (into < 0.0f) {
            // The car keeps what runs along the step and loses what runs into it, with a small bounce.
            body.SetVelocity(velocity - normal * (into * (1.0f + kSolidBounce)));
            // One correction per step: `velocity` was read before it, so a second wheel would
            // overwrite the result with one based on the old speed.
            return;
        }
    }
}

void Vehicle::EveryFrame() {
    if (!HasNative()) {
        return;
    }
    for (size_t i = 0; i < _wheels.size(); ++i) {
        engine::SceneObject* visual = _wheels[i].visual.Get();
        if (!visual) {
            continue;
        }
        glm::vec3 position;
        glm::quat rotation;
        _native->WheelPose(static_cast<int>(i), &position, &rotation);
        // The rest rotation is applied first and the wheel's pose over it, which keeps the way the
        // visual was authored relative to the car while it steers and rolls.
        visual->GetTransform().SetPose(position, rotation * _visualRest[i]);
    }
}

}  // namespace qm::vehicle

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "packages/vehicle/internal/drivetrain.h"
#include "packages/vehicle/vehicle_input.h"
#include "packages/vehicle/vehicle_settings.h"

namespace qm::engine {
class Rigidbody;
}

namespace qm::vehicle {

namespace internal {
class NativeVehicle;
}

// A drivable car: a Rigidbody on the same object (added when missing) carried by ray-cast wheels,
// with an engine whose torque follows a curve over engine speed, an automatic gearbox, foot brake and
// handbrake (which locks the handbrake wheels), speed-sensitive steering, springs and dampers, tyre
// grip, an anti-roll bar per axle, rolling resistance, air drag and downforce. The car's forward is
// its object's +z, its up +y; put its origin (the centre of mass) low, near the wheels' contact.
//
// Each fixed step it takes one input: the override when one is set; else, for the active player
// vehicle while it is controllable, the player's (keyboard, gamepad and on-screen controls through
// VehicleManager::PlayerInput); else none (a car that is not controllable holds its handbrake).
// Settings are read every step, except `wheels`, `suspension` and `tyres.rollInfluence`, which are
// read when the car is enabled.
class Vehicle final : public engine::Component {
  public:
    Vehicle();
    ~Vehicle() override;

    // Kilograms; given to the Rigidbody when the car is enabled.
    float mass = 1200.0f;
    EngineSettings engine;
    TransmissionSettings transmission;
    BrakeSettings brakes;
    SteeringSettings steering;
    SuspensionSettings suspension;
    TyreSettings tyres;
    AeroSettings aero;
    // Empty: DefaultWheels().
    std::vector<WheelSettings> wheels;
    // Whether the player's controls may drive it (display cars are not controllable).
    bool controllable = true;
    // Whether the engine runs when the car is first enabled.
    bool engineOnAtStart = true;

    // Length of the rigid body's velocity in km/h (m/s × 3.6).
    float SpeedKmh() const;
    // m/s along the car's forward axis; negative while reversing.
    float ForwardSpeed() const;
    engine::Rigidbody* GetRigidbody() const;

    bool EngineOn() const { return _drivetrain.EngineOn(); }
    // Off: no drive and no engine braking until it is switched on again, or, with
    // `engine.startOnThrottle`, until the throttle is released and pressed again.
    void SetEngineOn(bool on);
    float EngineRpm() const { return _drivetrain.Rpm(); }
    // -1 reverse, 1 … n forward.
    int Gear() const { return _drivetrain.Gear(); }

    // Inputs that replace the player's (and anything else) from the next step until cleared.
    void SetInputOverride(const VehicleInput& input);
    void SetInputOverride(float throttle, float brake, float steer, float handbrake);
    void ClearInputOverride();
    bool HasInputOverride() const { return _override.has_value(); }
    // The input the last step used.
    const VehicleInput& AppliedInput() const { return _applied; }

    bool IsControllable() const { return controllable; }
    void SetControllable(bool on) { controllable = on; }
    // This car is VehicleManager's active player vehicle.
    bool IsPlayerVehicle() const;

    // Degrees the steered wheels are turned now, positive to the right.
    float SteerAngle() const { return _steerAngle; }
    size_t WheelCount() const { return _wheels.size(); }
    bool WheelOnGround(size_t wheel) const;
    // Metres the wheel's spring is compressed beyond its rest length (0 while the wheel is in the air).
    float WheelCompression(size_t wheel) const;
    // The wheels in use (the authored ones, or the default four).
    const std::vector<WheelSettings>& Wheels() const { return _wheels; }

    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;
    void EveryFixedStep() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<Vehicle>& t);

  private:
    bool EnsureNative();
    // Built and in the physics world (a switched-off car keeps its native vehicle, detached).
    bool HasNative() const;
    VehicleInput ResolveInput(float dt);
    // Moves the steering keys' ramped steer one step towards the keys held now.
    void RampKeySteer(float dt);
    void Steer(const VehicleInput& input, float dt);
    void DriveWheels(const VehicleInput& input, const internal::DriveOutput& drive, float stepSeconds);
    void PushBody(float dt);
    // A wheel that runs into the side of a solid ground surface (a kerb) stops the car's motion into
    // it, as a wall would.
    void StopAtSolidGround(engine::Rigidbody& body, float dt);
    // Metres above the road where a wheel feels for a step, and the share of the speed into a step
    // the car bounces back with.
    static constexpr float kSolidProbeHeight = 0.06f;
    static constexpr float kSolidBounce = 0.15f;
    float DrivenRadius() const;
    void EngineOnOperation(bool on) { SetEngineOn(on); }

    std::vector<WheelSettings> _wheels;
    // Each wheel visual's authored rotation relative to the car.
    std::vector<glm::quat> _visualRest;
    // Pairs of wheels on one axle, for the anti-roll bar.
    std::vector<std::pair<size_t, size_t>> _axles;
    std::unique_ptr<internal::NativeVehicle> _native;
    internal::Drivetrain _drivetrain;
    std::optional<VehicleInput> _override;
    VehicleInput _applied;
    float _steerAngle = 0.0f;
    // The steering keys' steer, -1 … 1, ramped towards the keys held.
    float _keySteer = 0.0f;
    bool _engineSet = false;
};

}  // namespace qm::vehicle
